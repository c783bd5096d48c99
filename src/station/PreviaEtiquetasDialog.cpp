/*
 * Shows a scrollable preview of the label bytes bound for each printer port. For each port and
 * byte pair, it asks the label preview code to split and render the bytes and writes a bold
 * heading with the port name and label count. It then adds one widget per label. A ZPL label
 * becomes an image, with a note listing the elements that were not drawn. Any other label becomes
 * a read-only, unwrapped, fixed-width text box of its lines.
 */
#include "station/PreviaEtiquetasDialog.h"

#include "labels/previa/PreviaEtiquetas.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirvo::station {

PreviaEtiquetasDialog::PreviaEtiquetasDialog(const std::vector<std::pair<QString, QByteArray>>& portas,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PreviaEtiquetas"));
    setWindowTitle(QStringLiteral("Prévia das etiquetas"));
    auto* conteudo = new QWidget;
    auto* lista = new QVBoxLayout(conteudo);
    // Labels are counted across all ports, not per port, so object names stay unique in the
    // dialog. Two labels on the first port and one on the second become etiqueta1 to etiqueta3.
    int numero = 0;
    for (const auto& [porta, bytes] : portas) {
        const std::vector<labels::previa::Previa> previas = labels::previa::previaDosBytes(bytes);
        auto* titulo = new QLabel(
            QStringLiteral("<b>%1</b> — %2 etiqueta(s)").arg(porta.toHtmlEscaped()).arg(previas.size()),
            conteudo);
        lista->addWidget(titulo);
        for (const labels::previa::Previa& previa : previas) {
            ++numero;
            if (previa.zpl) {
                auto* imagem = new QLabel(conteudo);
                imagem->setObjectName(QStringLiteral("etiqueta%1").arg(numero));
                imagem->setPixmap(QPixmap::fromImage(previa.imagem));
                imagem->setFrameShape(QFrame::Box);
                lista->addWidget(imagem);
                if (!previa.naoDesenhados.isEmpty())
                    lista->addWidget(new QLabel(QStringLiteral("Não desenhado: ") +
                                                    previa.naoDesenhados.join(QStringLiteral(", ")),
                                                conteudo));
            } else {
                auto* linhas = new QPlainTextEdit(previa.linhas.join(QLatin1Char('\n')), conteudo);
                linhas->setObjectName(QStringLiteral("etiqueta%1").arg(numero));
                linhas->setReadOnly(true);
                linhas->setLineWrapMode(QPlainTextEdit::NoWrap);
                linhas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
                lista->addWidget(linhas);
            }
        }
    }
    // The stretch keeps the entries at the top when they are shorter than the visible area.
    lista->addStretch();
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(conteudo);
    rolagem->setWidgetResizable(true);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rolagem);
    layout->addWidget(botoes);
    resize(900, 760);
}

} // namespace mirvo::station
