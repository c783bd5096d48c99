/*
 * Builds the disqualification-reason dialog from TListaMotivos, a combo box whose rows carry tick
 * boxes, and the form that hosts it. defineMotivos stores the offered reasons and builds the rows.
 * Each rebuild reads the ticked positions first and ticks them again, so ticks survive the switch
 * between abbreviations (popup closed) and descriptions (popup open). The form adds an OK button
 * in front of the tool bar's actions and fills the list from MotivoDesclassificacao. On OK it
 * passes the ticked positions and the context to that object's Ok, then closes, refocuses or stays
 * open according to the result.
 */
#include "station/TF_ClassificacaoFinalMotivo.h"

#include "database/Errors.h"
#include "station/core/NucleoEstacao.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::station {

// The model is parented to the combo box, so it is destroyed with it.
TListaMotivos::TListaMotivos(QWidget* parent) : QComboBox(parent), modelo_(new QStandardItemModel(this))
{
    setModel(modelo_);
    setMaxVisibleItems(6);
    setStyleSheet(QStringLiteral("TListaMotivos:focus { background: red; color: white; }"));
}

void TListaMotivos::defineMotivos(const std::vector<MotivoOferecido>& motivos)
{
    motivos_ = motivos;
    // Stale ticks from an earlier, longer list are dropped, because marca ignores positions past
    // the new rows. The first reason comes pre-ticked whenever any exist.
    reconstroi(false);
    if (!motivos_.empty())
        marca(0, true);
}

QList<int> TListaMotivos::marcados() const
{
    // Row indices come out in ascending order; the list is empty when nothing is ticked.
    QList<int> posicoes;
    for (int linha = 0; linha < modelo_->rowCount(); ++linha)
        if (modelo_->item(linha)->checkState() == Qt::Checked)
            posicoes << linha;
    return posicoes;
}

void TListaMotivos::marca(int posicao, bool marcado)
{
    // item() returns null for a row outside the model, so an out-of-range position is ignored.
    if (QStandardItem* item = modelo_->item(posicao))
        item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void TListaMotivos::reconstroi(bool descricoes)
{
    // The ticks must be read before clear() drops the items. They are kept as positions, so ticks
    // on rows 0 and 2 come back on rows 0 and 2 with the other text.
    const QList<int> lembrados = marcados();
    modelo_->clear();
    for (const MotivoOferecido& motivo : motivos_) {
        auto* item = new QStandardItem(descricoes ? motivo.descricao : motivo.sigla);
        // Without ItemIsSelectable the rows can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        modelo_->appendRow(item);
    }
    for (const int posicao : lembrados)
        marca(posicao, true);
}

void TListaMotivos::showPopup()
{
    // Rebuilding before the popup opens makes the dropped list show descriptions.
    reconstroi(true);
    QComboBox::showPopup();
}

void TListaMotivos::hidePopup()
{
    QComboBox::hidePopup();
    // Once the popup is closed, the rows go back to abbreviations, keeping the ticks.
    reconstroi(false);
}

void TListaMotivos::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter open or close the popup instead of taking the combo box's default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (view()->isVisible())
            hidePopup();
        else
            showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

TF_ClassificacaoFinalMotivo::TF_ClassificacaoFinalMotivo(NucleoEstacao& nucleo, double vPrioridade,
                                                         const QString& vSiglaDestino,
                                                         ContextoMotivo contexto, QWidget* parent)
    : ui::TCF_Single_Form7(parent), motivo_(nucleo, vPrioridade, vSiglaDestino),
      contexto_(std::move(contexto)), nucleo_(nucleo)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalMotivo"));
    setWindowTitle(QStringLiteral("Motivo de Desclassificação"));
    btnOk = new QToolButton(ToolBar1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setText(QStringLiteral("&Ok"));
    btnOk->setToolTip(QStringLiteral("Confirma a operação"));
    B_Sair->setText(QStringLiteral("&Cancelar"));
    // OK at the left edge, then the separator, then Cancel.
    QAction* primeira = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    // When the tool bar has no action, primeira is null and both the button and the separator are
    // appended at the end.
    ToolBar1->insertWidget(primeira, btnOk);
    ToolBar1->insertSeparator(primeira);

    auto* layout = new QVBoxLayout(clientArea());
    auto* rotulo = new QLabel(QStringLiteral("Motivo de Desclassificação"), clientArea());
    dblkDesclassificacao = new TListaMotivos(clientArea());
    dblkDesclassificacao->setObjectName(QStringLiteral("dblkDesclassificacao"));
    layout->addWidget(rotulo);
    layout->addWidget(dblkDesclassificacao);
    layout->addStretch();
    clientArea()->setMinimumSize(577, 230);
    // The list is filled only after the widget exists, and the reasons come from the motive object
    // built in the initialiser.
    dblkDesclassificacao->defineMotivos(motivo_.motivos());

    connect(btnOk, &QToolButton::clicked, this, [this] { btnOkClick(); });
}

void TF_ClassificacaoFinalMotivo::btnOkClick()
{
    using Resultado = MotivoDesclassificacao::ResultadoOk;
    try {
        // Gravado and Desistiu both close the dialog as accepted. OutroMotivo sends focus back to
        // the list, and NenhumMarcado leaves the dialog as it is.
        switch (motivo_.Ok(dblkDesclassificacao->marcados(), contexto_)) {
        case Resultado::Gravado:
        case Resultado::Desistiu:
            accept();
            break;
        case Resultado::OutroMotivo:
            dblkDesclassificacao->setFocus();
            break;
        case Resultado::NenhumMarcado:
            break;
        }
    } catch (const Error& e) {
        nucleo_.ExibeMensagem(e.message(), 12); // the dialog stays open
    }
}

} // namespace mirvo::station
