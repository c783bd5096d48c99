/*
 * Writes one integration log row for each exchange with the service. GravaLogIntegracao wraps
 * gravaLog so that no exception leaves it. gravaLog reads the answer, decides whether the call
 * succeeded, and picks the message and identifier. It then inserts the row through the server
 * routine, on the client's DBX connection or on the named log database.
 */
#include "integration/TFMXVandorix.h"

#include "database/ServerRoutines.h"
#include "integration/BancoIntegracao.h"
#include "integration/LeitorJSON.h"

#include <QDateTime>

namespace mirvo::integration {

namespace {

// The outcome of an answer without "success": the grading API says "code" true when it failed.
QString outcomeFlag(const LeitorJSON::Json& answer)
{
    // When "success" is present, its text is the flag, with empty meaning "false". When it is
    // absent, only a boolean "code" that is true gives "false".
    if (const LeitorJSON::Json* success = LeitorJSON::procura(answer, QStringLiteral("success"))) {
        const QString flag = LeitorJSON::texto(*success);
        return flag.isEmpty() ? QStringLiteral("false") : flag;
    }
    const LeitorJSON::Json* code = LeitorJSON::procura(answer, QStringLiteral("code"));
    return code && code->is_boolean() && code->get<bool>() ? QStringLiteral("false") : QStringLiteral("true");
}

} // namespace

void TFMXVandorix::GravaLogIntegracao(const QString& sent, const QString& received) noexcept
{
    try {
        gravaLog(sent, received);
    } catch (...) {
        // best effort: the call being logged goes on whatever happens here
    }
}

void TFMXVandorix::gravaLog(const QString& sent, const QString& received)
{
    // A blank answer produces no row.
    if (received.trimmed().isEmpty())
        return;
    const BancoIntegracao database =
        FIsDBX && FSQLConnection ? BancoIntegracao(*FSQLConnection) : BancoIntegracao(FDataBaseNameLog);

    db::IntegrationLogEntry entry;
    // With no resource object, both the resource id and the key are 0.
    const int resource = FRecursoAPI ? FRecursoAPI->ULTIMOIDINTEGRACAO() : 0;
    entry.idIntegracaoRecurso = resource;
    entry.chave = resource;
    entry.dataHora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss"));
    entry.jsonEnvio = sent;

    QString flag;
    LeitorJSON::Json answer;
    if (LeitorJSON::tentaObjeto(received, answer)) {
        entry.jsonRetorno = received;
        if (const LeitorJSON::Json* msg = LeitorJSON::procura(answer, QStringLiteral("msg")))
            entry.mensagemRetorno = LeitorJSON::texto(*msg);
        else if (database.isDBX())
            entry.mensagemRetorno = received;
        else
            entry.mensagemRetorno = LeitorJSON::texto(answer, QStringLiteral("error")); // none: no row
        flag = outcomeFlag(answer);
    } else {
        entry.mensagemRetorno = received;
        // An answer that is not an object is stored as the message, with a null JSON column, and
        // counts as a failure.
        entry.jsonRetorno = QVariant(QMetaType::fromType<QString>());
        flag = QStringLiteral("false");
    }
    const bool executed = flag != QStringLiteral("false");
    entry.situacao = executed ? QStringLiteral("Executada") : QString::fromUtf8("Falha na Execução");

    if (FIntegracao == TIntegracao::tiCodigoDeBarra) {
        // For barcode requests the identifier joins sequence, side and lot, and a success replaces
        // the message with a fixed text.
        entry.identificador = FSeqCodBarras + FBandaCodBarras + FLoteCodBarras;
        if (executed)
            entry.mensagemRetorno = QStringLiteral("Código Solicitado com Sucesso");
    } else {
        entry.identificador = FIdentificador;
    }

    database.use(
        [&](db::Connection& connection) { db::ServerRoutines(connection).inserirLogVandorix(entry); });
}

} // namespace mirvo::integration
