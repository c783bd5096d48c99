// Keys, command codes and the choosers they open: the window asks the core what a key or a code means, and
// moves the focus and shows or hides the choosers accordingly.
#include "station/TF_ClassificacaoFinal.h"

#include "station/AjudaTeclas.h"

#include "station/core/ComandosEstacao.h"
#include "station/core/InteracaoEstacao.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace mirvo::station {

namespace {

// One classification chooser as the command code sees it: the lookup combo, the field that shows
// its choice, the list behind it, and the key column used when a scanned code selects a row.
struct Escolha
{
    ui::TDBLookupComboBox* escolha = nullptr;
    ui::TDBEdit* exibicao = nullptr;
    db::CachedDataSet* lista = nullptr;
    const char* chave = "";
};

// The six chooser steps, used to hide the other choosers and to find the chooser that has the
// focus.
const Passo kPassosEscolha[] = {Passo::Especie,   Passo::Destino, Passo::TipificacaoCarcaca,
                                Passo::Qualidade, Passo::Idade,   Passo::Endereco};

// Maps a chooser step to its widgets and list; note that Destino uses the Tipificacao pair. Any
// other step returns an Escolha whose pointers are all null, so callers pass only steps listed in
// kPassosEscolha.
Escolha escolhaDe(Passo passo, const ElementosClassificacaoFinal& ui, TClassificacaoFinalDados& dados)
{
    switch (passo) {
    case Passo::Especie:
        return {ui.DBLookupComboBox1, ui.DBEditEspecie, &dados.cds_Especie, "ID_ESPECIE_GADO"};
    case Passo::Destino:
        return {ui.DBLookupComboBox2, ui.DBEditTipificacao, &dados.cds_Tipificacao, "ID_TIPIFICACAO_GADO"};
    case Passo::TipificacaoCarcaca:
        return {ui.DBLookupComboBox4, ui.DBEdiTipificacaoCarcaca, &dados.cds_TipificacaoCarcaca,
                "ID_TIPIFICACAO_CARCACA"};
    case Passo::Qualidade:
        return {ui.DBLookupComboBox3, ui.DBEditQualidade, &dados.cds_Qualidade, "ID_QUALIDADE_CARCACA"};
    case Passo::Idade:
        return {ui.cmbIdade, ui.edtIdade, &dados.cds_Idade, "ID_IDADE"};
    case Passo::Endereco:
        return {ui.DBLookupComboBox5, ui.DBEditEnderecamento, &dados.cds_Endereco,
                "ID_ENDERECO_ALMOXARIFADO"};
    default:
        return {};
    }
}

// A widget counts as focusable only when it is shown and enabled; isVisible is also false while
// any ancestor is hidden.
bool focavel(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// Both the main Return key and the keypad Enter count as Enter.
bool ehEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// Snapshot of the window state that the core reads to decide what a key or code means. It is
// rebuilt for every key and for each stage of a scanned command, because a step can change it. As
// an example, the species chooser counts as open only while it is shown and label printing is
// unchecked.
EstadoComandos TF_ClassificacaoFinal::estadoComandos() const
{
    EstadoComandos estado;
    estado.manualHabilitado = ui_.CheckBoxManual->isEnabled();
    estado.impressaoHabilitada = ui_.CheckBoxEtiqueta->isEnabled();
    estado.gravaHabilitado = ui_.B_Grava->isEnabled();
    estado.especieFocavel = focavel(ui_.DBLookupComboBox1);
    estado.especieAberta = ui_.DBLookupComboBox1->isVisible() && !ui_.CheckBoxEtiqueta->isChecked();
    estado.painelIdade = ui_.pnlIdade->isVisible();
    estado.painelOcorrencias = ui_.pnlOcorrenciasQualidades->isVisible();
    estado.modoExclusao = nucleo_->estado.ModoExclusaoOcorrenciaAtivo;
    estado.bandaFocavel = focavel(ui_.cmbBanda);
    estado.ocorrenciaFocavel = focavel(ui_.cmbOcorrencia);
    estado.crachaFocavel = focavel(ui_.EditCracha);
    return estado;
}

// Passes every FocusOut to saidaCampo and then still to the base filter. It handles a key press
// only for the widget that has the focus in this window, or the window itself when nothing has the
// focus, so a key seen by several watched objects is handled once. The order is function keys,
// then the badge field's key-down handling, then the command-code collector, then the badge
// key-press handling; a true return swallows the key.
bool TF_ClassificacaoFinal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        saidaCampo(watched, *static_cast<QFocusEvent*>(event));
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return TCF_Single_Form7::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focado = QApplication::focusWidget();
    if (widget->window() != this || widget != (focado ? focado : this))
        return TCF_Single_Form7::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);

    // Key down: the window's function keys, then the badge field's own keys.
    const Passo passo = passoDaTecla(tecla->key(), tecla->modifiers(), estadoComandos(), *nucleo_);
    if (passo != Passo::Nenhum) {
        executa(passo);
        return true;
    }
    if (widget == ui_.EditCracha && crachaKeyDown(tecla))
        return true;

    // Key press: the command-code collector sees every character first.
    const QString texto = tecla->text();
    if (!texto.isEmpty() || ehEnter(tecla)) {
        // Enter is fed to the collector as a carriage return whatever text the key event carries.
        const QChar caractere = ehEnter(tecla) ? QChar(u'\r') : texto.front();
        const TeclaColetada coletada =
            coletaTecla(nucleo_->estado.vCodigoBarraUSB, caractere, ehEnter(tecla));
        // A finished code runs first; the collector then decides whether the key is swallowed or
        // passed on.
        if (coletada.comando)
            ExecutaComandoLeitor(*coletada.comando);
        if (coletada.consumida)
            return true;
        if (coletada.focaCracha && widget != ui_.EditCracha && focavel(ui_.EditCracha)) {
            // The digit that moved the focus belongs to the badge too.
            ui_.EditCracha->setFocus();
            // The copy keeps the same key, modifiers and text, so the badge field receives the
            // digit exactly as it was typed.
            QKeyEvent copia(QEvent::KeyPress, tecla->key(), tecla->modifiers(), texto);
            QApplication::sendEvent(ui_.EditCracha, &copia);
            return true;
        }
    }
    // Enter never reaches crachaKeyPress; it is offered only to crachaKeyDown above.
    if (widget == ui_.EditCracha && !ehEnter(tecla) && crachaKeyPress(tecla))
        return true;
    return TCF_Single_Form7::eventFilter(watched, event);
}

// Most steps click the matching button or checkbox instead of calling its handler. A disabled
// control then ignores the step, and the same handlers run as for a mouse click.
void TF_ClassificacaoFinal::executa(Passo passo)
{
    switch (passo) {
    case Passo::AlternaManual:
        ui_.CheckBoxManual->click();
        break;
    case Passo::AlternaImpressao:
        ui_.CheckBoxEtiqueta->click();
        break;
    case Passo::FocoCracha:
        ui_.EditCracha->setFocus();
        break;
    case Passo::DataAbate:
        DataAbateDialog();
        break;
    case Passo::Grava:
        ui_.B_Grava->click();
        break;
    case Passo::BotaoPorta:
        ui_.B_Porta->click();
        break;
    case Passo::UltimaEtiqueta:
        ui_.b_UltimaEtiqueta->click();
        break;
    case Passo::EtiquetaBranco:
        ui_.b_EtiquetaBranco->click();
        break;
    case Passo::SegundaVia:
        ui_.b_SegundaVia->click();
        break;
    case Passo::FocoBanda:
        ui_.cmbBanda->setFocus();
        break;
    case Passo::FocoOcorrencia:
        ui_.cmbBanda->setFocus();
        ui_.cmbOcorrencia->setFocus();
        break;
    case Passo::Ajuda: {
        // Owned by the window; closing deletes it.
        auto* ajuda = new AjudaTeclas(this);
        ajuda->setAttribute(Qt::WA_DeleteOnClose);
        ajuda->show();
        break;
    }
    case Passo::PreviaEtiquetas:
        ui_.b_PreviaEtiquetas->click();
        break;
    case Passo::Nenhum:
        break;
    // Any other step is a chooser step and toggles that chooser.
    default:
        alternaEscolha(passo);
        break;
    }
}

// Opens the list behind a chooser. Species and age are loaded through the core. The address list
// is always reopened, with the company and the start of the selected slaughter day as parameters;
// if an address is already shown, the chamber box is refreshed. The other lists are opened only
// when closed, which keeps their current row.
void TF_ClassificacaoFinal::abreListaDaEscolha(Passo passo)
{
    switch (passo) {
    case Passo::Especie:
        nucleo_->AbreEspeciesDoRegistro(false);
        break;
    case Passo::Idade:
        nucleo_->AbreIdadesDaEspecie();
        break;
    case Passo::Endereco:
        dados_.cds_Endereco.close();
        dados_.cds_Endereco.setParameter(QStringLiteral("CODIGO_EMPRESA"), dados_.v_DEFAULT_COMPANY);
        dados_.cds_Endereco.setParameter(QStringLiteral("DATA_ABATE"), DataAbateSelecionada().startOfDay());
        dados_.cds_Endereco.open();
        if (!ui_.DBEditEnderecamento->text().isEmpty())
            AtualizaCamara();
        break;
    default: {
        // Reached for the destination, carcass typification and quality steps.
        db::CachedDataSet& lista = *escolhaDe(passo, ui_, dados_).lista;
        if (!lista.isActive())
            lista.open();
        break;
    }
    }
}

// Toggles a chooser from its function key; open means shown while label printing is unchecked. An
// open chooser is hidden and the focus moves to its display field, except that an automatic
// quality stays open. When the parameters forbid choosing species, the species chooser and all the
// others are hidden. Otherwise the chooser is shown, its list is opened and focused, and the
// others are hidden.
void TF_ClassificacaoFinal::alternaEscolha(Passo passo)
{
    const Escolha escolha = escolhaDe(passo, ui_, dados_);
    const bool aberta = escolha.escolha->isVisible() && !ui_.CheckBoxEtiqueta->isChecked();
    const auto escondeOutras = [this, passo] {
        for (Passo outro : kPassosEscolha) {
            // The age chooser is skipped while its panel is hidden.
            if (outro == passo || (outro == Passo::Idade && !ui_.pnlIdade->isVisible()))
                continue;
            escolhaDe(outro, ui_, dados_).escolha->hide();
        }
    };
    if (aberta) {
        // An automatic quality keeps its chooser once open.
        if (passo == Passo::Qualidade && !nucleo_->parametros.qualidadeManual())
            return;
        escolha.exibicao->setFocus();
        escolha.escolha->hide();
        return;
    }
    if (passo == Passo::Especie && !nucleo_->parametros.PermiteEscolherGenero()) {
        escolha.escolha->hide();
        escondeOutras();
        return;
    }
    escolha.escolha->show();
    abreListaDaEscolha(passo);
    escolha.escolha->setFocus();
    escondeOutras();
}

// Species step from a scanned code. Unlike alternaEscolha it never hides the chooser. When the
// chooser is open, it reloads the species list if allowed and passes the focus through the display
// field. When it is closed, the chooser is shown and loaded only if allowed. The chooser receives
// the focus in every case.
void TF_ClassificacaoFinal::passoEspecie()
{
    const Escolha escolha = escolhaDe(Passo::Especie, ui_, dados_);
    const bool permite = nucleo_->parametros.PermiteEscolherGenero();
    if (escolha.escolha->isVisible() && !ui_.CheckBoxEtiqueta->isChecked()) {
        if (permite)
            nucleo_->AbreEspeciesDoRegistro(false);
        escolha.exibicao->setFocus();
    } else if (permite) {
        escolha.escolha->show();
        nucleo_->AbreEspeciesDoRegistro(false);
    }
    escolha.escolha->setFocus();
}

// Scanned-code step for the other choosers; like the species case, a code opens a chooser but
// never closes it. An open chooser reopens its list only if the list is closed, and a closed
// chooser is shown. In both cases the chooser ends with the focus.
void TF_ClassificacaoFinal::passoEscolha(Passo passo)
{
    if (passo == Passo::Especie) {
        passoEspecie();
        return;
    }
    const Escolha escolha = escolhaDe(passo, ui_, dados_);
    const bool aberta = escolha.escolha->isVisible() && !ui_.CheckBoxEtiqueta->isChecked();
    if (aberta) {
        if (!escolha.lista->isActive())
            abreListaDaEscolha(passo);
        escolha.exibicao->setFocus();
    } else {
        escolha.escolha->show();
        // Reopening the age list would drop the range the operator chose; a code that names none keeps it.
        if (passo != Passo::Idade || !escolha.lista->isActive())
            abreListaDaEscolha(passo);
    }
    escolha.escolha->setFocus();
}

// Runs a scanned command in two stages. The core's first stage picks a step to run now, and
// chooser steps go through passoEscolha so a code never closes a chooser. The second stage uses
// the code returned by the first stage and the state after that step, and picks an action on the
// occurrence or chooser widgets.
void TF_ClassificacaoFinal::ExecutaComandoLeitor(const QString& codigo)
{
    const PrimeiraEtapa primeira = primeiraEtapa(codigo, estadoComandos(), *nucleo_);
    switch (primeira.passo) {
    case Passo::Especie:
    case Passo::Destino:
    case Passo::TipificacaoCarcaca:
    case Passo::Qualidade:
    case Passo::Idade:
    case Passo::Endereco:
        passoEscolha(primeira.passo);
        break;
    default:
        executa(primeira.passo);
        break;
    }

    using Acao = SegundaEtapa::Acao;
    // The state is read again because the first step may have shown a chooser or moved the focus.
    const SegundaEtapa segunda = segundaEtapa(primeira.codigo, estadoComandos());
    switch (segunda.acao) {
    case Acao::AtivaExclusao:
        ativaDesativaModoExclusaoOcorrencia(true);
        break;
    case Acao::DesativaExclusao:
        ativaDesativaModoExclusaoOcorrencia(false);
        break;
    case Acao::FocoBanda:
        focaBanda(segunda.valor);
        break;
    case Acao::AdicionaOcorrencia:
        adicionaOcorrenciaPorCodigo(segunda.valor);
        break;
    case Acao::FocoCracha:
        ui_.EditCracha->setFocus();
        break;
    case Acao::SelecionaPorChave:
        selecionaPorChave(segunda.valor);
        break;
    case Acao::Nenhuma:
        break;
    }
    // The collected code is emptied so the next scan starts from nothing.
    nucleo_->estado.vCodigoBarraUSB.clear();
}

// A band name that is not in the list selects the first band. The core's band is then set to
// whatever the list shows, not to the requested name.
void TF_ClassificacaoFinal::focaBanda(const QString& banda)
{
    ui_.cmbBanda->setFocus();
    const int indice = ui_.cmbBanda->findText(banda);
    ui_.cmbBanda->setCurrentIndex(indice < 0 ? 0 : indice);
    nucleo_->estado.banda = ui_.cmbBanda->currentText();
}

// Finds the occurrence by its CODIGO column. On a match, the chooser follows that row and the add
// command runs if one is set. If the list is closed or the code is not found, the core shows a
// warning instead.
void TF_ClassificacaoFinal::adicionaOcorrenciaPorCodigo(const QString& codigo)
{
    ui_.cmbOcorrencia->setFocus();
    db::CachedDataSet& ocorrencias = dados_.cds_Ocorrencia;
    if (ocorrencias.isActive() && ocorrencias.locate(QStringLiteral("CODIGO"), codigo)) {
        ui_.cmbOcorrencia->followCurrentRow();
        if (AdicionaOcorrencia)
            AdicionaOcorrencia();
        return;
    }
    nucleo_->MensagemAutomatica(
        QStringLiteral("Atenção! Código Ocorrência não localizado. Por vafor verifique."), 10);
}

// Selects a row, by its key column, in whichever chooser holds the focus. With the focus anywhere
// else it does nothing, and species is left alone when the parameters forbid choosing it.
void TF_ClassificacaoFinal::selecionaPorChave(const QString& chave)
{
    QWidget* focado = QApplication::focusWidget();
    for (Passo passo : kPassosEscolha) {
        const Escolha escolha = escolhaDe(passo, ui_, dados_);
        if (focado != escolha.escolha)
            continue;
        if (passo == Passo::Especie && !nucleo_->parametros.PermiteEscolherGenero())
            return;
        // Qualified so that it calls the namespace-level function, not this member of the same
        // name.
        station::selecionaPorChave(*escolha.lista, QLatin1String(escolha.chave), chave);
        escolha.escolha->followCurrentRow();
        return;
    }
}

// Asks for the slaughter date as text through the station's interaction. A cancel, or text the
// core cannot turn into a date, leaves the date as it was.
void TF_ClassificacaoFinal::DataAbateDialog()
{
    const std::optional<QString> resposta = nucleo_->interacao.perguntaTexto(
        QStringLiteral("Alteração Data Abate"), QStringLiteral("Data Abate:"), {});
    if (!resposta)
        return;
    const std::optional<QDateTime> digitada = dataAbateDigitada(*resposta, *nucleo_);
    if (digitada)
        ui_.cxDateEditDataAbate->setDateTime(*digitada);
}

} // namespace mirvo::station
