/*
 * Loads one API's credentials and the company's CNPJ through carrega, which both constructors run
 * before storing their mode. By name, the database is opened only for that load; over a
 * connection, the connection is only borrowed. The setters later switch between name mode and
 * connection mode, each clearing the other mode's field, and neither reloads anything.
 */
#include "integration/TFMXAutenticacao.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "integration/BancoIntegracao.h"

namespace mirvo::integration {

TFMXAutenticacao::TFMXAutenticacao(const QString& ADBNAME, int ACodigoEmpresa, const QString& ANomeAPI,
                                   int AIDAPI)
{
    // The connection lives only for the lambda, so nothing stays open; a failure in carrega leaves
    // the constructor with that exception.
    BancoIntegracao(ADBNAME).use(
        [&](db::Connection& connection) { carrega(connection, ACodigoEmpresa, ANomeAPI, AIDAPI); });
    FDBNAME = ADBNAME;
}

TFMXAutenticacao::TFMXAutenticacao(db::Connection& ASQLConnection, int ACodigoEmpresa,
                                   const QString& ANomeAPI, int AIDAPI)
{
    carrega(ASQLConnection, ACodigoEmpresa, ANomeAPI, AIDAPI);
    // Only the pointer is kept, so the caller's connection must outlive any use of SQLCONNECTION.
    FSQLConnection = &ASQLConnection;
    FIsDBX = true;
}

void TFMXAutenticacao::setDBNAME(const QString& value)
{
    if (value == FDBNAME)
        return;
    FSQLConnection = nullptr;
    FIsDBX = false;
    FDBNAME = value;
}

void TFMXAutenticacao::setSQLCONNECTION(db::Connection* value)
{
    if (value == FSQLConnection)
        return;
    FSQLConnection = value;
    FIsDBX = true;
    FDBNAME.clear();
}

void TFMXAutenticacao::carrega(db::Connection& connection, int ACodigoEmpresa, const QString& ANomeAPI,
                               int AIDAPI)
{
    db::SqlStatement q(
        connection,
        QStringLiteral("SELECT CGC FROM MIRVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.setParameterType(QStringLiteral("CODIGO_EMPRESA"), db::FieldType::Integer);
    q.setParameter(QStringLiteral("CODIGO_EMPRESA"), ACodigoEmpresa);
    q.execute();
    // A missing company row gives an empty CNPJ rather than a failure; the punctuation is
    // stripped, so "12.345.678/0001-90" becomes "12345678000190".
    QString cnpj = q.next() ? q.value(0).toString() : QString();
    FCNPJ = cnpj.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    q.close();

    // With AIDAPI 0 the first branch matches by upper-case name and the id branch seeks id 0; with
    // any other id, ":ID_INTEGRACAO_API = 0" is false and only the row of that id is read. Only
    // the first row returned is used.
    q.setSql(
        QStringLiteral("SELECT USUARIO, SENHA, URL FROM MIRVO_MAT.INTEGRACAO_API WHERE Upper(NOME) = :NOME "
                       "AND :ID_INTEGRACAO_API = 0 UNION ALL SELECT USUARIO, SENHA, URL FROM "
                       "MIRVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
    q.setParameterType(QStringLiteral("NOME"), db::FieldType::String);
    q.setParameter(QStringLiteral("NOME"), ANomeAPI);
    q.setParameterType(QStringLiteral("ID_INTEGRACAO_API"), db::FieldType::Integer);
    q.setParameter(QStringLiteral("ID_INTEGRACAO_API"), AIDAPI);
    q.execute();
    QString url;
    if (q.next()) {
        FEMAIL = q.value(0).toString();
        FSENHA = q.value(1).toString();
        url = q.value(2).toString();
    }
    q.close();

    // A missing row and a blank URL fail alike; in the first case the e-mail and password stay
    // empty.
    if (url.trimmed().isEmpty())
        throw Error(QStringLiteral("Atenção! URL não informada na API VANDORIX"));

    const qsizetype slashes = url.indexOf(QStringLiteral("//"));
    const QString rest = slashes >= 0 ? url.mid(slashes + 2) : url;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        FPORTA = rest.mid(colon + 1, 10);
        FHOST = rest.left(colon);
    } else {
        FHOST = rest;
        FPORTA.clear();
    }
    FBASEURL = url;
}

} // namespace mirvo::integration
