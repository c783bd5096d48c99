/*
 * Shows a window announcing the station window is being built, with the company read from the
 * connection and the workstation name; placeholderStationWindowFactory returns a factory that
 * builds it for a given context.
 */
#include "module/PlaceholderStationWindow.h"

#include "host/GlobalLibrary.h"
#include "host/SharedRoutines.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mirvo::module {

PlaceholderStationWindow::PlaceholderStationWindow(host::TGlobal_Library& context, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinal"));
    setWindowTitle(QStringLiteral("Classificação Final"));
    // Read now, like the station's own start-up: a database error here reaches the host.
    const QVariant empresa = host::RetornaEmpresa(context.DBXConnection());
    const QString estacao = host::NomeEstacao();

    auto* layout = new QVBoxLayout(this);
    auto* aviso = new QLabel(QStringLiteral("A janela da estação está sendo construída."), this);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    QFont big = aviso->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    aviso->setFont(big);
    // A null company value prints as an empty text.
    auto* lblEmpresa = new QLabel(QStringLiteral("Empresa: %1").arg(empresa.toString()), this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    auto* lblEstacao = new QLabel(QStringLiteral("Estação: %1").arg(estacao), this);
    lblEstacao->setObjectName(QStringLiteral("lblEstacao"));
    layout->addWidget(aviso);
    layout->addWidget(lblEmpresa);
    layout->addWidget(lblEstacao);
    layout->addStretch();
    resize(640, 360);
}

host::StationWindowFactory placeholderStationWindowFactory()
{
    // Each call builds a new window without a parent; the caller owns it through the returned
    // pointer.
    return [](host::TGlobal_Library& context) -> std::unique_ptr<QWidget> {
        return std::make_unique<PlaceholderStationWindow>(context);
    };
}

} // namespace mirvo::module
