/*
 * Stores the service's answer for one weighed carcass side. The answer's "msg" object is read, and
 * its texts are turned into a date, a side number and three weights. The row for that carcass and
 * side is then replaced in one transaction on the log database. All reading and converting happens
 * before the database is touched, so a malformed answer throws without starting a transaction.
 * FormataDataAbate converts the service's year-first date into the day-first text that QDate
 * parses.
 */
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "integration/BancoIntegracao.h"
#include "integration/LeitorJSON.h"
#include "integration/TFMXVandorix.h"

namespace mirvo::integration {

namespace {

// The answer's "msg": an object, or a text holding one.
LeitorJSON::Json objetoInterno(const QString& answer)
{
    // Throws the reader's Error when the whole answer is not a JSON object.
    const LeitorJSON::Json resposta = LeitorJSON::objeto(answer);
    const LeitorJSON::Json* msg = LeitorJSON::procura(resposta, QStringLiteral("msg"));
    if (!msg)
        throw Error(QStringLiteral("Membro \"msg\" não encontrado na resposta."));
    if (msg->is_object())
        return *msg;
    // A string "msg" is parsed a second time as a JSON object; any other non-object value ends in
    // the reader's Error.
    return LeitorJSON::objeto(LeitorJSON::texto(*msg));
}

// The service sends its weights as texts; a text that is not a number fails the attempt as the database
// would.
QVariant peso(const QString& texto)
{
    bool ok = false;
    // A copy is edited so the original text stays intact for the error message; "245,5" with
    // blanks around it becomes 245.5.
    const double valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok)
        throw db::DatabaseError(QStringLiteral("'%1' não é um número válido").arg(texto));
    return valor;
}

} // namespace

QString FormataDataAbate(const QString& dtAbate)
{
    // Takes the part before 'T' and slices it by fixed positions, so "YYYY-MM-DDThh:mm:ss" becomes
    // "DD/MM/YYYY". Any other shape gives text that the date check in GravaCarcacaPesagem rejects.
    const QString data = dtAbate.section(QLatin1Char('T'), 0, 0).replace(QLatin1Char('-'), QLatin1Char('/'));
    return data.mid(8, 2) + QLatin1Char('/') + data.mid(5, 2) + QLatin1Char('/') + data.mid(0, 4);
}

void TFMXVandorix::GravaCarcacaPesagem(const QString& answer, qint64 idCarcacaPesagem)
{
    // Without a log database name the answer is not even parsed.
    if (FDataBaseNameLog.isEmpty())
        return;
    const LeitorJSON::Json interno = objetoInterno(answer);
    // Each required member is looked up without regard to letter case; a missing one throws the
    // reader's Error.
    const auto membro = [&](const char* nome) { return LeitorJSON::texto(interno, QLatin1String(nome)); };
    const QString dataAbate = FormataDataAbate(membro("dt_abate"));
    const QString codigoBarra = membro("cod_barra");
    const QString sequencial = membro("nr_sequencial");
    const QString lote = membro("nr_lote_abate");
    const QString tipoSelo = membro("tipo_selo");
    const QString pesoVivo = membro("pesoVivo");
    // Only pesoCarcaca may be absent, and it then counts as weight 0.
    const LeitorJSON::Json* carcaca = LeitorJSON::procura(interno, QStringLiteral("pesoCarcaca"));
    const QString pesoCarcaca = carcaca ? LeitorJSON::texto(*carcaca) : QStringLiteral("0");
    const QString pesoPagadoria = membro("pesoPagadoria");
    bool ladoOk = false;
    // nr_lado must be an integer; it keys both the delete and the insert.
    const int lado = membro("nr_lado").trimmed().toInt(&ladoOk);
    if (!ladoOk)
        throw db::DatabaseError(QStringLiteral("'%1' não é um número válido").arg(membro("nr_lado")));
    const QDate data = QDate::fromString(dataAbate, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        throw db::DatabaseError(QStringLiteral("'%1' não é uma data válida").arg(dataAbate));

    // The commit comes only after both statements have run, so the delete and the insert are kept
    // together.
    BancoIntegracao(FDataBaseNameLog).use([&](db::Connection& conexao) {
        db::TransactionGuard transacao(conexao);
        // A side asked for again keeps the service's latest answer.
        db::SqlStatement apaga(conexao, QStringLiteral("DELETE FROM MIRVO_PEC.CARCACA_PESAGEM_VANDORIX WHERE "
                                                       "ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM AND "
                                                       "NUMERO_LADO = :NUMERO_LADO"));
        apaga.setParameter(QStringLiteral("ID_CARCACA_PESAGEM"), idCarcacaPesagem);
        apaga.setParameter(QStringLiteral("NUMERO_LADO"), lado);
        apaga.execute();
        db::SqlStatement insere(
            conexao,
            QStringLiteral("INSERT INTO MIRVO_PEC.CARCACA_PESAGEM_VANDORIX(ID_CARCACA_PESAGEM, CODIGO_BARRA, "
                           "DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO,PESO_VIVO, PESO_CARCACA, "
                           "PESO_PAGADORIA, NUMERO_LADO) VALUES (:ID_CARCACA_PESAGEM, :CODIGO_BARRA, "
                           ":DATA_ABATE, :SEQUENCIAL, :NUMERO_LOTE_ABATE, :TIPO_SELO,:PESO_VIVO, "
                           ":PESO_CARCACA, :PESO_PAGADORIA, :NUMERO_LADO)"));
        insere.setParameter(QStringLiteral("ID_CARCACA_PESAGEM"), idCarcacaPesagem);
        insere.setParameter(QStringLiteral("CODIGO_BARRA"), codigoBarra);
        // The date is stored at midnight.
        insere.setParameter(QStringLiteral("DATA_ABATE"), QDateTime(data, QTime(0, 0)));
        insere.setParameter(QStringLiteral("SEQUENCIAL"), sequencial);
        insere.setParameter(QStringLiteral("NUMERO_LOTE_ABATE"), lote);
        insere.setParameter(QStringLiteral("TIPO_SELO"), tipoSelo);
        // A weight that is not a number throws here, after the delete has run but before the
        // commit is reached.
        insere.setParameter(QStringLiteral("PESO_VIVO"), peso(pesoVivo));
        insere.setParameter(QStringLiteral("PESO_CARCACA"), peso(pesoCarcaca));
        insere.setParameter(QStringLiteral("PESO_PAGADORIA"), peso(pesoPagadoria));
        insere.setParameter(QStringLiteral("NUMERO_LADO"), lado);
        insere.execute();
        transacao.commit();
    });
}

} // namespace mirvo::integration
