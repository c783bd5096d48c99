// The database going away or locked around a save: the operator is told, nothing is half-written, and the
// station works again at the next save. PostgreSQL runs on a server of this program's own, restarted and
// stopped under the station; SQLite is locked by a second writer.
#include "EstacaoEmFalha.h"

#include "database/Errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <memory>

using mirvo::station::DesfechoGravacao;
using mirvo::test::TestEngine;
using mirvo::test::falhas::EstacaoEmFalha;

namespace {

// A throw-away PostgreSQL server for this program only (the suite's shared one is never restarted).
class ServidorProprio
{
public:
    bool inicia()
    {
        const QStringList versoes = QDir(QStringLiteral("/usr/lib/postgresql"))
                                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (versoes.isEmpty() || !pasta_.isValid())
            return false;
        bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versoes.last());
        const QString url = roda(QStringLiteral(MIRVO_SOURCE_DIR "/scripts/pg-test-server.sh"),
                                 {QStringLiteral("start"), pasta_.path()})
                                .trimmed();
        if (!url.startsWith(QLatin1String("postgresql://")))
            return false;
        porta_ = QUrl(url).port();
        if (qEnvironmentVariableIsEmpty("MIRVO_TEST_PG_PASSWORD"))
            qputenv("MIRVO_TEST_PG_PASSWORD", "mirvo-test");
        qputenv("MIRVO_TEST_PG_URL", url.toUtf8());
        return true;
    }
    void encerra()
    {
        roda(QStringLiteral(MIRVO_SOURCE_DIR "/scripts/pg-test-server.sh"),
             {QStringLiteral("stop"), pasta_.path()});
    }
    void reinicia() { pgCtl({QStringLiteral("restart"), QStringLiteral("-m"), QStringLiteral("fast")}); }
    void para() { pgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("fast")}); }
    void volta()
    {
        pgCtl({QStringLiteral("start"), QStringLiteral("-o"),
               QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                   .arg(porta_)
                   .arg(pasta_.path())});
    }
    int porta() const { return porta_; }

private:
    void pgCtl(QStringList argumentos)
    {
        argumentos << QStringLiteral("-D") << pasta_.filePath(QStringLiteral("data")) << QStringLiteral("-w")
                   << QStringLiteral("-l") << pasta_.filePath(QStringLiteral("server.log"));
        argumentos.prepend(bin_ + QStringLiteral("pg_ctl"));
        roda(QStringLiteral("runuser"),
             QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                 argumentos);
    }
    QString roda(const QString& programa, const QStringList& argumentos)
    {
        QProcess p;
        p.start(programa, argumentos);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            ADD_FAILURE() << programa.toStdString() << " " << argumentos.join(QLatin1Char(' ')).toStdString()
                          << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir pasta_;
    QString bin_;
    int porta_ = 0;
};

std::unique_ptr<ServidorProprio> servidor;

class QuedaDoBanco : public EstacaoEmFalha
{
protected:
    static void SetUpTestSuite()
    {
        servidor = std::make_unique<ServidorProprio>();
        if (!servidor->inicia())
            servidor.reset();
    }
    static void TearDownTestSuite()
    {
        if (servidor)
            servidor->encerra();
        servidor.reset();
    }
    void SetUp() override
    {
        if (!servidor)
            GTEST_SKIP() << "no PostgreSQL server could be started here";
        EstacaoEmFalha::SetUp();
    }

    int classificados()
    {
        return escalar(
                   QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                  "AND (CLASSIFICADO = 1 OR CLASSIFICADO_BANDA_B = 1)"))
            .toInt();
    }
    // Saves a badge of today's sequence for band A and checks it was saved and printed with no word to
    // the operator.
    void salvaSemAviso(int sequencia)
    {
        operador().clear();
        const QString cracha =
            QStringLiteral("%1").arg(sequencia, 4, 10, QLatin1Char('0')) + QStringLiteral("05122025A");
        EXPECT_EQ(grava(cracha), DesfechoGravacao::Gravado) << cracha.toStdString();
        EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(coluna(sequencia, QStringLiteral("CLASSIFICADO")).toInt(), 1);
        EXPECT_EQ(impressao(sequencia), QStringLiteral("IMPRIMIU=1;SEGUNDA_VIA=0"));
    }
};

TEST_P(QuedaDoBanco, ServerRestartedBeforeDuringAndAfterTheCommit)
{
    // Before: the server restarts between two saves; the next save opens a new session by itself.
    salvaSemAviso(15);
    servidor->reinicia();
    salvaSemAviso(16);
    EXPECT_EQ(classificados(), 2);

    // During: the session dies while the commit runs (a deferred trigger ends its own backend once). The
    // operator reads the lost connection, nothing of the save is kept, and the next save goes through.
    conexao().execute(QStringLiteral("CREATE SEQUENCE mirvo_pec.teste_queda"));
    conexao().execute(QStringLiteral(
        "CREATE FUNCTION mirvo_pec.teste_queda() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
        "IF nextval('mirvo_pec.teste_queda') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END "
        "IF; "
        "RETURN NULL; END $f$"));
    conexao().execute(QStringLiteral(
        "CREATE CONSTRAINT TRIGGER teste_queda AFTER UPDATE ON mirvo_pec.registro_abate "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION mirvo_pec.teste_queda()"));
    operador().clear();
    EXPECT_EQ(grava(QStringLiteral("001705122025A")), DesfechoGravacao::Desfeito);
    EXPECT_EQ(
        textos(),
        QStringList{QStringLiteral(
            "Não foi possível confirmar a transação: FATAL:  terminating connection due to administrator "
            "command\nCONTEXT:  SQL statement \"SELECT pg_terminate_backend(pg_backend_pid())\"\nPL/pgSQL "
            "function mirvo_pec.teste_queda() line 1 at PERFORM\nserver closed the connection "
            "unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or while "
            "processing the request.\n()")});
    EXPECT_EQ(coluna(17, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    EXPECT_EQ(impressao(17), QStringLiteral("IMPRIMIU=0;SEGUNDA_VIA=0"));
    EXPECT_EQ(classificados(), 2);
    salvaSemAviso(17);

    // After: the server restarts between the commit and the labels; the labels open a new session.
    const auto etiquetas = impressora;
    impressora = [etiquetas](const mirvo::station::EtiquetaGravada& etiqueta) {
        servidor->reinicia();
        return etiquetas(etiqueta);
    };
    salvaSemAviso(18);
    impressora = etiquetas;

    // Down: a save while the server is stopped tells the operator and writes nothing; once the server is
    // back the next save opens a new session.
    servidor->para();
    operador().clear();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(grava(QStringLiteral("001905122025A")), DesfechoGravacao::Nenhum);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(6));
    EXPECT_EQ(textos(),
              QStringList{QStringLiteral("Não foi possível conectar ao PostgreSQL em 127.0.0.1:%1/%2: "
                                         "connection to server at \"127.0.0.1\", port %1 failed: "
                                         "Connection refused\n\tIs the server running on that host "
                                         "and accepting TCP/IP connections?")
                              .arg(servidor->porta())
                              .arg(conexao().address().database)});
    servidor->volta();
    salvaSemAviso(19);
    EXPECT_EQ(classificados(), 5);
}

INSTANTIATE_TEST_SUITE_P(ServidorProprio, QuedaDoBanco, testing::Values(TestEngine::PostgreSQL),
                         [](const testing::TestParamInfo<TestEngine>&) { return std::string("Postgres"); });

// SQLite: a second writer holds the file's write lock past the busy time-out (shortened here from the
// station's lock wait, five seconds unless the connection text says otherwise).
class BancoTravado : public EstacaoEmFalha
{
};

TEST_P(BancoTravado, AnotherWriterHoldsTheLockPastTheBusyTimeOut)
{
    conexao().execute(QStringLiteral("PRAGMA busy_timeout = 300"));
    std::unique_ptr<mirvo::db::Connection> outro =
        std::make_unique<mirvo::db::Connection>(conexao().settings());
    outro->open();
    outro->beginTransaction();

    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Nenhum);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));
    EXPECT_EQ(textos(), QStringList{QStringLiteral(
                            "Outra estação está gravando neste momento; tente novamente (F9).")});
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
    EXPECT_FALSE(conexao().inTransaction());
    outro->rollback();
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    EXPECT_EQ(impressao(15), QStringLiteral("IMPRIMIU=0;SEGUNDA_VIA=0"));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1.prn"))));

    // The lock is gone: the same badge saves and prints.
    operador().clear();
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_EQ(impressao(15), QStringLiteral("IMPRIMIU=1;SEGUNDA_VIA=0"));
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("LPT1.prn"))));
}

INSTANTIATE_TEST_SUITE_P(SQLite, BancoTravado, testing::Values(TestEngine::SQLite), mirvo::test::engineName);

} // namespace
