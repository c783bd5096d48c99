// Creation, show and close of the station window: what runs between Ex_F_ClassificacaoFinal and the first
// badge, and what a close keeps for the next start.
#include "station/TF_ClassificacaoFinal.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/OperatorInteraction.h"
#include "host/PortaLeitor.h"
#include "host/SharedRoutines.h"
#include "labels/ImprimeEtqClass.h"
#include "station/ClassificacaoFinalSql.h"
#include "station/SomPlayer.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace mirvo::station {

namespace {

const QString kSelecionePorta = QStringLiteral("Selecione a porta da Impressora                 ");

} // namespace

TF_ClassificacaoFinal::TF_ClassificacaoFinal(db::Connection& connection, QWidget* parent)
    : ui::TCF_Single_Form7(parent), TClassificacaoFinalDados(connection)
{
    // A mistyped entry must not close the station: its port keeps the default and the start says why.
    const QString mapa = labels::PrinterPortMap::defaultSettingsPath();
    QStringList problemas;
    portasImpressora_ = labels::PrinterPortMap::fromSettingsFile(mapa, problemas);
    if (!problemas.isEmpty())
        problemasPortasImpressora_ = labels::PrinterPortMap::refusalMessage(mapa, problemas);
    DataAbate = [this] { return DataAbateSelecionada(); };
    criaElementos();
    FormCreate();
}

TF_ClassificacaoFinal::~TF_ClassificacaoFinal()
{
    // A window destroyed without being closed (the module unloading) still leaves its port and settings
    // as a close would.
    if (!fechada_)
        FormClose();
}

QString TF_ClassificacaoFinal::RetornaEstacao()
{
    if (estacaoTrabalho.isEmpty())
        estacaoTrabalho = host::NomeEstacao().toLocal8Bit();
    return QString::fromLocal8Bit(estacaoTrabalho);
}

void TF_ClassificacaoFinal::ExibeMensagem(const QString& texto, int tamanhoFonte)
{
    host::operatorInteraction().showStationMessage(texto, tamanhoFonte);
}

void TF_ClassificacaoFinal::MensagemAutomatica(const QString& texto, int tamanhoFonte)
{
    host::operatorInteraction().showAutoClosingMessage(texto, tamanhoFonte);
}

QDate TF_ClassificacaoFinal::DataAbateSelecionada() const
{
    return cxDateEditDataAbate->dateTime().date();
}

void TF_ClassificacaoFinal::FormCreate()
{
    TCF_Single_Form7::FormCreate();
    estacaoTrabalho.clear();
    const QString estacao = RetornaEstacao();
    v_DEFAULT_COMPANY = host::RetornaEmpresa(DBXConnection);
    parametroPeriferico = host::CarregaParametrosBalanca(DBXConnection, v_DEFAULT_COMPANY.toInt(), estacao);
    FVerificaTerminalDIF = parametroPeriferico.terminalDIF == 1;

    lblEmpresa->setText(QStringLiteral("Empresa: ") + v_DEFAULT_COMPANY.toString());
    lblEstacao->setText(QStringLiteral("Estação: ") + estacao);
    lblEstacaoTrabalhoDIF->setToolTip(QStringLiteral("Estação de Trabalho: ") + estacao);
    QPalette palette = lblEstacaoTrabalhoDIF->palette();
    if (FVerificaTerminalDIF) {
        lblEstacaoTrabalhoDIF->setText(QStringLiteral("Classificação DIF"));
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        lblEstacaoTrabalhoDIF->setText(QStringLiteral("Classificação Final"));
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
    }
    lblEstacaoTrabalhoDIF->setPalette(palette);
}

void TF_ClassificacaoFinal::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        fechada_ = false;
        exibindo_ = true;
        FormShow();
        ajustaTamanho();
        exibindo_ = false;
    }
    TCF_Single_Form7::showEvent(event);
    if (fechamentoPendente_) {
        // Closing in the middle of being shown would leave a modal caller waiting for a window that is
        // already gone: close once the window is up.
        const int result = *fechamentoPendente_;
        fechamentoPendente_.reset();
        QMetaObject::invokeMethod(
            this, [this, result] { done(result); }, Qt::QueuedConnection);
    }
}

void TF_ClassificacaoFinal::FormShow()
{
    try {
        TimerClassificados->stop();
        vBanda = QStringLiteral("AB");
        vAtualizarScroll = false;
        Q_TestaMetodo.close();
        Q_TestaMetodo.open();
        vCodigoBarraUSB.clear();
        vEndereco = QVariant();
        cxDateEditDataAbate->setDateTime(host::DataHoraServidor(DBXConnection));

        Q_LinhaProducao.close();
        Q_LinhaProducao.setParameter(QStringLiteral("codigo_empresa"), host::RetornaEmpresa(DBXConnection));
        Q_LinhaProducao.setParameter(QStringLiteral("data_abate"), host::DataHoraServidor(DBXConnection));
        Q_LinhaProducao.open();

        vTipoSequenciaAbate = host::LeConfiguracao(DBXConnection, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
        if (vTipoSequenciaAbate.isNull())
            throw Error(QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas "
                                       "configurações globais do sistema"));

        if (parametroPeriferico.TerminalSemPortaSerial != 0) {
            B_Porta->setEnabled(false);
        } else {
            B_Porta->setEnabled(true);
            AtivaLeitor();
        }
        AjustaCampoCracha(); // again after the reader's own adjustment

        Q_Parametros.close();
        Q_Parametros.setParameter(QStringLiteral("EMPRESA"), v_DEFAULT_COMPANY.toString());
        Q_Parametros.open();

        // A company without the parameter row behaves as if both were left empty.
        const QVariant senha =
            Q_Parametros.isEmpty() ? QVariant() : Parametro(QStringLiteral("SOLICITA_SENHA_CLASS_FINAL"));
        solicita_senha_class_final = senha.isNull() ? 1 : senha.toInt();
        const QVariant foco =
            Q_Parametros.isEmpty() ? QVariant() : Parametro(QStringLiteral("MANTER_FOCO_CLASS_FINAL"));
        if (foco.isNull() || foco.toInt() == 1)
            TimerFocoAutomatico->start();
        else
            TimerFocoAutomatico->stop();

        if (!CheckBoxEtiqueta->isChecked()) {
            for (QWidget* escolha :
                 {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(DBLookupComboBox2),
                  static_cast<QWidget*>(DBLookupComboBox3), static_cast<QWidget*>(DBLookupComboBox4)})
                escolha->hide();
            if (pnlIdade->isVisibleTo(this))
                cmbIdade->hide();
        }
        pnlIdade->setVisible(ParametroInteiro(QStringLiteral("INFORMAR_IDADE_CLASSIF_FINAL")) == 1);

        const bool planoArmazenagem =
            !Q_LinhaProducao.isEmpty() &&
            Q_LinhaProducao.value(QStringLiteral("UTILIZA_PLANO_ARMAZENAGEM")).toInt() != 0;
        const bool enderecamento =
            ParametroInteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1 && !planoArmazenagem;
        pnlEnderecamento->setVisible(enderecamento);
        lblEnderecamento->setVisible(enderecamento);
        DBEditEnderecamento->setVisible(enderecamento);
        GroupBox3->setVisible(enderecamento);
        DBLookupComboBox5->hide();

        // The lots panel makes its own room: the summary refresh below shows and fills it.
        DBLookupComboBox1->setVisible(PermiteEscolherGenero() && DBLookupComboBox1->isVisibleTo(this));

        AjustaPortasImpressora();
        ParametrosUltimaClassificacao();
        AtualizaPaineisClassificados();
        ConfiguraPaineisLaterais();
        vImpressaoEtq = std::make_unique<labels::TImprimeEtqClass>(DBXConnection, portasImpressora_);
        ConfiguraImpressaoEtiquetas();

        const bool qualidadeEscolhida = ParametroInteiro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA")) == 0;
        DBLookupComboBox3->setEnabled(qualidadeEscolhida);
        DBEditQualidade->setEnabled(qualidadeEscolhida);
        TimerClassificados->start();
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
    } catch (const std::exception& e) {
        ExibeMensagem(QString::fromLocal8Bit(e.what()), 12);
    }

    if (!problemasPortasImpressora_.isEmpty())
        ExibeMensagem(problemasPortasImpressora_, 12);

    try {
        Q_Grf.close();
        Q_Grf.setParameter(QStringLiteral("ID_LAYOUT_EXP"),
                           Parametro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO")));
        Q_Grf.open();
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
    }
    IniciaSomGravacao();
}

void TF_ClassificacaoFinal::AjustaPortasImpressora()
{
    try {
        cdsParametroBalanca.close();
        cdsParametroBalanca.setParameter(QStringLiteral("ESTACAO"), RetornaEstacao());
        cdsParametroBalanca.setParameter(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY);
        cdsParametroBalanca.open();
        lblPortasImpressora->setText(QStringLiteral("Impressora"));
        if (cdsParametroBalanca.isEmpty())
            throw TEstacaoNaoEncontrada(QStringLiteral("Estação de trabalho não cadastrada. ") +
                                        RetornaEstacao());
        if (cdsParametroBalanca.value(QStringLiteral("PORTA_IMPRESSORA_1")).isNull()) {
            const QString porta = host::operatorInteraction().choosePrinterPort(kSelecionePorta);
            cdsParametroBalanca.edit();
            cdsParametroBalanca.setValue(QStringLiteral("PORTA_IMPRESSORA_1"), porta);
            if (cdsParametroBalanca.value(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO")).isNull())
                cdsParametroBalanca.setValue(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), 1);
            cdsParametroBalanca.post(); // applied at once by its after-post
        }
        cmbPorta2->setVisible(!cdsParametroBalanca.value(QStringLiteral("PORTA_IMPRESSORA_2")).isNull());
    } catch (const TEstacaoNaoEncontrada& e) {
        cmbPorta2->setVisible(false);
        host::operatorInteraction().showStationMessage(e.message(), 0);
    } catch (const Error& e) {
        throw Error(e.message());
    }
}

void TF_ClassificacaoFinal::ParametrosUltimaClassificacao()
{
    const bool porEmpresa = vTipoSequenciaAbate.toString() == QStringLiteral("E");
    {
        const sql::Declaracao declaracao = sql::UltimoCrachaClassificado(porEmpresa);
        db::SqlStatement ultimo(DBXConnection, declaracao.texto);
        sql::aplicaTiposParametros(ultimo, declaracao);
        ultimo.setParameter(QStringLiteral("DATA_ABATE"), DataAbateSelecionada().startOfDay());
        ultimo.setParameter(QStringLiteral("classificado_dif"), FVerificaTerminalDIF ? 1 : 0);
        if (porEmpresa)
            ultimo.setParameter(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY);
        ultimo.execute();
        if (ultimo.next())
            vCracha = ultimo.value(QStringLiteral("ULTIMO_CRACHA")).toString();
    }

    const sql::Declaracao declaracao = sql::PadroesUltimaClassificacao(porEmpresa);
    db::SqlStatement padroes(DBXConnection, declaracao.texto);
    sql::aplicaTiposParametros(padroes, declaracao);
    if (porEmpresa)
        padroes.setParameter(QStringLiteral("codigo_empresa"), v_DEFAULT_COMPANY);
    padroes.execute();
    if (!padroes.next())
        return; // the lists open with the first identification or chooser key
    const QVariant especie = padroes.value(QStringLiteral("ID_ESPECIE"));
    const QVariant tipificacaoCarcaca = padroes.value(QStringLiteral("ID_TIPIFICACAO_CARCACA"));
    const QVariant tipificacao = padroes.value(QStringLiteral("ID_TIPIFICACAO"));
    const QVariant qualidade = padroes.value(QStringLiteral("ID_QUALIDADE"));
    const QVariant idade = padroes.value(QStringLiteral("ID_IDADE"));
    const QVariant lote = padroes.value(QStringLiteral("ID_LOTE_ABATE"));
    padroes.close();

    cds_Especie.close();
    cds_Especie.setParameter(QStringLiteral("id_lote_abate"), lote);
    cds_Especie.setParameter(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
    cds_Especie.setParameter(QStringLiteral("SEXO"), QStringLiteral("M"));
    cds_Especie.open();
    cds_Qualidade.close();
    cds_Qualidade.open();
    cds_Tipificacao.close();
    cds_Tipificacao.open();
    cds_Idade.close();
    cds_Idade.setParameter(QStringLiteral("ID_ESPECIE"), especie);
    cds_Idade.open();
    cds_TipificacaoCarcaca.close();
    cds_TipificacaoCarcaca.open();

    DBLookupComboBox1->setKeyValue(especie);
    DBLookupComboBox2->setKeyValue(tipificacao);
    DBLookupComboBox3->setKeyValue(qualidade);
    DBLookupComboBox4->setKeyValue(tipificacaoCarcaca);
    cmbIdade->setKeyValue(idade);

    DBLookupComboBox5->show();
    cds_Endereco.close();
    cds_Endereco.setParameter(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY);
    cds_Endereco.setParameter(QStringLiteral("DATA_ABATE"), DataAbateSelecionada().startOfDay());
    cds_Endereco.open();
    cds_Endereco.first();
    if (!DBEditEnderecamento->text().isEmpty())
        AtualizaCamara();
}

void TF_ClassificacaoFinal::AtualizaCamara()
{
    CDS_Camara.close();
    CDS_Camara.setParameter(QStringLiteral("data_abate"), DataAbateSelecionada().startOfDay());
    CDS_Camara.setParameter(QStringLiteral("id_endereco_almoxarifado"),
                            cds_Endereco.isActive() && !cds_Endereco.isEmpty()
                                ? cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))
                                : QVariant());
    CDS_Camara.setParameter(QStringLiteral("utiliza_desclassificacao_banda"),
                            ParametroInteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")));
    CDS_Camara.open();
}

void TF_ClassificacaoFinal::IniciaSomGravacao()
{
    try {
        PlayerOK->Open();
    } catch (...) {
        PlayerOK->Enabled = false;
    }
}

void TF_ClassificacaoFinal::done(int result)
{
    if (exibindo_) {
        fechamentoPendente_ = result;
        return;
    }
    if (!fechada_)
        FormClose();
    TCF_Single_Form7::done(result);
}

void TF_ClassificacaoFinal::FormClose()
{
    fechada_ = true;
    TimerClassificados->stop();
    TimerFocoAutomatico->stop();
    TimerLeitorUSB->stop();
    Q_TestaMetodo.close();
    vImpressaoEtq.reset();
    host::FechaPortaLeitor(*ComPortLeitor);
    host::GravaConfiguracaoPorta(*ComPortLeitor, QString(), QStringLiteral("PORT.INI"));
}

void TF_ClassificacaoFinal::ajustaTamanho()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    adjustSize();
    setFixedSize(size());
}

} // namespace mirvo::station
