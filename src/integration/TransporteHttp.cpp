/*
 * Runs one HTTP exchange through a libcurl easy handle driven by a multi handle. The loop in this
 * form can stop a transfer when the server stays silent for too long. The two callbacks fill a
 * shared `Transfer` with the body and the status line's text, and restart its idle timer on every
 * header or body byte. Failures are turned by `fail` into `FalhaTransporte` messages, with
 * socket-level ones in the "Socket Error #" form.
 */
#include "integration/TransporteHttp.h"

#include <QElapsedTimer>
#include <QList>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace mirvo::integration {

namespace {

// `call_once` makes libcurl's global setup run a single time, even when several threads send
// requests at once.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The deleters let `unique_ptr` free each libcurl object on every exit path, including the throws
// below.
struct EasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter
{
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// State shared with both callbacks through `CURLOPT_WRITEDATA` and `CURLOPT_HEADERDATA`.
struct Transfer
{
    RespostaHttp response;
    QElapsedTimer lastData; // restarted by every byte from the server
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Example: with the body 10 bytes below the limit, a 20-byte chunk is refused whole. libcurl
    // then ends with `CURLE_WRITE_ERROR`, and `tooLarge` lets `fail` report the size.
    if (t->response.body.size() + static_cast<qsizetype>(bytes) > kMaiorResposta) {
        t->tooLarge = true;
        return 0; // aborts the transfer
    }
    t->response.body.append(data, static_cast<qsizetype>(bytes));
    t->lastData.restart();
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Each status line overwrites `reason`, so after interim answers the text comes from the last
    // status line received.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 401 Unauthorized": the text after the code
        const QList<QByteArray> parts = line.split(' ');
        // For "HTTP/1.1 401 Unauthorized", the parts are 8 and 3 characters long, so the text
        // starts at 8+3+2 = 13 and gives "Unauthorized". A status line without text gives an empty
        // reason.
        t->response.reason = parts.size() > 2
                                 ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2))
                                 : QString();
    }
    t->lastData.restart();
    return bytes;
}

QString socketError(CURL* easy, const char* description)
{
    long osErrno = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
    // The system's text for the OS error number is preferred; libcurl's description is used only
    // when no number was recorded.
    const QString system = osErrno != 0 ? QString::fromLocal8Bit(std::strerror(static_cast<int>(osErrno)))
                                        : QString::fromUtf8(description);
    return QStringLiteral("Socket Error # %1\n%2.").arg(osErrno).arg(system);
}

[[noreturn]] void fail(CURL* easy, CURLcode code, const char* errorBuffer, const Transfer& t, bool connected)
{
    // libcurl's error buffer, when filled, is more specific than the generic text for the code.
    const char* description = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        throw FalhaTransporte(socketError(easy, description));
    case CURLE_COULDNT_RESOLVE_HOST:
        throw FalhaTransporte(
            QStringLiteral("Socket Error # 0\nHost not found: %1.").arg(QString::fromUtf8(description)));
    case CURLE_OPERATION_TIMEDOUT:
        // The same libcurl code means a connect or a read time-out, told apart by whether the loop
        // had seen the connection come up.
        throw FalhaTransporte(connected ? QStringLiteral("Read timed out.")
                                        : QStringLiteral("Connect timed out."));
    case CURLE_GOT_NOTHING:
        throw FalhaTransporte(QStringLiteral("Connection Closed Gracefully."));
    // A write error with `tooLarge` unset falls through to the generic description.
    case CURLE_WRITE_ERROR:
        if (t.tooLarge)
            throw FalhaTransporte(QStringLiteral("Resposta maior que %1 bytes.").arg(kMaiorResposta));
        [[fallthrough]];
    default:
        throw FalhaTransporte(QString::fromUtf8(description));
    }
}

} // namespace

RespostaHttp executaHttp(const RequisicaoHttp& request)
{
    globalInit();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        throw FalhaTransporte(QStringLiteral("Não foi possível iniciar o cliente HTTP."));

    Transfer t;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Addresses go as the caller built them; only what HTTP cannot carry (blanks, bytes above 127) is
    // encoded, by libcurl.
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // `CURLU_ALLOW_SPACE` accepts blanks in the address and `CURLU_URLENCODE` encodes them. A
    // malformed address fails here, before any connection is tried.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, request.url.toUtf8().constData(),
                             CURLU_ALLOW_SPACE | CURLU_URLENCODE) != CURLUE_OK)
        throw FalhaTransporte(QStringLiteral("Endereço inválido: %1").arg(request.url));
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, url.get());
    // Limits the transfer to http and https, follows no redirects, ignores proxy settings from the
    // environment, and uses no signals, so time-outs can run on any thread.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // A value of 0 leaves libcurl's own connect time-out in place.
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));

    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        // A value from an answer (a token) must not smuggle in headers of its own; it is not quoted here
        // because it may be a secret.
        if (value.contains('\r') || value.contains('\n') || name.contains(':'))
            throw FalhaTransporte(QStringLiteral("Cabeçalho %1 inválido.").arg(QString::fromLatin1(name)));
        const QByteArray line = name + ": " + value;
        // Each append returns the new list head, which the `unique_ptr` takes over again.
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    }
    // The body goes at once, without waiting for a "100 Continue".
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size sends the body as bytes, even when it holds zero bytes; the body is
        // attached only for POST.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.constData());
    } else if (request.method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }

    curl_multi_add_handle(multi.get(), e);
    bool connected = false;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (const CURLMcode code = curl_multi_perform(multi.get(), &running); code != CURLM_OK)
            throw FalhaTransporte(QString::fromUtf8(curl_multi_strerror(code)));
        if (running == 0) {
            int left = 0;
            // After the transfer ends, its result is taken from the completion message.
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            break;
        }
        if (!connected) {
            curl_off_t connectTime = 0;
            long requestSize = 0;
            curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &connectTime);
            curl_easy_getinfo(e, CURLINFO_REQUEST_SIZE, &requestSize);
            // A connect time or a request size above zero means the request is on the wire. From
            // then on the idle timer runs and is restarted by every byte the callbacks receive.
            if (connectTime > 0 || requestSize > 0) {
                connected = true;
                t.lastData.start();
            }
        }
        // Example: with `readTimeoutMs` at 30000, 30 s without a byte after the last data gives
        // "Read timed out." Before the connection comes up, only libcurl's connect time-out
        // applies.
        if (connected && request.readTimeoutMs > 0 && t.lastData.elapsed() >= request.readTimeoutMs) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Waits at most 10 ms, so the idle check runs often even when no data comes.
        if (const CURLMcode code = curl_multi_poll(multi.get(), nullptr, 0, 10, nullptr); code != CURLM_OK)
            throw FalhaTransporte(QString::fromUtf8(curl_multi_strerror(code)));
    }
    curl_multi_remove_handle(multi.get(), e);

    if (result != CURLE_OK)
        fail(e, result, errorBuffer, t, connected);
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    // Any status is returned as an answer; only transport failures throw.
    t.response.status = static_cast<int>(status);
    return std::move(t.response);
}

} // namespace mirvo::integration
