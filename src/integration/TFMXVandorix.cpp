/*
 * Implements the client's token exchanges and request steps over two transports. The first,
 * FRestClient, posts or gets with an x-access-token header; the second, FRest, gets with a bearer
 * token and can be bounded by a deadline. Credentials are loaded anew through credenciais for each
 * exchange, from the connection or named database last set. Resource addresses come from the
 * catalogue that the same setters rebuild. EnviaRequisicao records the kind, looks up its address
 * and picks the transport, and failures surface as Error texts meant for the operator.
 */
#include "integration/TFMXVandorix.h"

#include "integration/EscritorJSON.h"
#include "integration/LeitorJSON.h"
#include "integration/TFMXAutenticacao.h"

#include <QDateTime>
#include <algorithm>

namespace mirvo::integration {

namespace {

const QString kNomeApi = QStringLiteral("VANDORIX");
// Connect and read limit of the first transport, in milliseconds, set once by the constructor.
constexpr int kTimeoutMs = 1000;

// Text of an error answer of the first transport: its "error", else "message", else "code"; the body
// itself when it is not a JSON object or has none of them.
QString textoRespostaErro(const QString& body)
{
    LeitorJSON::Json object;
    if (!LeitorJSON::tentaObjeto(body, object))
        return body;
    for (const QString& member : {QStringLiteral("error"), QStringLiteral("message"), QStringLiteral("code")})
        if (const LeitorJSON::Json* value = LeitorJSON::procura(object, member))
            return LeitorJSON::texto(*value);
    return body;
}

} // namespace

QString textoFalhaTransporte(const QString& message)
{
    return message.toUpper().contains(QStringLiteral("SOCKET ERROR"))
               ? QStringLiteral("Socket Error - Servidor não Localizado")
               : message;
}

TFMXVandorix::TFMXVandorix(const QString&, const QString&)
{
    FRestClient.setTimeouts(kTimeoutMs, kTimeoutMs);
}

TFMXVandorix::~TFMXVandorix() = default;

void TFMXVandorix::setDataBaseNameLog(const QString& value)
{
    if (value == FDataBaseNameLog)
        return;
    FDataBaseNameLog = value;
    // The old catalogue goes first. The new one opens nothing until its first lookup and keeps the
    // IdApiIntegracao of this moment, so that id must be set beforehand.
    FRecursoAPI.reset();
    FRecursoAPI = std::make_unique<TFMXRecursosAPI>(value, kNomeApi, FIdApiIntegracao);
    // Clearing the connection makes credenciais read from this named database.
    FSQLConnection = nullptr;
    FIsDBX = false;
}

void TFMXVandorix::setSQLConexao(db::Connection* value)
{
    if (value == FSQLConnection)
        return;
    FDataBaseNameLog.clear();
    FSQLConnection = value;
    FIsDBX = true;
    FRecursoAPI.reset();
    // A null connection leaves no catalogue, so RecursoAPI then fails, and credenciais falls back
    // to the now empty database name.
    if (value)
        FRecursoAPI = std::make_unique<TFMXRecursosAPI>(*value, kNomeApi, FIdApiIntegracao);
}

TFMXRecursosAPI& TFMXVandorix::RecursoAPI()
{
    if (!FRecursoAPI)
        throw Error(QStringLiteral("Banco de dados da integração não informado."));
    return *FRecursoAPI;
}

std::unique_ptr<TFMXAutenticacao> TFMXVandorix::credenciais(int idApi) const
{
    // Name mode is used whenever no connection is held. A new object on each call rereads the
    // rows, and idApi 0 selects the API by the name VANDORIX.
    if (FIsDBX && FSQLConnection)
        return std::make_unique<TFMXAutenticacao>(*FSQLConnection, FCodigoEmpresaAutenticacao, kNomeApi,
                                                  idApi);
    return std::make_unique<TFMXAutenticacao>(FDataBaseNameLog, FCodigoEmpresaAutenticacao, kNomeApi, idApi);
}

QString TFMXVandorix::corpoAutenticacao(bool comCnpj, const TFMXAutenticacao& credentials) const
{
    LeitorJSON::Json body = LeitorJSON::Json::object();
    if (comCnpj)
        body["cnpj"] = credentials.CNPJ().toStdString();
    body["email"] = credentials.EMAIL().toStdString();
    body["password"] = credentials.SENHA().toStdString();
    return EscreveJSON(body);
}

void TFMXVandorix::preparaAutenticacao()
{
    // Clearing the headers drops any token header of an earlier request. The POST method set here
    // stays in place for later ExecutaRequisicao calls until setMetodoRequisicao changes it.
    FRestClient.limpaCabecalhos();
    FRestClient.adicionaCabecalho("Cache-Control", "no-cache");
    FRestClient.adicionaCabecalho("Content-Type", "application/json");
    FRestClient.setMetodo("POST");
}

QString TFMXVandorix::AutenticacaoExceptionVandorixMETODO()
{
    preparaAutenticacao();
    const std::unique_ptr<TFMXAutenticacao> credentials = credenciais(0);
    const QByteArray body = corpoAutenticacao(true, *credentials).toUtf8();
    QString answer;
    try {
        answer = FRestClient.Post(credentials->BASEURL() + QStringLiteral("/Vandorix/Autenticacao"), body);
    } catch (const ErroProtocoloHttp& e) {
        LeitorJSON::Json object;
        if (LeitorJSON::tentaObjeto(e.body(), object)) {
            for (const QString& member : {QStringLiteral("error"), QStringLiteral("message")})
                if (const LeitorJSON::Json* value = LeitorJSON::procura(object, member))
                    throw Error(LeitorJSON::texto(*value));
        }
        throw Error(QStringLiteral("Autenticação falhou: ") + e.body());
    } catch (const Error& e) {
        throw Error(QStringLiteral("Autenticação falhou: ") + textoFalhaTransporte(e.message()));
    }
    // An empty answer yields an empty token instead of a read error.
    if (answer.isEmpty())
        return QString();
    return LeitorJSON::texto(LeitorJSON::objeto(answer), QStringLiteral("token"));
}

QString TFMXVandorix::AutenticacaoVandorixMETODO()
{
    preparaAutenticacao();
    const std::unique_ptr<TFMXAutenticacao> credentials = credenciais(0);
    const QByteArray body = corpoAutenticacao(true, *credentials).toUtf8();
    const QString address = credentials->BASEURL() + QStringLiteral("/Vandorix/Autenticacao");
    bool answered = false;
    QString answer;
    // The loop stops at the first answer. Each failed try writes a log row whose received text is
    // {"msg": ..., "success": false} with the escaped failure text.
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        try {
            answer = FRestClient.Post(address, body);
            answered = true;
        } catch (const Error& e) {
            GravaLogIntegracao(
                QStringLiteral(
                    "Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
                QStringLiteral("{\"msg\": \"%1\", \"success\": false}")
                    .arg(EscapaTextoJSON(textoFalhaTransporte(e.message()))));
        }
    }
    // Three failures or an empty answer give an empty token; transport failures never reach the
    // caller from here.
    if (!answered || answer.isEmpty())
        return QString();
    return LeitorJSON::texto(LeitorJSON::objeto(answer), QStringLiteral("token"));
}

void TFMXVandorix::setLimiteSegundoTransporte(int ms)
{
    FLimiteRestMs = ms;
    // The deadline is fixed now: with ms 5000 at time T it is T+5000, and 0 disables the bound.
    FPrazoRest = ms > 0 ? QDateTime::currentMSecsSinceEpoch() + ms : 0;
}

void TFMXVandorix::aplicaLimiteRest()
{
    if (FLimiteRestMs <= 0)
        return;
    // Two seconds after a 5000 ms limit was set, resta is 3000 and both timeouts become 3000. Once
    // the deadline has passed, the attempt fails before connecting.
    const qint64 resta = FPrazoRest - QDateTime::currentMSecsSinceEpoch();
    if (resta <= 0)
        throw FalhaTransporte(QStringLiteral("Read timed out."));
    FRest.connectTimeoutMs = static_cast<int>(std::min<qint64>(resta, FLimiteRestMs));
    FRest.readTimeoutMs = FRest.connectTimeoutMs;
}

QString TFMXVandorix::AutenticacaoExceptionVandorixMETODO_IA()
{
    // The reset comes first so the timeouts that aplicaLimiteRest sets are the ones the request
    // uses.
    FRest.reset();
    aplicaLimiteRest();
    // The API row selected by IdApiIntegracao (the VANDORIX row when it is 0) supplies the base
    // URL and credentials; this body carries no CNPJ.
    const std::unique_ptr<TFMXAutenticacao> credentials = credenciais(FIdApiIntegracao);
    FRest.baseUrl = credentials->BASEURL();
    FRest.resource = QStringLiteral("/auth/get-token");
    FRest.method = "POST";
    FRest.body = corpoAutenticacao(false, *credentials).toUtf8();
    FRest.contentType = "application/json";
    const RespostaHttp response = FRest.execute();
    const QString body = QString::fromUtf8(response.body);
    // Any status other than 200 fails. The text is the answer's "message" member when there is a
    // body, "Erro desconhecido" otherwise, after the status code.
    if (response.status != 200) {
        const QString prefix =
            QStringLiteral("Autenticação falhou. Código: %1 Mensagem: ").arg(response.status);
        if (body.isEmpty())
            throw Error(prefix + QStringLiteral(" Erro desconhecido"));
        throw Error(prefix + LeitorJSON::texto(LeitorJSON::objeto(body), QStringLiteral("message")));
    }
    return LeitorJSON::texto(LeitorJSON::objeto(body), QStringLiteral("token"));
}

bool TFMXVandorix::EnviaRequisicao(TIntegracao kind, const QString& token, const QString& payload)
{
    FIntegracao = kind;
    // The kind is recorded first so ExecutaRequisicao can word an EscalaAbate failure. The lookup
    // can fail, with no catalogue or no address, before anything is sent, and it updates the
    // catalogue's ULTIMOIDINTEGRACAO.
    const QString address = RecursoAPI().BuscaRecurso(nomeRecurso(kind));
    return usaSegundoTransporte(kind) ? ExecutaRequisicaoREST(token, address, payload)
                                      : ExecutaRequisicao(token, address, payload);
}

bool TFMXVandorix::ExecutaRequisicao(const QString& token, const QString& address, const QString& payload)
{
    FServico = address;
    FRestClient.limpaCabecalhos();
    FRestClient.adicionaCabecalho("Cache-Control", "no-cache");
    FRestClient.adicionaCabecalho("Content-type", "application/json");
    FRestClient.adicionaCabecalho("x-access-token", token.toUtf8());
    const QByteArray body = payload.toUtf8();
    QString text;
    try {
        // The method is whatever was last set, which is POST after any token exchange; a GET
        // carries the payload as the query string.
        if (FRestClient.metodo() == "GET")
            FMSGRetorno = FRestClient.Get(address + QLatin1Char('?') + payload);
        else
            FMSGRetorno = FRestClient.Post(address, body);
        // Success only stores the answer. Every failure path below throws, so this never returns
        // false, and a failure leaves the previous MSGRetorno in place.
        return true;
    } catch (const ErroProtocoloHttp& e) {
        text = textoRespostaErro(e.body());
    } catch (const Error& e) {
        text = textoFalhaTransporte(e.message());
    }
    // An EscalaAbate failure is prefixed with a notice for the operator, ended by a carriage
    // return.
    if (FIntegracao == TIntegracao::tiEscalaAbate)
        text.prepend(
            QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                           "Por favor, contacte o Setor de TI!\r"));
    throw Error(text);
}

bool TFMXVandorix::ExecutaRequisicaoREST(const QString& token, const QString& address, const QString& query)
{
    FServico = address;
    FRest.reset();
    aplicaLimiteRest();
    {
        // The block ends the credentials' life before the request; only the freshly read base URL
        // is kept.
        const std::unique_ptr<TFMXAutenticacao> credentials = credenciais(FIdApiIntegracao);
        FRest.baseUrl = credentials->BASEURL();
    }
    FRest.bearerToken = token;
    FRest.method = "GET";
    FRest.resource = address + QLatin1Char('?') + query;
    const RespostaHttp response = FRest.execute();
    const QString body = QString::fromUtf8(response.body);
    if (response.status != 200) {
        // The failure text names the address and status, followed by the body's "message" member
        // or "Erro desconhecido" when the body is empty.
        const QString prefix = QStringLiteral("O Serviço (%1) falhou. Código: %2 Mensagem: ")
                                   .arg(address, QString::number(response.status));
        if (body.isEmpty())
            throw Error(prefix + QStringLiteral("Erro desconhecido"));
        throw Error(prefix + LeitorJSON::texto(LeitorJSON::objeto(body), QStringLiteral("message")));
    }
    FMSGRetorno = body;
    return true;
}

QString TFMXVandorix::MontaJSONErro(const QString& message)
{
    return QStringLiteral("{\"msg\":\"%1\",\"success\":false}").arg(EscapaTextoJSON(message));
}

} // namespace mirvo::integration
