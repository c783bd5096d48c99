/*
 * Sends slaughter-line records to the Vandorix web APIs and logs every attempt. Each public method
 * looks up its resource, turns the dataset's current record (or all of them) into a JSON payload,
 * and passes it to `tentativas`. `tentativas` fetches a token and sends the request, giving up
 * after three failures. The request's answer is read from `FMSGRetorno` after each
 * `EnviaRequisicao`, and every success or failure becomes a log row through `GravaLogIntegracao`.
 * The barcode request is the exception: it builds a GET query from the payload, sends it and
 * stores the answer for the record's weighing.
 */
#include "database/CachedDataSet.h"
#include "integration/CamposVandorix.h"
#include "integration/EscritorJSON.h"
#include "integration/LeitorJSON.h"
#include "integration/TFMXUtils.h"
#include "integration/TFMXVandorix.h"

namespace mirvo::integration {

namespace {

// Number of attempts per payload, shared by `tentativas` and the barcode loop.
constexpr int kTentativas = 3;

// Takes the `Error`'s own message when the exception is one, otherwise `what()` read as UTF-8.
QString mensagemDe(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// A member of the barcode payload in its plain text form: a string without quotes, a number in decimal,
// a missing date as null.
QString textoSimples(const LeitorJSON::Json& payload, const char* member)
{
    // A missing member and a JSON null both give the literal text "null", which then goes into the
    // query string unchanged, e.g. "in_dt_abate=null".
    const LeitorJSON::Json* value = LeitorJSON::procura(payload, QLatin1String(member));
    if (!value || value->is_null())
        return QStringLiteral("null");
    return LeitorJSON::texto(*value);
}

} // namespace

// Each attempt gets a fresh token, from the second transport for kinds where
// `usaSegundoTransporte` holds. Success logs the payload with the answer and returns true at once.
// A failure keeps its text in `FUltimaFalha` and logs it as error JSON. After three failures it
// returns false, unless `repassaTerceiraFalha` is set; then the third exception is rethrown to the
// caller.
bool TFMXVandorix::tentativas(TIntegracao kind, const QString& payload, bool repassaTerceiraFalha)
{
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        try {
            const QString token = usaSegundoTransporte(kind) ? AutenticacaoExceptionVandorixMETODO_IA()
                                                             : AutenticacaoExceptionVandorixMETODO();
            EnviaRequisicao(kind, token, payload);
            GravaLogIntegracao(payload, FMSGRetorno);
            return true;
        } catch (const std::exception& e) {
            FUltimaFalha = mensagemDe(e);
            GravaLogIntegracao(payload, MontaJSONErro(FUltimaFalha));
            // Only the last attempt may rethrow, so the first two failures are always retried.
            if (repassaTerceiraFalha && tentativa == kTentativas)
                throw;
        }
    }
    return false;
}

// Public form that never rethrows; all three failures end in false.
bool TFMXVandorix::EnviaComTentativas(TIntegracao kind, const QString& payload)
{
    return tentativas(kind, payload, false);
}

// The row of a payload that came out empty. The correlation writes its "success" as a text.
void TFMXVandorix::gravaFalhaGeracao(const char* operacao, bool sucessoTexto)
{
    // With `sucessoTexto` true the answer reads "success":"false" (quoted); otherwise it reads
    // "success":false.
    const QString nome = QLatin1String(operacao);
    GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em ") + nome,
                       QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em %1.\",\"success\":%2}")
                           .arg(nome, sucessoTexto ? QStringLiteral("\"false\"") : QStringLiteral("false")));
}

// Only this operation rethrows the third send failure, so its caller must expect an exception
// after three failed attempts.
bool TFMXVandorix::EnviaCorrelacionamentoAbateVandorixMETODO(db::CachedDataSet* ADataSet)
{
    QString payload;
    try {
        RecursoAPI().EnviaCorrelacionamentoAbate();
        setMetodoRequisicao("POST");
        payload = DataSetParaJSON(ADataSet, CamposCorrelacionamento());
    } catch (const std::exception& e) {
        GravaLogIntegracao(
            QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"),
            QStringLiteral("{\"msg\":\"%1\",\"success\":\"false\"}").arg(EscapaTextoJSON(mensagemDe(e))));
        return false;
    }
    if (payload.isEmpty()) {
        gravaFalhaGeracao("EnviaCorrelacionamentoAbateMETODO", true);
        return false;
    }
    return tentativas(TIntegracao::tiCorrelacionamento, payload, true);
}

bool TFMXVandorix::EnviaClassificaoAbateVandorixMETODO(db::CachedDataSet* ADataSet)
{
    // The resource and method are set before the null check, so they stay set even when nothing is
    // sent.
    RecursoAPI().EnviaClassificacaoAbate();
    setMetodoRequisicao("POST");
    if (!ADataSet) {
        gravaFalhaGeracao("EnviaClassificacaoAbateMETODO", false);
        return false;
    }
    // True when at least one record went through; records that fail all attempts are skipped and
    // the walk goes on.
    bool enviado = false;
    // An empty dataset would otherwise still run the loop body once, because the loop tests eof
    // only after a record has been sent.
    if (ADataSet->isEmpty())
        return false;
    // The current record is sent even when a move to the last one has already set the end mark.
    do {
        // The walk starts at the current record, not the first, so the caller decides where it
        // begins.
        const QString payload = DataSetParaJSON(ADataSet, CamposClassificacaoAbate());
        if (tentativas(TIntegracao::tiClassificacaoAbate, payload, false))
            enviado = true;
        ADataSet->next();
    } while (!ADataSet->eof());
    return enviado;
}

// Example: the members 12, 5 and 1 with no date give
// "in_dt_abate=null&in_nr_sequencial=12&in_nr_lote_abate=5&in_nr_lado=1". The members are joined
// as plain text with no escaping. The three label fields are set as a side effect, e.g.
// "Sequência: 12".
QString TFMXVandorix::MontaParametrosCodigoBarras(const QString& payload)
{
    const LeitorJSON::Json dados = LeitorJSON::objeto(payload);
    const QString data = textoSimples(dados, "in_dt_abate");
    const QString sequencia = textoSimples(dados, "in_nr_sequencial");
    const QString lote = textoSimples(dados, "in_nr_lote_abate");
    const QString lado = textoSimples(dados, "in_nr_lado");
    FSeqCodBarras = QStringLiteral("Sequência: ") + sequencia;
    FLoteCodBarras = QStringLiteral(" Lote: ") + lote;
    FBandaCodBarras = QStringLiteral(" Banda: ") + lado;
    return QStringLiteral("in_dt_abate=") + data + QStringLiteral("&in_nr_sequencial=") + sequencia +
           QStringLiteral("&in_nr_lote_abate=") + lote + QStringLiteral("&in_nr_lado=") + lado;
}

// Walks every record from the first. Each one gets up to three GET attempts; its answer is stored
// for the record's weighing id and logged. True when any record succeeded.
bool TFMXVandorix::SolicitaCodigoBarrasVandorixMETODO(db::CachedDataSet* ADataSet)
{
    if (!ADataSet)
        return false;
    bool resultado = false;
    QString enviado;
    QString consulta;
    ADataSet->first();
    try {
        while (!ADataSet->isEmpty() && !ADataSet->eof()) {
            const QString payload = DataSetParaJSON(ADataSet, CamposCodigoBarras());
            // A record whose payload comes out empty is logged and skipped; the walk still moves
            // on.
            if (payload.isEmpty()) {
                gravaFalhaGeracao("SolicitaCodigoBarrasMETODO", false);
                ADataSet->next();
                continue;
            }
            const qint64 pesagem = ADataSet->value(QStringLiteral("ID_CARCACA_PESAGEM")).toLongLong();
            for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
                // The texts to log name this record before anything can fail, the token included.
                enviado.clear();
                consulta.clear();
                try {
                    consulta = MontaParametrosCodigoBarras(payload);
                    const QString token = AutenticacaoExceptionVandorixMETODO();
                    setMetodoRequisicao("GET");
                    EnviaRequisicao(TIntegracao::tiCodigoDeBarra, token, consulta);
                    // From here on the answer is known, so a later failure (while storing it) logs
                    // the answer instead of the query.
                    enviado = FMSGRetorno;
                    GravaCarcacaPesagem(FMSGRetorno, pesagem);
                    // Rebuilt so the log row carries this record's query and labels, whatever
                    // storing the answer did in between.
                    consulta = MontaParametrosCodigoBarras(payload);
                    GravaLogIntegracao(consulta, FMSGRetorno);
                    resultado = true;
                    break;
                } catch (const std::exception& e) {
                    // When the answer never arrived, the query is logged instead; it stays empty
                    // when building the query itself failed.
                    if (enviado.isEmpty())
                        enviado = consulta;
                    GravaLogIntegracao(enviado, MontaJSONErro(mensagemDe(e)));
                }
            }
            ADataSet->next();
        }
    } catch (const std::exception& e) {
        GravaLogIntegracao(
            QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasVandorixMETODO\". "),
            MontaJSONErro(mensagemDe(e)));
    }
    return resultado;
}

// Sends only the record the dataset is positioned on; an empty payload is logged under `operacao`
// and nothing is sent.
bool TFMXVandorix::enviaRegistroAtual(db::CachedDataSet* ADataSet, const ListaMapeamento& campos,
                                      TIntegracao kind, const char* operacao)
{
    const QString payload = DataSetParaJSON(ADataSet, campos);
    if (payload.isEmpty()) {
        gravaFalhaGeracao(operacao, false);
        return false;
    }
    return tentativas(kind, payload, false);
}

bool TFMXVandorix::AtualizaPesoResgateVandorixMETODO(db::CachedDataSet* ADataSet)
{
    RecursoAPI().AtualizaPesoResgate();
    return enviaRegistroAtual(ADataSet, CamposPesoResgate(), TIntegracao::tiPesoResgate,
                              "AtualizaPesoResgateMETODO");
}

bool TFMXVandorix::AtualizaPesoVandorixMETODO(db::CachedDataSet* ADataSet)
{
    RecursoAPI().AtualizaPeso();
    return enviaRegistroAtual(ADataSet, CamposAtualizaPeso(), TIntegracao::tiAtualizaPeso,
                              "AtualizaPesoMETODO");
}

// Builds one JSON array with one object per record. Each object gets the note-fiscal array,
// rebuilt from `ANotaFiscalDS` on each pass, as its nested part. Example: two records give
// "[{...},{...}]".
bool TFMXVandorix::EscalaAbateVandorixMETODO(db::CachedDataSet* ADataSet, db::CachedDataSet* ANotaFiscalDS)
{
    RecursoAPI().EscalaAbate();
    QStringList objetos;
    if (ADataSet) {
        ADataSet->first();
        while (!ADataSet->isEmpty() && !ADataSet->eof()) {
            const QString notas = DataSetParaJSONArray(ANotaFiscalDS, CamposNotaFiscal());
            objetos << DataSetParaJSON(ADataSet, CamposEscalaAbate(), notas, true);
            ADataSet->next();
        }
    }
    // A trailing comma is dropped so the array stays valid JSON.
    QString payload = objetos.join(QLatin1Char(',')).trimmed();
    if (payload.endsWith(QLatin1Char(',')))
        payload.chop(1);
    // A null or empty dataset leaves `objetos` empty; objects that are all blank leave the joined
    // text empty. Either case logs and returns false.
    if (objetos.isEmpty() || payload.isEmpty()) {
        gravaFalhaGeracao("EscalaAbateVandorixMETODO", false);
        return false;
    }
    payload = QLatin1Char('[') + TFMXUtils::ReplaceHexToString(payload) + QLatin1Char(']');
    return tentativas(TIntegracao::tiEscalaAbate, payload, false);
}

bool TFMXVandorix::CancelaPesoVandorixMETODO(db::CachedDataSet* ADataSet)
{
    RecursoAPI().CancelaPeso();
    setMetodoRequisicao("POST");
    if (ADataSet)
        ADataSet->last();
    return enviaRegistroAtual(ADataSet, CamposCancelaPeso(), TIntegracao::tiCancelaPeso, "CancelaPesoMETODO");
}

// Unlike the other operations, it makes a single attempt with no retries. An exception from the
// send reaches the caller, and true means only that the request went out without throwing.
bool TFMXVandorix::CancelaPesoMortoVandorixMETODO()
{
    RecursoAPI().CancelaPesoMorto();
    setMetodoRequisicao("POST");
    // Uses the token call whose empty result is checked here; the message kept in `FMSGRetorno`
    // becomes the log's answer.
    const QString token = AutenticacaoVandorixMETODO();
    if (token.isEmpty()) {
        GravaLogIntegracao(QStringLiteral("Problema com a geração do Token"), FMSGRetorno);
        return false;
    }
    EnviaRequisicao(TIntegracao::tiCancelaPesoMorto, token, QString());
    return true;
}

// Example: sequence "12", side 2 and the slaughter day give "sequenceNr=12&sideNr=2&slaughterDt="
// followed by the day as yyyy-MM-dd. This kind goes over the second transport.
bool TFMXVandorix::ConsultaSequencialMETODO_IA(const QDateTime& ADataAbate, const QString& ASequencia,
                                               int ABanda, QString& ARetorno)
{
    RecursoAPI().ConsultaSequencialIA();
    // Cleared first, so a failed lookup leaves `ARetorno` empty.
    ARetorno.clear();
    const QString consulta = QStringLiteral("sequenceNr=") + ASequencia + QStringLiteral("&sideNr=") +
                             QString::number(ABanda) + QStringLiteral("&slaughterDt=") +
                             ADataAbate.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!tentativas(TIntegracao::tiConsultaSequencialIA, consulta, false))
        return false;
    ARetorno = FMSGRetorno;
    return true;
}

} // namespace mirvo::integration
