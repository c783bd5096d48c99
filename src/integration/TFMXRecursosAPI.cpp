/*
 * Resolves resource addresses with one lookup statement whose text is fixed at construction from
 * the API name and id, while only the resource name is bound on each call. The statement and, in
 * name mode, its connection are created by statement() at the first lookup and reused for every
 * later one. Each named accessor just calls BuscaRecurso with its resource name.
 */
#include "integration/TFMXRecursosAPI.h"

#include "database/Errors.h"
#include "integration/BancoIntegracao.h"

namespace mirvo::integration {

namespace {

// Single quotes are doubled so the name stays one SQL literal: O'X becomes 'O''X'.
QString quoted(const QString& text)
{
    QString inner = text;
    return QLatin1Char('\'') + inner.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

QString TFMXRecursosAPI::lookupSql(const QString& ANomeAPI, int AIDAPI)
{
    const QString select = QStringLiteral(
        "SELECT R.ID_INTEGRACAO_RECURSO, A.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE "
        "FROM MIRVO_MAT.INTEGRACAO_RECURSO R "
        "INNER JOIN MIRVO_MAT.INTEGRACAO_API A ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
    const QString id = QString::number(AIDAPI);
    // For AIDAPI 0 the first branch reads "0 = 0" and matches by name, while the second seeks id
    // 0. For id 7 the first branch reads "7 = 0" and returns nothing, so only the row of id 7
    // counts.
    return select +
           QStringLiteral("WHERE UPPER(A.NOME) = UPPER(%1) AND R.NOME_RECURSO = :NOME_RECURSO AND %2 = 0 ")
               .arg(quoted(ANomeAPI), id) +
           QStringLiteral("UNION ALL ") + select +
           QStringLiteral("WHERE A.ID_INTEGRACAO_API = %1 AND R.NOME_RECURSO = :NOME_RECURSO").arg(id);
}

TFMXRecursosAPI::TFMXRecursosAPI(const QString& ADBNAME, const QString& ANomeAPI, int AIDAPI)
    : FDBNAME(ADBNAME), FNOMEAPI(ANomeAPI), FSql(lookupSql(ANomeAPI, AIDAPI))
{
}

TFMXRecursosAPI::TFMXRecursosAPI(db::Connection& ASQLConnection, const QString& ANomeAPI, int AIDAPI)
    : FSQLConnection(&ASQLConnection), FIsDBX(true), FNOMEAPI(ANomeAPI), FSql(lookupSql(ANomeAPI, AIDAPI))
{
}

TFMXRecursosAPI::~TFMXRecursosAPI()
{
    FBuscaRecurso.reset(); // before the connection it runs on
}

db::SqlStatement& TFMXRecursosAPI::statement()
{
    if (!FBuscaRecurso) {
        // The named connection is opened once and kept; connection mode uses the caller's pointer,
        // which must still be valid here.
        if (!FIsDBX && !FConexaoNomeada)
            FConexaoNomeada = BancosNomeados::abre(FDBNAME);
        FBuscaRecurso = std::make_unique<db::SqlStatement>(FIsDBX ? *FSQLConnection : *FConexaoNomeada, FSql);
        // The parameter type is set once, when the statement is built; each lookup only rebinds
        // the value.
        FBuscaRecurso->setParameterType(QStringLiteral("NOME_RECURSO"), db::FieldType::String);
    }
    return *FBuscaRecurso;
}

QString TFMXRecursosAPI::BuscaRecurso(const QString& nomeRecurso)
{
    db::SqlStatement& q = statement();
    QString address;
    // Closing first drops any result left from the previous lookup before the parameter is
    // rebound.
    q.close();
    try {
        q.setParameter(QStringLiteral("NOME_RECURSO"), nomeRecurso);
        q.execute();
        if (q.next()) {
            FULTIMOIDINTEGRACAO = q.value(0).toInt();
            address = q.value(3).toString().trimmed();
        } else {
            // The id changes on every lookup and is reset to 0 when no row matches; a row with a
            // blank address keeps its id yet still fails below.
            FULTIMOIDINTEGRACAO = 0;
        }
    } catch (...) {
        // The statement is closed on any failure so the next lookup starts clean, then the error
        // goes on to the caller.
        q.close();
        throw;
    }
    q.close();
    if (address.isEmpty())
        throw Error(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(nomeRecurso));
    return address;
}

QString TFMXRecursosAPI::EnviaCorrelacionamentoAbate()
{
    return BuscaRecurso(QStringLiteral("EnviaCorrelacionamentoAbate"));
}

QString TFMXRecursosAPI::EnviaClassificacaoAbate()
{
    return BuscaRecurso(QStringLiteral("EnviaClassificacaoAbate"));
}

QString TFMXRecursosAPI::SolicitaCodigoBarras()
{
    return BuscaRecurso(QStringLiteral("SolicitaCodigoBarras"));
}

QString TFMXRecursosAPI::AtualizaPesoResgate()
{
    return BuscaRecurso(QStringLiteral("AtualizaPesoResgate"));
}

QString TFMXRecursosAPI::EscalaAbate()
{
    return BuscaRecurso(QStringLiteral("EscalaAbate"));
}

QString TFMXRecursosAPI::CancelaPeso()
{
    return BuscaRecurso(QStringLiteral("CancelaPeso"));
}

QString TFMXRecursosAPI::CancelaPesoMorto()
{
    return BuscaRecurso(QStringLiteral("CancelaPesoMorto"));
}

QString TFMXRecursosAPI::AtualizaPeso()
{
    return BuscaRecurso(QStringLiteral("AtualizaPeso"));
}

QString TFMXRecursosAPI::ConsultaSequencialIA()
{
    // The resource is looked up as "ConsultaSequencial", not by this method's name.
    return BuscaRecurso(QStringLiteral("ConsultaSequencial"));
}

} // namespace mirvo::integration
