// The station's label commands on a plant, both engines: the engine's configuration from the parameters and
// the port lists, the layout check, the print after a save, the last label, the second copy, blank labels and
// the GRF list, printing to port files and to a raw printer on a loopback TCP port.
#include "LoopbackPrinter.h"
#include "NucleoPlanta.h"

#include "database/TransactionGuard.h"
#include "host/ScriptedOperatorInteraction.h"
#include "labels/ImprimeEtqClass.h"
#include "station/core/EtiquetasEstacao.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <deque>
#include <string>
#include <vector>

using mirvo::host::MessageKind;
using mirvo::host::ScriptedOperatorInteraction;
using mirvo::station::DialogosEtiquetas;
using mirvo::station::EscolhaEtiquetaBranco;
using mirvo::station::EtiquetasEstacao;
using mirvo::station::ImprimeSegundaVia;
using mirvo::station::PedidoEtiquetaBranco;
using mirvo::station::PedidoSegundaVia;
using mirvo::station::PortasEstacao;
using mirvo::test::LoopbackPrinter;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::NucleoTeste;

namespace {

// The operator's answers to the label dialogs, and what each dialog was shown.
class DialogosRoteirizados final : public DialogosEtiquetas
{
public:
    // Logs the offered ports joined by '|' and hands back the next scripted answer, consuming it.
    // An empty queue answers std::nullopt, which the station treats as "not confirmed". For
    // example, {nullopt, "LPT2"} cancels the first call and picks LPT2 on the second.
    std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList& portas) override
    {
        pedidos << QStringLiteral("portas:") + portas.join(QLatin1Char('|'));
        std::optional<QString> resposta = portasUltima.empty() ? std::nullopt : portasUltima.front();
        if (!portasUltima.empty())
            portasUltima.pop_front();
        return resposta;
    }
    // The layout is filled by its own arg call, and the two-string call then fills %2 and %3 in
    // order, giving e.g. "branco:10|ETIQUETA CARCAÇA - CLASSIFICAÇÃO FINAL|LPT1,LPT2". The same
    // scripted choice is returned on every call until a test replaces it.
    EscolhaEtiquetaBranco escolheEtiquetaBranco(const PedidoEtiquetaBranco& pedido) override
    {
        pedidos << QStringLiteral("branco:%1|%2|%3")
                       .arg(pedido.layout)
                       .arg(pedido.descricao, pedido.portas.join(QLatin1Char(',')));
        return branco;
    }
    // Logs the slaughter day as an ISO date and the offered ports. The print callback runs only
    // when a badge is scripted, so resultadoSegundaVia stays nullopt when nothing was attempted
    // and holds the callback's own true or false otherwise.
    void segundaVia(const PedidoSegundaVia& pedido, const ImprimeSegundaVia& imprime) override
    {
        pedidos << QStringLiteral("segunda via:%1|%2")
                       .arg(pedido.dataAbate.toString(Qt::ISODate), pedido.portas.join(QLatin1Char(',')));
        if (crachaSegundaVia)
            resultadoSegundaVia = imprime(*crachaSegundaVia, portaSegundaVia, bandaSegundaVia);
    }
    // Only logged: the tests check that the GRF dialog was opened after the station's own work.
    void carregaGrf() override { pedidos << QStringLiteral("grf"); }

    // Every dialog shown, in call order, each entry prefixed by its kind ("portas:", "branco:",
    // "segunda via:", "grf"), so one list can be compared exactly.
    QStringList pedidos;
    // One answer is consumed per last-label port question.
    std::deque<std::optional<QString>> portasUltima;
    // Returned unchanged by every blank-label dialog call.
    EscolhaEtiquetaBranco branco;
    // When unset, the second-copy dialog returns without printing.
    std::optional<QString> crachaSegundaVia;
    QString portaSegundaVia;
    // Band A is the half that SetUp marks as just classified for record 12.
    QString bandaSegundaVia = QStringLiteral("A");
    std::optional<bool> resultadoSegundaVia;
};

// Each parameterised test gets a temporary folder, LPT1 mapped to a .prn file in it, and LPT2
// mapped to a loopback TCP printer. It also builds an engine and a station that share one port map
// and one pause recorder, so port changes made in a test reach both.
class EtiquetasComandos : public NucleoTeste
{
protected:
    void SetUp() override
    {
        NucleoTeste::SetUp();
        // A skip in the base SetUp ends setup here, so nothing below runs for a skipped test.
        if (IsSkipped())
            return;
        ASSERT_TRUE(pasta_.isValid());
        // File port: its bytes can be read back with impresso(); LPT2 goes to the loopback printer
        // so network jobs can be received.
        portas_.setPort(QStringLiteral("LPT1"), arquivo(QStringLiteral("LPT1")));
        portas_.setPort(QStringLiteral("LPT2"), impressora_.target());
        // Both objects get a pause callback that only records the requested milliseconds in
        // pausas_, so tests assert pauses such as {200, 200} without waiting them out.
        engine_ = std::make_unique<mirvo::labels::TImprimeEtqClass>(
            conexao(), portas_, [this](std::chrono::milliseconds ms) { pausas_.push_back(ms.count()); });
        etiquetas_ = std::make_unique<EtiquetasEstacao>(
            nucleo(), *engine_, portas_, dialogos_,
            [this](std::chrono::milliseconds ms) { pausas_.push_back(ms.count()); });
        // Record 12 of today: the half A is what the save flow just classified.
        executa(QStringLiteral(
            "UPDATE MIRVO_PEC.REGISTRO_ABATE SET PROCEDENCIA_FINAL = 1, PROCEDENCIA_FINAL_B = 2 "
            "WHERE CRACHA = '0012/12' AND CODIGO_EMPRESA = 1"));
        // The window state points at badge 0012, band A, matching gravada() and the row updated
        // above.
        nucleo().estado.vCracha = QStringLiteral("0012");
        nucleo().estado.vBandaCracha = QStringLiteral("A");
    }

    // "LPT1" maps to "<temporary folder>/LPT1.prn".
    QString arquivo(const QString& nome) const { return pasta_.filePath(nome + QStringLiteral(".prn")); }
    // The half the save flow just committed: record 12's band A of today.
    mirvo::station::EtiquetaGravada gravada(const QDate& dia = hoje()) const
    {
        // Tests pass yesterday to show that the print follows the save's own day, not the
        // configured one.
        return {QStringLiteral("0012"), QStringLiteral("A"), dia};
    }
    // Reads the whole file, so repeated prints are checked by comparing complete byte arrays.
    QByteArray impresso(const QString& porta) const { return mirvo::test::readAll(arquivo(porta)); }

    // The parameters of the session company, adjusted and read again.
    void parametros(const QString& atribuicoes)
    {
        // The assignments are spliced in as raw SQL, so callers pass a comma-separated list such
        // as "UTILIZA_ETIQUETAS_SIMULTANEAS = 1, QUANTIDADE_ETIQUETAS = 2".
        ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET ") + atribuicoes +
               QStringLiteral(" WHERE CODIGO_EMPRESA = 1"));
    }
    void configura(const QString& porta1, const QString& porta2)
    {
        // The first port is always enabled; the second is enabled only when named. The day is
        // always today, e.g. configura("LPT1", "") gives {LPT1, "", true, false}.
        etiquetas_->ConfiguraImpressaoEtiquetas(PortasEstacao{porta1, porta2, true, !porta2.isEmpty()},
                                                hoje());
    }
    QVariantMap registro12()
    {
        // One scalar query per column of record 0012/12 of company 1, keyed by the column name, so
        // tests read any mark by name.
        QVariantMap linha;
        for (const char* coluna : {"IMPRIMIU", "PROCEDENCIA_IMPRESSAO", "PROCEDENCIA_IMPRESSAO_B",
                                   "SEGUNDA_VIA", "PROCEDENCIA_IMP_SEGUNDA_VIA", "DATA_IMP_SEGUNDA_VIA"})
            linha.insert(QLatin1String(coluna),
                         escalar(QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE "
                                                "WHERE CRACHA = '0012/12' AND CODIGO_EMPRESA = 1")
                                     .arg(QLatin1String(coluna))));
        return linha;
    }
    // The pieces named on the label lines, in order.
    static QStringList pecas(const QByteArray& bytes)
    {
        QStringList encontradas;
        // A line counts only when it starts with a piece name; the badge line and other text are
        // ignored, and each matching line adds one entry in print order.
        for (const QByteArray& linha : bytes.split('\n')) {
            for (const char* peca : {"TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO"})
                if (linha.startsWith(peca))
                    encontradas << QLatin1String(peca);
        }
        return encontradas;
    }
    // What the scripted operator was shown (text, font size, kind, form), in order.
    std::vector<ScriptedOperatorInteraction::Shown> mensagens() const { return operadorConst().shown(); }
    const ScriptedOperatorInteraction& operadorConst() const
    {
        // The const_cast lets the const helpers reach operador(); the result is only read.
        return const_cast<EtiquetasComandos*>(this)->operador();
    }

    // Members are destroyed in reverse order of declaration, so engine_ and etiquetas_ go before
    // the ports, printer, recorder and dialogs they were given.
    QTemporaryDir pasta_;
    LoopbackPrinter impressora_;
    mirvo::labels::PrinterPortMap portas_;
    // Filled by both the engine's and the station's callbacks, in the order the pauses were
    // requested.
    std::vector<qint64> pausas_;
    DialogosRoteirizados dialogos_;
    std::unique_ptr<mirvo::labels::TImprimeEtqClass> engine_;
    std::unique_ptr<EtiquetasEstacao> etiquetas_;
};

// One copy in print order. Two copies are expected as kTresPecas + kTresPecas.
const QStringList kTresPecas{QStringLiteral("TRASEIRO"), QStringLiteral("PONTA DE AGULHA"),
                             QStringLiteral("DIANTEIRO")};

TEST_P(EtiquetasComandos, EngineConfigurationFromParametersAndPortLists)
{
    struct Caso
    {
        std::string nome;
        QString parametros;
        QString porta2;
        bool simultanea;
        QString pecas1;
        QString pecas2;
    };
    // Piece numbers in Pecas follow the prints below: "1,3" puts TRASEIRO and DIANTEIRO on printer
    // 1, and "2" puts PONTA DE AGULHA on printer 2. Without a second port, simultaneous printing
    // falls back to all of "1,2,3" on one printer. When printer 2 is told to print nothing,
    // printing stays simultaneous but printer 1 keeps all three pieces.
    const std::vector<Caso> casos{
        {"one printer", "UTILIZA_ETIQUETAS_SIMULTANEAS = 0", "LPT2", false, "1,2,3", ""},
        {"simultaneous", "UTILIZA_ETIQUETAS_SIMULTANEAS = 1", "LPT2", true, "1,3", "2"},
        {"simultaneous without a second port", "UTILIZA_ETIQUETAS_SIMULTANEAS = 1", "", false, "1,2,3", ""},
        {"simultaneous, printer 2 prints nothing",
         "UTILIZA_ETIQUETAS_SIMULTANEAS = 1, IMPRIMIR_P2_PONTA_AGULHA = 0, IMPRIMIR_P1_PONTA_AGULHA = 1",
         "LPT2", true, "1,2,3", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cases run without rollback, so each sets the flags it depends on; the quantity is set
        // again every time.
        parametros(c.parametros + QStringLiteral(", QUANTIDADE_ETIQUETAS = 3"));
        configura(QStringLiteral("LPT1"), c.porta2);
        EXPECT_EQ(engine_->ImpressaoSimultanea(), c.simultanea);
        EXPECT_EQ(engine_->Config()[0].Porta, QStringLiteral("LPT1"));
        EXPECT_EQ(engine_->Config()[1].Porta, c.porta2);
        EXPECT_EQ(engine_->Config()[0].Pecas, c.pecas1);
        EXPECT_EQ(engine_->Config()[1].Pecas, c.pecas2);
        EXPECT_EQ(engine_->QtdeEtiqueta(), 3);
        EXPECT_EQ(engine_->DataAbate(), hoje());
        // The layout comes from the parameters; the demo layout is 10, as asserted in the next
        // test.
        EXPECT_EQ(engine_->IDLayout(), mirvo::db::demo::kExportLayout);
        EXPECT_TRUE(engine_->ExecRegistraImpressao());
        EXPECT_TRUE(engine_->ExecLayoutImpressaoDataUtilizacao());
    }
}

TEST_P(EtiquetasComandos, LayoutCheckStopsEveryPrintWithItsMessage)
{
    const QString semLayout =
        QStringLiteral("É necessário informar o layout e quantidade de etiquetas\r a ser "
                       "impressa no programa \"Parâmetros Compra de Gado\" !");
    const QString inativo =
        QStringLiteral("O Layout (%1) parametrizado nos Parâmetros de Compra Gado, encontra-se "
                       "\"Inativo\"!")
            .arg(mirvo::db::demo::kExportLayout);
    struct Caso
    {
        std::string nome;
        QString ajuste;
        QString mensagem;
        int tamanho;
    };
    // Font size differs by case: the missing-layout text is shown at 18, the inactive-layout text
    // at 10. Deleting the parameter row yields the same message as a null layout.
    const std::vector<Caso> casos{
        {"no layout",
         "UPDATE MIRVO_PEC.PARAMETROS SET LAYOUT_ETIQUETA_CLASSIFICACAO = NULL WHERE CODIGO_EMPRESA = 1",
         semLayout, 18},
        {"inactive layout", "UPDATE MIRVO_VEN.LAYOUT_EXP SET ATIVO = 0 WHERE ID_LAYOUT_EXP = 10", inativo,
         10},
        {"no parameter row", "DELETE FROM MIRVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1", semLayout, 18},
    };
    ASSERT_EQ(mirvo::db::demo::kExportLayout, 10);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case's change is undone by the rollback below, and the parameters are reloaded, so
        // the next case starts from the demo data.
        mirvo::db::SavepointGuard desfaz(conexao());
        ajusta(c.ajuste);
        configura(QStringLiteral("LPT1"), QString());
        operador().clear();
        // A scripted badge makes the second-copy dialog call the print callback, so its false
        // result shows the layout check also stopped that path.
        dialogos_.crachaSegundaVia = QStringLiteral("0012/12");

        EXPECT_FALSE(etiquetas_->ImprimeGravacao(gravada()));
        etiquetas_->UltimaEtiqueta();
        etiquetas_->SegundaViaClick(PortasEstacao{QStringLiteral("LPT1"), QString(), true, false}, hoje());
        EXPECT_EQ(dialogos_.resultadoSegundaVia, std::optional<bool>(false));

        // One message per command (save print, last label, second copy), all with the same text.
        ASSERT_EQ(mensagens().size(), 3u);
        for (const auto& m : mensagens()) {
            EXPECT_EQ(m.text, c.mensagem);
            EXPECT_EQ(m.fontSize, c.tamanho);
            EXPECT_EQ(m.form, ScriptedOperatorInteraction::Form::StationMessage);
        }
        // Neither the file port nor the network printer received anything.
        EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1"))));
        EXPECT_FALSE(impressora_.hasPendingConnection(50));
        desfaz.rollback();
        nucleo().CarregaParametros();
    }
    // After every case, record 12 is still not marked as printed.
    EXPECT_EQ(registro12().value(QStringLiteral("IMPRIMIU")).toInt(), 0);
}

TEST_P(EtiquetasComandos, PrintAfterSaveOnePrinterInCopiesWithPauses)
{
    parametros(QStringLiteral("QUANTIDADE_ETIQUETAS = 2"));
    configura(QStringLiteral("LPT1"), QString());
    // True with the demo parameters; later tests show the cases where it is false.
    ASSERT_TRUE(etiquetas_->ImprimeAposGravacaoPrevisto());

    EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada()));

    const QByteArray bytes = impresso(QStringLiteral("LPT1"));
    // Two copies of three pieces each, with one 200 ms pause per copy.
    EXPECT_EQ(pecas(bytes), kTresPecas + kTresPecas);
    EXPECT_TRUE(bytes.contains("CRACHA: 0012/12"));
    EXPECT_EQ(pausas_, (std::vector<qint64>{200, 200}));
    EXPECT_FALSE(impressora_.hasPendingConnection(50));
    EXPECT_TRUE(mensagens().empty());
    const QVariantMap r = registro12();
    // Printing copies the halves' origins 1 and 2 set in SetUp into the print columns and marks
    // the carcass as printed, not as a second copy.
    EXPECT_EQ(r.value(QStringLiteral("IMPRIMIU")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("PROCEDENCIA_IMPRESSAO")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("PROCEDENCIA_IMPRESSAO_B")).toInt(), 2);
    EXPECT_EQ(r.value(QStringLiteral("SEGUNDA_VIA")).toInt(), 0);
}

TEST_P(EtiquetasComandos, PrintAfterSaveSimultaneousSharesThePiecesBetweenFileAndNetworkPrinter)
{
    parametros(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS = 1, QUANTIDADE_ETIQUETAS = 2"));
    configura(QStringLiteral("LPT1"), QStringLiteral("LPT2"));

    EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada()));

    // Two copies split by the piece lists: printer 1 gets TRASEIRO and DIANTEIRO twice. Printer 2
    // gets PONTA DE AGULHA twice, and each printer pauses once per copy, 2 × 2 = 4 pauses.
    EXPECT_EQ(pecas(impresso(QStringLiteral("LPT1"))),
              (QStringList{QStringLiteral("TRASEIRO"), QStringLiteral("DIANTEIRO"),
                           QStringLiteral("TRASEIRO"), QStringLiteral("DIANTEIRO")}));
    const QByteArray rede = impressora_.receiveJob();
    // The network job ends with the connection closed.
    EXPECT_TRUE(impressora_.lastJobClosed());
    EXPECT_EQ(pecas(rede),
              (QStringList{QStringLiteral("PONTA DE AGULHA"), QStringLiteral("PONTA DE AGULHA")}));
    EXPECT_EQ(pausas_, (std::vector<qint64>{200, 200, 200, 200}));
    EXPECT_EQ(registro12().value(QStringLiteral("IMPRIMIU")).toInt(), 1);

    // A port list changed: the next print follows it without a new window.
    pausas_.clear();
    configura(QStringLiteral("LPT2"), QString());
    EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada()));
    // With only LPT2 listed, the network printer receives both full copies.
    EXPECT_EQ(pecas(impressora_.receiveJob()), kTresPecas + kTresPecas);
}

TEST_P(EtiquetasComandos, PrintAfterSaveShowsAPrinterThatRefusesAndKeepsTheSave)
{
    const quint16 fechada = mirvo::test::closedLoopbackPort();
    // A loopback port with no listener, so the connection is refused.
    portas_.setPort(QStringLiteral("LPT1"), QStringLiteral("127.0.0.1:%1").arg(fechada));
    configura(QStringLiteral("LPT1"), QString());

    // Still true: a failed printer does not undo the save. The failure appears as a message naming
    // the port and its target, and IMPRIMIU stays 0.
    EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada()));

    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_TRUE(mensagens()[0].text.startsWith(
        QStringLiteral("Falha na porta de impressora LPT1 (127.0.0.1:%1): ").arg(fechada)))
        << mensagens()[0].text.toStdString();
    EXPECT_EQ(mensagens()[0].fontSize, 12);
    EXPECT_EQ(registro12().value(QStringLiteral("IMPRIMIU")).toInt(), 0);
}

TEST_P(EtiquetasComandos, PrintAfterSaveIsLeftOutAfterAnErrorOrAtTheTraceabilityPoint)
{
    struct Caso
    {
        std::string nome;
        QString parametros;
        bool erro;
        bool imprime;
    };
    // The print after save is skipped only when weighing comes first and labels are printed at the
    // traceability point, or when the save reported an error. Mode 2 prints even with labels at
    // traceability, and a null location prints as if it were 0.
    const std::vector<Caso> casos{
        {"classification mode", "MODO_CLASSIFICACAO_FINAL = 1, LOCAL_IMP_ETQ_RASTREABILIDADE = 1", false,
         true},
        {"weighing first, labels here", "MODO_CLASSIFICACAO_FINAL = 0, LOCAL_IMP_ETQ_RASTREABILIDADE = 0",
         false, true},
        {"weighing first, labels not set",
         "MODO_CLASSIFICACAO_FINAL = 0, LOCAL_IMP_ETQ_RASTREABILIDADE = NULL", false, true},
        {"weighing first, labels at traceability",
         "MODO_CLASSIFICACAO_FINAL = 0, LOCAL_IMP_ETQ_RASTREABILIDADE = 1", false, false},
        {"classification after weighing, labels at traceability",
         "MODO_CLASSIFICACAO_FINAL = 2, LOCAL_IMP_ETQ_RASTREABILIDADE = 1", false, true},
        {"error during the save", "MODO_CLASSIFICACAO_FINAL = 1", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        parametros(c.parametros);
        configura(QStringLiteral("LPT1"), QString());
        // Removes the previous case's output so the existence check below reflects this case only.
        QFile::remove(arquivo(QStringLiteral("LPT1")));
        nucleo().estado.vErro = c.erro;
        EXPECT_EQ(etiquetas_->ImprimeAposGravacaoPrevisto(), c.imprime);
        // ImprimeGravacao reports true whether it printed or skipped.
        EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada()));
        EXPECT_EQ(QFile::exists(arquivo(QStringLiteral("LPT1"))), c.imprime);
    }
}

// The slaughter day moved on the window after the engine was configured: the save's own day is printed.
TEST_P(EtiquetasComandos, PrintAfterSaveReadsTheSavesOwnDay)
{
    configura(QStringLiteral("LPT1"), QString());
    // The engine is configured for today, but the save was dated yesterday: no label of record 12
    // is printed and nothing is marked.
    EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada(hoje().addDays(-1))));
    EXPECT_FALSE(impresso(QStringLiteral("LPT1")).contains("CRACHA: 0012/12"));
    EXPECT_EQ(registro12().value(QStringLiteral("IMPRIMIU")).toInt(), 0);

    // Configured while the window showed yesterday; the save was of today.
    etiquetas_->ConfiguraImpressaoEtiquetas(PortasEstacao{QStringLiteral("LPT1"), QString(), true, false},
                                            hoje().addDays(-1));
    // Configured with yesterday, a save of today prints record 12 and marks it, so the day is
    // taken from the save.
    EXPECT_TRUE(etiquetas_->ImprimeGravacao(gravada()));
    EXPECT_TRUE(impresso(QStringLiteral("LPT1")).contains("CRACHA: 0012/12"));
    EXPECT_EQ(registro12().value(QStringLiteral("IMPRIMIU")).toInt(), 1);
}

TEST_P(EtiquetasComandos, LastLabelPrintsOneCopyOnThePortChosenAsASecondCopy)
{
    parametros(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS = 1, QUANTIDADE_ETIQUETAS = 3"));
    configura(QStringLiteral("LPT1"), QStringLiteral("LPT2"));
    // Already printed once, so the last label counts as a second copy.
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE CRACHA = '0012/12' "
                           "AND CODIGO_EMPRESA = 1"));

    // Not confirmed: nothing printed, no mark.
    dialogos_.portasUltima = {std::nullopt, QStringLiteral("LPT2")};
    etiquetas_->UltimaEtiqueta();
    // Both enabled ports are offered; cancelling leaves no file, no network job and no mark.
    EXPECT_EQ(dialogos_.pedidos, QStringList{QStringLiteral("portas:LPT1|LPT2")});
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1"))));
    EXPECT_FALSE(impressora_.hasPendingConnection(50));
    EXPECT_EQ(registro12().value(QStringLiteral("SEGUNDA_VIA")).toInt(), 0);

    // "Porta" with the second port: only there, one copy.
    etiquetas_->UltimaEtiqueta();
    // The second scripted answer picks LPT2, which prints only printer 2's share, PONTA DE AGULHA.
    // It prints one copy although the quantity is 3, with one 200 ms pause.
    EXPECT_EQ(pecas(impressora_.receiveJob()), QStringList{QStringLiteral("PONTA DE AGULHA")});
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1"))));
    EXPECT_EQ(pausas_, std::vector<qint64>{200});
    const QVariantMap r = registro12();
    EXPECT_EQ(r.value(QStringLiteral("SEGUNDA_VIA")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("PROCEDENCIA_IMP_SEGUNDA_VIA")).toInt(), 1);
    EXPECT_FALSE(r.value(QStringLiteral("DATA_IMP_SEGUNDA_VIA")).isNull());
    EXPECT_TRUE(mensagens().empty());
}

TEST_P(EtiquetasComandos, LastLabelOnAPrinterThatTakesNoConnectionGivesUpWithinItsLimit)
{
    mirvo::test::StalledPrinter parada;
    portas_.setPort(QStringLiteral("LPT2"), parada.target());
    // The printer accepts no connection, so the 400 ms network limit bounds the wait. Elapsed time
    // must be at least the limit and well under 3 s.
    portas_.setNetworkTimeoutMs(400);
    parametros(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS = 1"));
    configura(QStringLiteral("LPT1"), QStringLiteral("LPT2"));
    dialogos_.portasUltima = {QStringLiteral("LPT2")};

    QElapsedTimer relogio;
    relogio.start();
    etiquetas_->UltimaEtiqueta();
    const qint64 decorrido = relogio.elapsed();

    EXPECT_GE(decorrido, 400) << "it did not wait for the printer";
    EXPECT_LT(decorrido, 3000);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_EQ(mensagens()[0].text,
              QStringLiteral("Falha na porta de impressora LPT2 (%1): Socket operation timed out")
                  .arg(parada.target()));
    EXPECT_EQ(mensagens()[0].fontSize, 12);
    // Nothing printed: the carcass is not marked as a second copy.
    EXPECT_EQ(registro12().value(QStringLiteral("SEGUNDA_VIA")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1"))));
}

TEST_P(EtiquetasComandos, LastLabelWithOnePrinterAsksNothingAndMarksAFirstPrint)
{
    parametros(QStringLiteral("QUANTIDADE_ETIQUETAS = 3"));
    configura(QStringLiteral("LPT1"), QString());

    etiquetas_->UltimaEtiqueta();

    // With one enabled port there is nothing to choose, so no dialog is shown.
    EXPECT_TRUE(dialogos_.pedidos.isEmpty());
    // One copy of the three pieces, although the quantity is 3.
    EXPECT_EQ(pecas(impresso(QStringLiteral("LPT1"))), kTresPecas);
    // Never printed before: the second copy counts as the first print.
    const QVariantMap r = registro12();
    EXPECT_EQ(r.value(QStringLiteral("IMPRIMIU")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("SEGUNDA_VIA")).toInt(), 0);
}

TEST_P(EtiquetasComandos, SecondCopyAndReprintPrintTheOriginalBytes)
{
    parametros(QStringLiteral("QUANTIDADE_ETIQUETAS = 2"));
    configura(QStringLiteral("LPT1"), QString());
    ASSERT_TRUE(etiquetas_->ImprimeGravacao(gravada()));
    const QByteArray original = impresso(QStringLiteral("LPT1"));
    ASSERT_FALSE(original.isEmpty());

    // The second copy configures first: the slaughter date and ports come from the window again.
    dialogos_.crachaSegundaVia = QStringLiteral("0012/12");
    dialogos_.bandaSegundaVia = QStringLiteral("A");
    etiquetas_->SegundaViaClick(PortasEstacao{QStringLiteral("LPT1"), QString(), true, false}, hoje());
    // With simultaneous printing off, the second-copy dialog gets an empty port list, hence the
    // bare trailing '|'.
    EXPECT_EQ(dialogos_.pedidos,
              QStringList{QStringLiteral("segunda via:%1|").arg(hoje().toString(Qt::ISODate))});
    EXPECT_EQ(dialogos_.resultadoSegundaVia, std::optional<bool>(true));
    // The file is replaced, not appended, and holds the same two copies as the first print.
    EXPECT_EQ(impresso(QStringLiteral("LPT1")), original);
    EXPECT_EQ(registro12().value(QStringLiteral("SEGUNDA_VIA")).toInt(), 1);

    etiquetas_->UltimaEtiqueta();
    const QByteArray reimpressa = impresso(QStringLiteral("LPT1"));
    // The last label prints one copy, so two of its prints equal the original two-copy output.
    EXPECT_EQ(reimpressa + reimpressa, original);
    EXPECT_TRUE(mensagens().empty());
}

TEST_P(EtiquetasComandos, SecondCopyDialogOffersBothPortsWithSimultaneousPrinting)
{
    parametros(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS = 1"));
    dialogos_.crachaSegundaVia = QStringLiteral("0012/12");
    dialogos_.portaSegundaVia = QStringLiteral("LPT1");

    // No configura call here; the second copy configures the engine itself from these ports and
    // this day.
    etiquetas_->SegundaViaClick(PortasEstacao{QStringLiteral("LPT1"), QStringLiteral("LPT2"), true, true},
                                hoje());

    EXPECT_EQ(dialogos_.pedidos,
              QStringList{QStringLiteral("segunda via:%1|LPT1,LPT2").arg(hoje().toString(Qt::ISODate))});
    // Port LPT1 prints only printer 1's share of one copy; nothing goes to the network printer.
    EXPECT_EQ(pecas(impresso(QStringLiteral("LPT1"))),
              (QStringList{QStringLiteral("TRASEIRO"), QStringLiteral("DIANTEIRO")}));
    EXPECT_FALSE(impressora_.hasPendingConnection(50));
}

TEST_P(EtiquetasComandos, BlankLabelPrintsTheLayoutWithoutACarcass)
{
    // What the engine prints for a badge that names no carcass is what a blank label is.
    configura(QStringLiteral("LPT1"), QString());
    // Marks off, so this reference print leaves record 12 untouched.
    engine_->setExecRegistraImpressao(false);
    engine_->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("9999"), true, 0, QString(),
                               QStringLiteral("AB"));
    const QByteArray semCarcaca = impresso(QStringLiteral("LPT1"));
    ASSERT_EQ(pecas(semCarcaca), kTresPecas);
    pausas_.clear();
    // Cleared so the blank label can be seen to stamp the layout's usage date again.
    executa(QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = NULL"));

    // Confirmed, layout 10, three copies, no port chosen: the station falls back to LPT1.
    dialogos_.branco = EscolhaEtiquetaBranco{true, 10, 3, QString()};
    etiquetas_->EtiquetaBrancoClick(
        PortasEstacao{QStringLiteral("LPT1"), QStringLiteral("LPT2"), true, true});

    // Simultaneous printing is off, so no ports are offered even though both are enabled.
    EXPECT_EQ(dialogos_.pedidos,
              QStringList{QStringLiteral("branco:10|ETIQUETA CARCAÇA - CLASSIFICAÇÃO FINAL|")});
    EXPECT_EQ(etiquetas_->porta(), QStringLiteral("LPT1"));
    // Three copies of the reference print, followed by a single 1500 ms pause.
    EXPECT_EQ(impresso(QStringLiteral("LPT1")), semCarcaca + semCarcaca + semCarcaca);
    EXPECT_EQ(pausas_, std::vector<qint64>{1500});
    EXPECT_FALSE(
        escalar(QStringLiteral("SELECT DATA_UTILIZACAO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 10"))
            .isNull());
    // A blank label never marks a carcass as printed.
    EXPECT_EQ(registro12().value(QStringLiteral("IMPRIMIU")).toInt(), 0);
    EXPECT_TRUE(mensagens().empty());
}

TEST_P(EtiquetasComandos, BlankLabelDialogOutcomes)
{
    parametros(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS = 1"));
    const PortasEstacao portas{QStringLiteral("LPT1"), QStringLiteral("LPT2"), true, true};

    // Cancelled: nothing printed, but the port is the dialog's.
    dialogos_.branco = EscolhaEtiquetaBranco{false, 10, 2, QStringLiteral("LPT2")};
    // Cancelled, yet the dialog's port is kept as the station's port.
    etiquetas_->EtiquetaBrancoClick(portas);
    EXPECT_EQ(dialogos_.pedidos.value(0),
              QStringLiteral("branco:10|ETIQUETA CARCAÇA - CLASSIFICAÇÃO FINAL|LPT1,LPT2"));
    EXPECT_EQ(etiquetas_->porta(), QStringLiteral("LPT2"));
    EXPECT_FALSE(impressora_.hasPendingConnection(50));

    // Layout 0.
    dialogos_.branco = EscolhaEtiquetaBranco{true, 0, 2, QStringLiteral("LPT2")};
    // Layout 0 stops with a message at font size 18 before anything is printed.
    etiquetas_->EtiquetaBrancoClick(portas);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_EQ(mensagens()[0].text, QStringLiteral("É necessário informar o layout!"));
    EXPECT_EQ(mensagens()[0].fontSize, 18);
    EXPECT_FALSE(impressora_.hasPendingConnection(50));

    // Copies 0 print one, on the chosen network port.
    operador().clear();
    // Zero copies still print one copy, here on the network port LPT2.
    dialogos_.branco = EscolhaEtiquetaBranco{true, 10, 0, QStringLiteral("LPT2")};
    etiquetas_->EtiquetaBrancoClick(portas);
    EXPECT_EQ(pecas(impressora_.receiveJob()), kTresPecas);
    EXPECT_TRUE(mensagens().empty());

    // Only the lists with a selection are offered.
    dialogos_.pedidos.clear();
    dialogos_.branco = EscolhaEtiquetaBranco{};
    // Only the enabled port, LPT1, is offered when LPT2 is not enabled.
    etiquetas_->EtiquetaBrancoClick(PortasEstacao{QStringLiteral("LPT1"), QString(), true, false});
    EXPECT_EQ(dialogos_.pedidos.value(0),
              QStringLiteral("branco:10|ETIQUETA CARCAÇA - CLASSIFICAÇÃO FINAL|LPT1"));
}

TEST_P(EtiquetasComandos, BlankLabelRequiresItsThreeParametersInOrder)
{
    struct Caso
    {
        std::string nome;
        QString sql;
        QString mensagem;
    };
    // Each statement binds two of :CRACHA, :DATA_ABATE and :EMPRESA. The message names the one
    // missing, checked in that order.
    const std::vector<Caso> casos{
        {"no badge", "SELECT 1 ORIGEM FROM DUAL WHERE :EMPRESA = 1 AND :DATA_ABATE IS NULL",
         "Atenção! Parametro cracha, não localizado no Layoult 77"},
        {"no date", "SELECT 1 ORIGEM FROM DUAL WHERE :EMPRESA = 1 AND :CRACHA IS NULL",
         "Atenção! Parametro Data Abate, não localizado no Layoult 77"},
        {"no company", "SELECT 1 ORIGEM FROM DUAL WHERE :CRACHA IS NULL AND :DATA_ABATE IS NULL",
         "Atenção! Parametro Empresa, não localizado no Layoult 77"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes layout 77 from the previous case so the insert below does not collide.
        executa(QStringLiteral("DELETE FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 77"));
        mirvo::test::sql::executa(
            conexao(),
            QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, "
                           "NOVO_LAYOUT, ATIVO) VALUES (77, 'BRANCO', :SQL, 0, 1)"),
            {{QStringLiteral("SQL"), c.sql}});
        operador().clear();
        dialogos_.branco = EscolhaEtiquetaBranco{true, 77, 1, QString()};
        etiquetas_->EtiquetaBrancoClick(PortasEstacao{QStringLiteral("LPT1"), QString(), true, false});
        ASSERT_EQ(mensagens().size(), 1u);
        EXPECT_EQ(mensagens()[0].text, c.mensagem);
        EXPECT_EQ(mensagens()[0].kind, MessageKind::Error);
        EXPECT_EQ(mensagens()[0].form, ScriptedOperatorInteraction::Form::MessageBox);
        // The port was opened, and closed again with nothing in it.
        EXPECT_EQ(impresso(QStringLiteral("LPT1")), QByteArray());
    }

    // An inactive layout has no statement, so its badge parameter is the first one missing.
    operador().clear();
    // Layout 90 is inactive; it has no statement, so the badge parameter is reported first.
    dialogos_.branco = EscolhaEtiquetaBranco{true, 90, 1, QString()};
    etiquetas_->EtiquetaBrancoClick(PortasEstacao{QStringLiteral("LPT1"), QString(), true, false});
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_EQ(mensagens()[0].text, QStringLiteral("Atenção! Parametro cracha, não localizado no Layoult 90"));
}

TEST_P(EtiquetasComandos, BlankLabelOnAPrinterThatRefusesNamesPortAndTarget)
{
    const quint16 fechada = mirvo::test::closedLoopbackPort();
    // No listener on LPT2's new target, so the connection is refused.
    portas_.setPort(QStringLiteral("LPT2"), QStringLiteral("127.0.0.1:%1").arg(fechada));
    parametros(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS = 1"));
    dialogos_.branco = EscolhaEtiquetaBranco{true, 10, 1, QStringLiteral("LPT2")};

    etiquetas_->EtiquetaBrancoClick(
        PortasEstacao{QStringLiteral("LPT1"), QStringLiteral("LPT2"), true, true});

    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_TRUE(mensagens()[0].text.startsWith(
        QStringLiteral("Falha na porta de impressora LPT2 (127.0.0.1:%1): ").arg(fechada)));
    // No pause after a failed print.
    EXPECT_TRUE(pausas_.empty());
}

TEST_P(EtiquetasComandos, LoadGrfListsTheLayoutUnderKey99)
{
    // A row left under key 99 before the command must be gone afterwards.
    executa(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 12345)"));

    etiquetas_->CarregarGRF();

    // The dialog is opened after the key-99 list was rewritten.
    EXPECT_EQ(dialogos_.pedidos, QStringList{QStringLiteral("grf")});
    // Exactly one row remains, holding layout 10.
    EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 99")).toInt(), 1);
    EXPECT_EQ(escalar(QStringLiteral("SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 99")).toInt(),
              mirvo::db::demo::kExportLayout);
}

} // namespace

// Each TEST_P above runs once for each engine.
MIRVO_INSTANTIATE_FOR_ENGINES(EtiquetasComandos);
