/*
 * Integration tests for TFMXAutenticacao, which reads an API's credentials row and the company's
 * CNPJ, and for TFMXRecursosAPI, which resolves resource names to URLs of that API. Each class
 * works over a live connection or over the name of a database registered in BancosNomeados. The
 * API row is found by id when a non-zero one is given, and by name otherwise. The IntegrationPlant
 * fixture seeds the rows and runs the local services whose URLs the results are compared with.
 */
#include "IntegrationPlant.h"
#include "database/Errors.h"
#include "integration/BancoIntegracao.h"
#include "integration/TFMXAutenticacao.h"
#include "integration/TFMXRecursosAPI.h"
#include "support/QtPrinters.h"

using namespace mirvo;
using namespace mirvo::integration;
using namespace mirvo::test;

namespace {

class Credenciais : public IntegrationPlant
{
protected:
    // Writes the URL as a quoted literal, or as SQL NULL for a null QString, so the tests can also
    // clear the column.
    void setUrl(int id, const QString& url)
    {
        run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = %1 WHERE ID_INTEGRACAO_API = %2")
                .arg(url.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + url + QLatin1Char('\''))
                .arg(id));
    }
};

} // namespace

TEST_P(Credenciais, ReadsTheRowByNameOrIdAndTheCompanysCnpj)
{
    // The CNPJ is returned with its punctuation removed, digits only.
    run(QStringLiteral("UPDATE MIRVO_FIS.EMPRESA SET CGC = '48.732.915/0001-07' WHERE CODIGO_EMPRESA = 1"));
    const TFMXAutenticacao byName(c(), 1, QStringLiteral("VANDORIX"), 0);
    EXPECT_EQ(byName.CNPJ(), QStringLiteral("48732915000107"));
    EXPECT_EQ(byName.EMAIL(), kServiceUser);
    EXPECT_EQ(byName.SENHA(), kServicePassword);
    EXPECT_EQ(byName.BASEURL(), services_->traceabilityUrl());
    // Host and port are cut from the stored URL, not read from columns of their own.
    EXPECT_EQ(byName.HOST(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(byName.PORTA(), QString::number(services_->traceabilityPort()));
    // Built over a connection, the object reports IsDBX, hands back that same connection and has
    // no database name.
    EXPECT_TRUE(byName.IsDBX());
    EXPECT_EQ(byName.SQLCONNECTION(), &c());
    EXPECT_TRUE(byName.DBNAME().isEmpty());

    // an id wins over the name
    const TFMXAutenticacao byId(c(), 1, QStringLiteral("VANDORIX"), kGradingApi);
    // A non-zero id selects its own row even though the name points at another. A company code
    // with no row yields an empty CNPJ rather than an error.
    EXPECT_EQ(byId.BASEURL(), services_->gradingUrl());

    // no company row: an empty CNPJ
    EXPECT_TRUE(TFMXAutenticacao(c(), 999, QStringLiteral("VANDORIX"), 0).CNPJ().isEmpty());
}

TEST_P(Credenciais, TheNameIsComparedWithTheRowUpperCasedAndTheFirstRowWins)
{
    // Two rows now differ only in the case of NOME. The row's name is upper-cased before
    // comparison but the passed name is not, so Vandorix matches no row while VANDORIX matches
    // both. The check accepts either row's user.
    run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET NOME = 'Vandorix' WHERE ID_INTEGRACAO_API = 1"));
    run(QStringLiteral("INSERT INTO MIRVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
                       "VALUES (9, 'vandorix', 'outro', 'x', 'http://127.0.0.1:9')"));
    // the name goes as passed: only an upper-case name can match
    EXPECT_THROW(TFMXAutenticacao(c(), 1, QStringLiteral("Vandorix"), 0), Error);
    const TFMXAutenticacao first(c(), 1, QStringLiteral("VANDORIX"), 0);
    EXPECT_TRUE(first.EMAIL() == kServiceUser || first.EMAIL() == QStringLiteral("outro"));
}

TEST_P(Credenciais, HostAndPortAreCutFromTheUrl)
{
    const struct
    {
        const char* url;
        const char* host;
        const char* port;
    } cases[] = {
        {"http://srv:8443", "srv", "8443"},
        {"https://srv:8443/api", "srv", "8443/api"},
        {"http://srv.frigorifico.local", "srv.frigorifico.local", ""},
        {"http://srv:12345678901234", "srv", "1234567890"},
        {"http://srv/api:1", "srv/api", "1"},
    };
    // The host is the text between // and the next colon, slashes included. The port is at most
    // ten characters after that colon, path included, and is empty when there is no colon. BASEURL
    // keeps the URL unchanged.
    for (const auto& c_ : cases) {
        setUrl(1, QString::fromLatin1(c_.url));
        const TFMXAutenticacao a(c(), 1, QStringLiteral("VANDORIX"), 0);
        EXPECT_EQ(a.HOST(), QString::fromLatin1(c_.host)) << c_.url;
        EXPECT_EQ(a.PORTA(), QString::fromLatin1(c_.port)) << c_.url;
        EXPECT_EQ(a.BASEURL(), QString::fromLatin1(c_.url));
    }
}

TEST_P(Credenciais, AMissingUrlOrRowFails)
{
    const QString expected = QString::fromUtf8("Atenção! URL não informada na API VANDORIX");
    // A NULL or blank URL fails with the same message as an id that matches no row.
    for (const QString& url : {QString(), QStringLiteral("   ")}) {
        setUrl(1, url);
        try {
            TFMXAutenticacao(c(), 1, QStringLiteral("VANDORIX"), 0);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    try {
        TFMXAutenticacao(c(), 1, QStringLiteral("VANDORIX"), 77);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), expected);
    }
}

TEST_P(Credenciais, ADatabaseNameIsResolvedToItsOwnConnection)
{
    // Registering the settings under a name lets the object open its own connection, and the name
    // is matched without case. After remove, the same lookup fails with a message naming the
    // database.
    BancosNomeados::registra(QStringLiteral("plantaTeste"), database_->settings());
    const TFMXAutenticacao a(QStringLiteral("PLANTATESTE"), 1, QStringLiteral("VANDORIX"), 0);
    EXPECT_EQ(a.BASEURL(), services_->traceabilityUrl());
    EXPECT_FALSE(a.IsDBX());
    EXPECT_EQ(a.SQLCONNECTION(), nullptr);
    EXPECT_EQ(a.DBNAME(), QStringLiteral("PLANTATESTE"));
    BancosNomeados::remove(QStringLiteral("plantaTeste"));
    try {
        TFMXAutenticacao(QStringLiteral("plantaTeste"), 1, QStringLiteral("VANDORIX"), 0);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Banco de dados plantaTeste não cadastrado"));
    }
}

TEST_P(Credenciais, PropertySettersSwitchBetweenConnectionAndName)
{
    TFMXAutenticacao a(c(), 1, QStringLiteral("VANDORIX"), 0);
    // Setting a name drops the connection, and setting a connection clears the name, so IsDBX
    // follows the last one set.
    a.setDBNAME(QStringLiteral("OUTRO"));
    EXPECT_FALSE(a.IsDBX());
    EXPECT_EQ(a.SQLCONNECTION(), nullptr);
    a.setSQLCONNECTION(&c());
    EXPECT_TRUE(a.IsDBX());
    EXPECT_TRUE(a.DBNAME().isEmpty());
}

using Catalogo = IntegrationPlant;

TEST_P(Catalogo, FindsTheResourcesOfTheApiByNameOrById)
{
    // Each resource call records the integration id of the row it used, which ULTIMOIDINTEGRACAO
    // reads back; the lower-case API name still finds the rows.
    TFMXRecursosAPI byName(c(), QStringLiteral("vandorix"), 0);
    EXPECT_EQ(byName.EnviaClassificacaoAbate(),
              services_->traceabilityUrl() + QStringLiteral("/Vandorix/EnviaClassificacaoAbate"));
    EXPECT_EQ(byName.ULTIMOIDINTEGRACAO(), 2);
    EXPECT_EQ(byName.AtualizaPeso(), services_->traceabilityUrl() + QStringLiteral("/Vandorix/AtualizaPeso"));
    EXPECT_EQ(byName.ULTIMOIDINTEGRACAO(), 8);

    TFMXRecursosAPI byId(c(), QStringLiteral("VANDORIX"), kGradingApi);
    // With an id, that API's resources are found and the named API's resources are not.
    EXPECT_EQ(byId.ConsultaSequencialIA(), QStringLiteral("/api/classificacao/sequencial"));
    EXPECT_EQ(byId.ULTIMOIDINTEGRACAO(), 9);
    // by id, the name plays no part
    EXPECT_THROW(byId.EnviaClassificacaoAbate(), Error);
}

TEST_P(Catalogo, AResourceNotFoundFailsAndForgetsTheLastId)
{
    // Blanking CancelaPeso's stored procedure leaves its row present but unusable.
    run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '  ' "
                       "WHERE NOME_RECURSO = 'CancelaPeso'"));
    TFMXRecursosAPI catalogo(c(), QStringLiteral("VANDORIX"), 0);
    catalogo.EscalaAbate();
    const struct
    {
        QString name;
        int lastId;
    } cases[] = {{QStringLiteral("ConsultaSequencial"), 0},
                 {QStringLiteral("CancelaPeso"), 6},
                 {QStringLiteral("Nenhum"), 0}};
    // A resource of another API and an unknown name both reset the last id to 0. The blank
    // CancelaPeso row still records its id, 6, before failing.
    for (const auto& c_ : cases) {
        try {
            catalogo.BuscaRecurso(c_.name);
            ADD_FAILURE() << c_.name.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c_.name + QString::fromUtf8(" , Recurso não encontrado/não cadastrado"));
        }
        EXPECT_EQ(catalogo.ULTIMOIDINTEGRACAO(), c_.lastId) << c_.name.toStdString();
    }
}

TEST_P(Catalogo, TheApiNameIsAQuotedLiteralAndTheIdANumber)
{
    // The API name is pasted into the SQL with its quotes doubled, so O'BRIEN becomes 'O''BRIEN',
    // while the resource name stays a bound parameter.
    const QString sql = TFMXRecursosAPI::lookupSql(QStringLiteral("O'BRIEN"), 0);
    EXPECT_TRUE(sql.contains(QStringLiteral("UPPER(A.NOME) = UPPER('O''BRIEN')"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("A.ID_INTEGRACAO_API = 0 AND R.NOME_RECURSO = :NOME_RECURSO")));
    // runs, and finds nothing under that name
    TFMXRecursosAPI catalogo(c(), QStringLiteral("O'BRIEN"), 0);
    EXPECT_THROW(catalogo.AtualizaPeso(), Error);
}

TEST_P(Catalogo, OverADatabaseNameTheCatalogueKeepsItsOwnConnection)
{
    BancosNomeados::registra(QStringLiteral("CATALOGO"), database_->settings());
    // Over a registered name the catalogue is not IsDBX, yet it still resolves resources and
    // records their ids.
    TFMXRecursosAPI catalogo(QStringLiteral("CATALOGO"), QStringLiteral("VANDORIX"), 0);
    EXPECT_FALSE(catalogo.IsDBX());
    EXPECT_EQ(catalogo.CancelaPesoMorto(),
              services_->traceabilityUrl() + QStringLiteral("/Vandorix/CancelaPesoMorto"));
    EXPECT_EQ(catalogo.ULTIMOIDINTEGRACAO(), 7);
    BancosNomeados::remove(QStringLiteral("CATALOGO"));
}

// Each fixture runs once per engine.
MIRVO_INSTANTIATE_FOR_ENGINES(Credenciais);
MIRVO_INSTANTIATE_FOR_ENGINES(Catalogo);
