// The GRF upload without its windows, both engines: the package pre-selection walk, the choice of files
// under IN-list key 1, the per-file send to a file port, a network printer and the refused "GENERIC", the
// log rows each in a unit of their own, and the resend of the rows still ticked. Also the upload's port
// file and the second-copy badge check.
#include "LabelPlant.h"
#include "LoopbackPrinter.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "labels/ArquivosGrf.h"
#include "labels/CrachaSegundaVia.h"
#include "labels/PortaImpressaoArquivo.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace mirvo::labels;
using mirvo::host::MessageKind;
using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::LabelPlant;
using mirvo::test::LoopbackPrinter;
using mirvo::test::readAll;
using mirvo::test::TestEngine;

namespace {

// The packages are sorted by id (1, 2, 3, 5) and so are the linked ids. The walk ticks matches and
// stops at the first linked id with no package. {1,4,5} ticks 1 but never reaches 5, and {4} ticks
// nothing.
TEST(PreSelecaoPacotes, WalksBothSortedListsTickingTheLinkedPackages)
{
    struct Caso
    {
        std::string nome;
        std::vector<int> vinculados;
        std::vector<int> marcas;
    };
    const std::vector<Caso> casos{
        {"two linked", {2, 5}, {0, 1, 0, 1}},
        {"none linked", {}, {0, 0, 0, 0}},
        {"a link to no package", {4}, {0, 0, 0, 0}},
        {"all linked", {1, 2, 3, 5}, {1, 1, 1, 1}},
        {"a missing one stops the walk", {1, 4, 5}, {1, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The package list is rebuilt for each case with every package unticked, so marks never
        // carry over between cases.
        std::vector<PacoteGrf> pacotes;
        for (int id : {1, 2, 3, 5})
            pacotes.push_back({id, QStringLiteral("P%1").arg(id), 0});
        // Linked ids are passed as QVariant, the form in which they come from a query.
        std::vector<QVariant> vinculados(c.vinculados.begin(), c.vinculados.end());
        PreSelecionaPacotes(pacotes, vinculados);
        std::vector<int> marcas;
        for (const PacoteGrf& p : pacotes)
            marcas.push_back(p.selecionado);
        EXPECT_EQ(marcas, c.marcas);
    }
}

TEST(ArquivoPortaImpressao, WritesThePortWithoutALineEndAndReadsItBack)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("mirvo/PORT.INI"));
    // A missing file reads as no port, not as an empty one.
    EXPECT_EQ(lePortaImpressao(caminho), std::nullopt);

    // The mirvo subfolder does not exist yet, so the write must create it.
    gravaPortaImpressao(caminho, QStringLiteral("LPT2"));
    EXPECT_EQ(readAll(caminho), QByteArray("[PORTA] LPT2"));
    EXPECT_EQ(lePortaImpressao(caminho), std::optional<QString>(QStringLiteral("LPT2")));

    // Written anew, never appended; a line end and blanks around the port are not part of it.
    gravaPortaImpressao(caminho, QStringLiteral("10.0.0.7:9100"));
    EXPECT_EQ(readAll(caminho), QByteArray("[PORTA] 10.0.0.7:9100"));
    mirvo::test::writeAll(caminho, QByteArray("[PORTA]   COM1  \r\n[OUTRA] X\r\n"));
    // Only the value after "[PORTA]" on its line is taken, with its blanks trimmed; the later line
    // is ignored.
    EXPECT_EQ(lePortaImpressao(caminho), std::optional<QString>(QStringLiteral("COM1")));
}

TEST(ArquivoPortaImpressao, LivesInTheModulesSettingsFolder)
{
    QTemporaryDir pasta;
    {
        // MIRVO_GRF_PORT_FILE is unset inside this block, so the path falls back to
        // XDG_CONFIG_HOME/mirvo/PORT.INI. Both variables go back to their earlier values when the
        // block ends.
        mirvo::test::ScopedEnvironment semArquivo("MIRVO_GRF_PORT_FILE", std::nullopt);
        mirvo::test::ScopedEnvironment config("XDG_CONFIG_HOME", pasta.path());
        EXPECT_EQ(caminhoArquivoPortaImpressao(), pasta.filePath(QStringLiteral("mirvo/PORT.INI")));
    }
    mirvo::test::ScopedEnvironment arquivo("MIRVO_GRF_PORT_FILE", pasta.filePath(QStringLiteral("p.ini")));
    // When the variable is set, its path is used exactly as given.
    EXPECT_EQ(caminhoArquivoPortaImpressao(), pasta.filePath(QStringLiteral("p.ini")));
}

TEST(ArquivoPortaImpressao, AFolderInTheWayIsAnError)
{
    QTemporaryDir pasta;
    // A folder named PORT.INI stands where the file must go, so the write has to raise
    // mirvo::Error.
    QDir(pasta.path()).mkpath(QStringLiteral("PORT.INI/x"));
    EXPECT_THROW(gravaPortaImpressao(pasta.filePath(QStringLiteral("PORT.INI")), QStringLiteral("LPT1")),
                 mirvo::Error);
}

TEST(CaracteresCracha, DigitsABAndBackspaceOnly)
{
    // Only digits, uppercase A and B and backspace are accepted. Lowercase letters, other
    // uppercase letters, blanks, punctuation, accented letters and CR are refused.
    for (QChar c : QStringLiteral("0123456789AB\b"))
        EXPECT_TRUE(aceitaCaractereCracha(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("abCZ /-é\r"))
        EXPECT_FALSE(aceitaCaractereCracha(c)) << int(c.unicode());
}

// Runs each upload test against a fresh LabelPlant for the engine. Package 1 holds LOGO.GRF,
// package 2 holds SIF.GRF and SIFMI.GRF, and package 3 holds no file. LPT1 writes to a file in the
// temporary folder and ZEBRA goes to the loopback printer. arquivoPorta only names a path, so
// there is no port file until a test writes one.
class UploadGrf : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        plant = std::make_unique<LabelPlant>(GetParam());
        ASSERT_TRUE(pasta.isValid());
        for (const char* sql : {
                 "INSERT INTO MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (1, 'LOGOTIPO')",
                 "INSERT INTO MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (2, 'SELOS')",
                 "INSERT INTO MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (3, 'VAZIO')",
                 "INSERT INTO MIRVO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
                 "VALUES (11, 1, 'LOGO.GRF', '~DGR:LOGO.GRF,00002,001,FF00')",
                 "INSERT INTO MIRVO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
                 "VALUES (21, 2, 'SIF.GRF', '~DGR:SIF.GRF,00002,001,0FF0')",
                 "INSERT INTO MIRVO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
                 "VALUES (22, 2, 'SIFMI.GRF', '~DGR:SIFMI.GRF,00002,001,F0F0')",
             })
            plant->run(QLatin1String(sql));
        portas.setPort(QStringLiteral("LPT1"), pasta.filePath(QStringLiteral("lpt1.prn")));
        portas.setPort(QStringLiteral("ZEBRA"), impressora.target());
        arquivoPorta = pasta.filePath(QStringLiteral("PORT.INI"));
    }

    // Ticks the first packages in read order with the given marks and leaves the rest as read;
    // more marks than packages makes at() throw.
    std::vector<PacoteGrf> pacotesMarcados(std::initializer_list<int> marcas)
    {
        std::vector<PacoteGrf> pacotes = lePacotesGrf(plant->connection());
        size_t i = 0;
        for (int m : marcas)
            pacotes.at(i++).selecionado = m;
        return pacotes;
    }
    int logs()
    {
        return plant->scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PCP.ARQUIVOS_GRF_IMPRESSAO")).toInt();
    }
    // Formats each file as "name ticked status" with the status trimmed, so a blank status leaves
    // a trailing space, as in "SIF.GRF 1 ".
    static QStringList status(const std::vector<ArquivoGrf>& arquivos)
    {
        QStringList s;
        for (const ArquivoGrf& a : arquivos)
            s << QStringLiteral("%1 %2 %3").arg(a.nome).arg(a.selecionado).arg(a.status.trimmed());
        return s;
    }

    std::unique_ptr<LabelPlant> plant;
    QTemporaryDir pasta;
    LoopbackPrinter impressora;
    PrinterPortMap portas;
    QString arquivoPorta;
    ScriptedOperatorInteraction operador;
};

TEST_P(UploadGrf, PackagesOfTheLayoutsInUseStartTicked)
{
    // Layout 7 is linked to package 2 only, so only SELOS, the second package in read order, may
    // start ticked.
    plant->run(
        QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, NOVO_LAYOUT, ATIVO) "
                       "VALUES (7, 'ETIQUETA', 'SELECT 1 FROM DUAL', 0, 1)"));
    plant->run(
        QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (7, 2)"));
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 7)"));

    std::vector<PacoteGrf> pacotes = lePacotesGrf(plant->connection());
    ASSERT_EQ(pacotes.size(), 3u);
    EXPECT_EQ(pacotes[1].descricao, QStringLiteral("SELOS"));
    PreSelecionaPacotes(pacotes, lePacotesDosLayouts(plant->connection()));
    EXPECT_EQ(pacotes[0].selecionado, 0);
    EXPECT_EQ(pacotes[1].selecionado, 1);
    EXPECT_EQ(pacotes[2].selecionado, 0);
    const std::vector<LayoutGrf> layouts = leLayoutsGrf(plant->connection());
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].id.toInt(), 7);
    EXPECT_EQ(layouts[0].descricao, QStringLiteral("ETIQUETA"));
}

TEST_P(UploadGrf, FilesNeedAPortFileAndAPackageWithFiles)
{
    // A stale row under key 1 shows that the key is emptied even when the call gives up.
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 3)"));

    // No port file yet: key 1 is only emptied.
    EXPECT_EQ(EscolheArquivosGrf(plant->connection(), operador, pacotesMarcados({1, 1, 1}), arquivoPorta),
              std::nullopt);
    ASSERT_EQ(operador.shown().size(), 1u);
    EXPECT_EQ(operador.shown()[0].text, QStringLiteral("A porta de impressão não foi selecionada!"));
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(plant->scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 1")).toInt(),
              0);

    gravaPortaImpressao(arquivoPorta, QStringLiteral("LPT1"));
    operador.clear();
    // Only package 3 is ticked, and it holds no file, so the call warns instead of failing.
    EXPECT_EQ(EscolheArquivosGrf(plant->connection(), operador, pacotesMarcados({0, 0, 1}), arquivoPorta),
              std::nullopt);
    ASSERT_EQ(operador.shown().size(), 1u);
    EXPECT_EQ(operador.shown()[0].text,
              QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Warning);

    // Ticking packages 1 and 2 refills key 1 with those two ids and yields all three files, each
    // ticked. Each status is blank text 254 characters long, which status() trims away.
    const auto escolhidos =
        EscolheArquivosGrf(plant->connection(), operador, pacotesMarcados({1, 1, 0}), arquivoPorta);
    ASSERT_TRUE(escolhidos.has_value());
    EXPECT_EQ(escolhidos->porta, QStringLiteral("LPT1"));
    EXPECT_EQ(status(escolhidos->arquivos),
              (QStringList{QStringLiteral("LOGO.GRF 1 "), QStringLiteral("SIF.GRF 1 "),
                           QStringLiteral("SIFMI.GRF 1 ")}));
    EXPECT_EQ(escolhidos->arquivos[1].pacote, QStringLiteral("SELOS"));
    EXPECT_EQ(escolhidos->arquivos[1].status.size(), 254);
    EXPECT_EQ(plant->scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 1")).toInt(),
              2);
}

TEST_P(UploadGrf, TwoFilesToAFilePortAreSentAndLoggedOneByOne)
{
    // With the clock fixed, DATA_IMPRESSAO can be compared exactly.
    plant->connection().setFixedClock(QDateTime(QDate(2025, 12, 5), QTime(9, 15)));
    // Key 1 holds only package 2, so its two files are read.
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    std::vector<ArquivoGrf> arquivos = leArquivosGrf(plant->connection());
    ASSERT_EQ(arquivos.size(), 2u);
    QStringList memo{QStringLiteral("antes")};

    // The return value is the number of failed files. The memo is replaced, so "antes" does not
    // survive the send.
    EXPECT_EQ(EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("LPT1"), arquivos, memo),
              0);

    // Each file opens the port anew: the file port keeps the last one, unchanged and without a line end.
    EXPECT_EQ(readAll(pasta.filePath(QStringLiteral("lpt1.prn"))),
              QByteArray("~DGR:SIFMI.GRF,00002,001,F0F0"));
    EXPECT_EQ(memo, (QStringList{QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!"),
                                 QStringLiteral("SUCESSO: Arquivo SIFMI.GRF OK!")}));
    // A sent file is unticked and marked as sent, so a later send skips it.
    EXPECT_EQ(status(arquivos), (QStringList{QStringLiteral("SIF.GRF 0 Enviado com sucesso!"),
                                             QStringLiteral("SIFMI.GRF 0 Enviado com sucesso!")}));
    ASSERT_EQ(operador.shown().size(), 1u);
    EXPECT_EQ(operador.shown()[0].text, QStringLiteral("Procedimento de Envio concluído!"));
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Information);
    // Each log row is written in its own unit, which must not leave a transaction open behind it.
    EXPECT_FALSE(plant->connection().inTransaction());

    EXPECT_EQ(logs(), 2);
    // Column 7 is the log row's own id, so rows come back in the order the files were sent.
    mirvo::db::SqlStatement log(
        plant->connection(),
        QStringLiteral("SELECT ID_ARQUIVOS_GRF, DESCRICAO_PACOTE, NOME_ARQUIVO, DATA_IMPRESSAO, "
                       "ESTACAO_TRABALHO, PORTA_IMPRESSAO, ID_ARQUIVOS_GRF_IMPRESSAO "
                       "FROM MIRVO_PCP.ARQUIVOS_GRF_IMPRESSAO ORDER BY 7"));
    log.execute();
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 21);
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("SELOS"));
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("SIF.GRF"));
    EXPECT_EQ(log.value(3).toDateTime(), QDateTime(QDate(2025, 12, 5), QTime(9, 15)));
    EXPECT_EQ(log.value(4).toString(), mirvo::host::NomeEstacao());
    EXPECT_EQ(log.value(5).toString(), QStringLiteral("LPT1"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("SIFMI.GRF"));
    EXPECT_GT(log.value(6).toLongLong(), 0);
}

TEST_P(UploadGrf, GenericPortFailsEveryFileWithABoxEach)
{
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    std::vector<ArquivoGrf> arquivos = leArquivosGrf(plant->connection());
    QStringList memo;

    // GENERIC is refused for every file: one error box each, then a final warning. The files stay
    // ticked, marked "Falhou", and no log row is written.
    EXPECT_EQ(
        EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("GENERIC"), arquivos, memo),
        2);

    EXPECT_EQ(
        operador.texts(),
        (QStringList{QStringLiteral("Porta inválida! (GENERIC)"), QStringLiteral("Porta inválida! (GENERIC)"),
                     QStringLiteral("Procedimento de Envio concluído com falhas, verifique e "
                                    "tente novamente!")}));
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(operador.shown()[2].kind, MessageKind::Warning);
    EXPECT_EQ(memo, (QStringList{QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo SIF.GRF"),
                                 QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo SIFMI.GRF")}));
    EXPECT_EQ(status(arquivos),
              (QStringList{QStringLiteral("SIF.GRF 1 Falhou"), QStringLiteral("SIFMI.GRF 1 Falhou")}));
    EXPECT_EQ(logs(), 0);
}

TEST_P(UploadGrf, ResendGoesOnlyToTheRowsStillTicked)
{
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    std::vector<ArquivoGrf> arquivos = leArquivosGrf(plant->connection());
    ASSERT_EQ(arquivos.size(), 3u);
    QStringList memo;

    // The printer is off: nothing gets through.
    portas.setPort(QStringLiteral("DESLIGADA"),
                   QStringLiteral("127.0.0.1:%1").arg(mirvo::test::closedLoopbackPort()));
    // The middle file is unticked, so it is skipped and keeps a blank status.
    arquivos[1].selecionado = 0;
    EXPECT_EQ(
        EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("DESLIGADA"), arquivos, memo),
        2);
    // A closed printer port is reported as "Acesso Negado". Failed files stay ticked, which is
    // what lets the next send retry them.
    EXPECT_EQ(memo, (QStringList{QStringLiteral("FALHA: Acesso Negado. Arquivo LOGO.GRF"),
                                 QStringLiteral("FALHA: Acesso Negado. Arquivo SIFMI.GRF")}));
    EXPECT_EQ(status(arquivos),
              (QStringList{QStringLiteral("LOGO.GRF 1 Falhou"), QStringLiteral("SIF.GRF 0 "),
                           QStringLiteral("SIFMI.GRF 1 Falhou")}));
    EXPECT_EQ(logs(), 0);

    // The same rows again, to the network printer.
    operador.clear();
    // Only the two rows still ticked go to ZEBRA. No third connection arrives within 50, and each
    // sent file is logged.
    EXPECT_EQ(
        EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("ZEBRA"), arquivos, memo), 0);
    EXPECT_EQ(impressora.receiveJob(), QByteArray("~DGR:LOGO.GRF,00002,001,FF00"));
    EXPECT_EQ(impressora.receiveJob(), QByteArray("~DGR:SIFMI.GRF,00002,001,F0F0"));
    EXPECT_FALSE(impressora.hasPendingConnection(50));
    EXPECT_EQ(logs(), 2);
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("Procedimento de Envio concluído!")});

    // Nothing ticked any more.
    operador.clear();
    // Every file was unticked by the successful send, so the call only warns.
    EXPECT_EQ(
        EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("ZEBRA"), arquivos, memo), 0);
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("É Necessário selecionar ao menos um arquivo!")});
    // The memo is cleared at the start of every send, even one that sends nothing.
    EXPECT_TRUE(memo.isEmpty());
}

TEST_P(UploadGrf, ALogRowNeverCommitsTheCallersPendingWork)
{
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
    std::vector<ArquivoGrf> arquivos = leArquivosGrf(plant->connection());
    QStringList memo;
    {
        // The guard opens a transaction that is still pending when the send runs.
        mirvo::db::TransactionGuard pendente(plant->connection());
        plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 5)"));
        // The print to LPT1 itself succeeds, but its log row is refused while a transaction is
        // open, so the file counts as one failure.
        EXPECT_EQ(
            EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("LPT1"), arquivos, memo),
            1);
        EXPECT_TRUE(plant->connection().inTransaction());
    }
    EXPECT_EQ(memo.value(1),
              QStringLiteral("FALHA: O registro do envio não pode ser gravado com uma transação em "
                             "aberto.. Arquivo LOGO.GRF"));
    // The pending key-5 row is gone after the guard's scope ends without a commit, so the send
    // committed none of the caller's work.
    EXPECT_EQ(plant->scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 5")).toInt(),
              0);
    EXPECT_EQ(logs(), 0);
}

TEST_P(UploadGrf, EachFileIsReportedWithItsLinesBeforeTheNextGoes)
{
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
    plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    std::vector<ArquivoGrf> arquivos = leArquivosGrf(plant->connection());
    ASSERT_EQ(arquivos.size(), 3u);
    arquivos[1].selecionado = 0;
    QStringList memo;
    QStringList avisos;
    // The callback gets the index of each file sent and that file's memo lines. It records them
    // with the statuses at that moment and the number of boxes shown so far.
    const auto enviado = [&](size_t indice, const QStringList& linhas) {
        avisos << QString::number(indice) + QLatin1Char(' ') + linhas.join(QLatin1Char('|')) +
                      QLatin1Char(' ') + status(arquivos).join(QLatin1Char('|')) + QLatin1Char(' ') +
                      QString::number(operador.shown().size());
    };

    // Printed but not logged: the file's two lines come together.
    {
        mirvo::db::TransactionGuard pendente(plant->connection());
        EXPECT_EQ(EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("LPT1"), arquivos,
                                   memo, enviado),
                  2);
    }
    const QString falhaLog = QStringLiteral("FALHA: O registro do envio não pode ser gravado com uma "
                                            "transação em aberto.. Arquivo ");
    // Each file is reported after its status is set and before the next file goes. LOGO is already
    // unticked, since it was printed, and marked "Falhou", since its log was refused, while SIFMI
    // is still ticked with a blank status. The trailing 0 shows the callbacks run before the final
    // box.
    EXPECT_EQ(
        avisos,
        (QStringList{QStringLiteral("0 SUCESSO: Arquivo LOGO.GRF OK!|") + falhaLog +
                         QStringLiteral("LOGO.GRF LOGO.GRF 0 Falhou|SIF.GRF 0 |SIFMI.GRF 1  0"),
                     QStringLiteral("2 SUCESSO: Arquivo SIFMI.GRF OK!|") + falhaLog +
                         QStringLiteral("SIFMI.GRF LOGO.GRF 0 Falhou|SIF.GRF 0 |SIFMI.GRF 0 Falhou 0")}));
    // Two lines for each of the two sent files.
    EXPECT_EQ(memo.size(), 4);

    // A closed printer: one line a file, each before the final box.
    avisos.clear();
    operador.clear();
    arquivos[0].selecionado = 1;
    portas.setPort(QStringLiteral("DESLIGADA"),
                   QStringLiteral("127.0.0.1:%1").arg(mirvo::test::closedLoopbackPort()));
    // SIFMI was unticked by its print, so only the re-ticked LOGO is sent. That gives one callback
    // with one failure line, and the single final box after it.
    EXPECT_EQ(EnviaArquivosGrf(plant->connection(), portas, operador, QStringLiteral("DESLIGADA"), arquivos,
                               memo, enviado),
              1);
    EXPECT_EQ(
        avisos,
        QStringList{QStringLiteral(
            "0 FALHA: Acesso Negado. Arquivo LOGO.GRF LOGO.GRF 1 Falhou|SIF.GRF 0 |SIFMI.GRF 0 Falhou 0")});
    EXPECT_EQ(operador.shown().size(), 1u);
}

// Runs the badge checks against a fresh LabelPlant for the engine. Rows 1, 3 and 4 get "/15"
// appended to their badge and are marked classified, and any classified row without a
// classification date gets the database's current date.
class SegundaViaCracha : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        plant = std::make_unique<LabelPlant>(GetParam());
        plant->run(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CRACHA = CRACHA || '/15', CLASSIFICADO = 1 "
                           "WHERE ID_REGISTRO_ABATE IN (1, 3, 4)"));
        plant->run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET DATA_CLASSIFICACAO = SYSDATE "
                                  "WHERE DATA_CLASSIFICACAO IS NULL AND CLASSIFICADO = 1"));
    }
    std::unique_ptr<LabelPlant> plant;
};

TEST_P(SegundaViaCracha, FindsTheClassifiedCarcassByPrefixAndChecksTheDate)
{
    using R = CrachaSegundaVia::Resultado;
    struct Caso
    {
        std::string nome;
        QString texto;
        QString form;
        R resultado;
        QString cracha;
        QString banda;
        QString data;
    };
    const QString estacao = QStringLiteral("F_ClassificacaoFinal");
    // Blanks around the text are trimmed. The first four characters select the badge by prefix,
    // the next eight are a ddmmyyyy date, and the last is the band. The band is returned only in
    // the valid case. A bare badge number in the classification window gives the date text "//",
    // which is invalid. 0102 finds no classified carcass, and any other form skips the date check.
    const std::vector<Caso> casos{
        {"whole badge", QStringLiteral(" 010105122025A "), estacao, R::Valido, "0101/15", "A", "05/12/2025"},
        {"only the badge number", QStringLiteral("0101"), estacao, R::DataInvalida, "0101/15", "", "//"},
        {"another day", QStringLiteral("010106122025B"), estacao, R::DataDiferente, "0101/15", "",
         "06/12/2025"},
        {"impossible date", QStringLiteral("010131022025B"), estacao, R::DataInvalida, "0101/15", "",
         "31/02/2025"},
        {"not classified", QStringLiteral("010205122025A"), estacao, R::NaoEncontrado, "", "", ""},
        {"another window checks no date", QStringLiteral("0101"), QStringLiteral("F_Outra"), R::Valido,
         "0101/15", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const CrachaSegundaVia r =
            ValidaCrachaSegundaVia(plant->connection(), c.texto, LabelPlant::dataAbate(), c.form);
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_EQ(r.cracha, c.cracha);
        EXPECT_EQ(r.banda, c.banda);
        EXPECT_EQ(r.dataTexto, c.data);
    }
}

} // namespace

// Registers the UploadGrf tests once for each database engine.
MIRVO_INSTANTIATE_FOR_ENGINES(UploadGrf);
// Registers the SegundaViaCracha tests once for each database engine.
MIRVO_INSTANTIATE_FOR_ENGINES(SegundaViaCracha);
