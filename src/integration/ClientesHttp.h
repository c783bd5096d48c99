#pragma once

#include "integration/TransporteHttp.h"

#include <QByteArray>
#include <QString>

namespace mirvo::integration {

// An answer with a status other than 2xx from the first transport; the message is the status line
// ("HTTP/1.1 401 Unauthorized"), the body goes with it.
class ErroProtocoloHttp : public Error
{
public:
    ErroProtocoloHttp(int status, const QString& reason, QString body)
        : Error(QStringLiteral("HTTP/1.1 %1 %2").arg(status).arg(reason).trimmed()), status_(status),
          body_(std::move(body))
    {
    }
    int status() const { return status_; }
    const QString& body() const { return body_; }

private:
    int status_;
    QString body_;
};

// The first transport: a plain HTTP client with extra request headers, a current request method and
// connect and read time-outs. An address without scheme and host goes to the scheme, host and port of
// the request before it on the same client.
class ClienteHttp
{
public:
    void limpaCabecalhos() { headers_.clear(); }
    void adicionaCabecalho(const QByteArray& name, const QByteArray& value)
    {
        headers_.emplace_back(name, value);
    }
    const CabecalhosHttp& cabecalhos() const { return headers_; }

    const QByteArray& metodo() const { return method_; }
    void setMetodo(const QByteArray& method) { method_ = method; }

    int connectTimeout() const { return connectTimeoutMs_; }
    int readTimeout() const { return readTimeoutMs_; }
    void setTimeouts(int connectMs, int readMs)
    {
        connectTimeoutMs_ = connectMs;
        readTimeoutMs_ = readMs;
    }

    // The answer's body (UTF-8). Raises ErroProtocoloHttp for a failure status, FalhaTransporte (or an
    // Error for an address it cannot use) when there is no answer.
    QString Get(const QString& address);
    QString Post(const QString& address, const QByteArray& body);

private:
    QString send(const QByteArray& method, const QString& address, const QByteArray& body);
    QString resolve(const QString& address) const;

    CabecalhosHttp headers_;
    QByteArray method_ = "GET";
    int connectTimeoutMs_ = 0;
    int readTimeoutMs_ = 0;
    QString origin_; // scheme://host:port of the last request
};

// The second transport: base URL and bearer token of the client, resource, method and body of the
// request, status and body of the response.
class ClienteRest
{
public:
    // Back to defaults: no base URL, resource, body or token; GET.
    void reset() { *this = ClienteRest(); }

    QString baseUrl;
    QString resource;
    QByteArray method = "GET";
    QByteArray body;
    QByteArray contentType;
    QString bearerToken;
    int connectTimeoutMs = 60000;
    int readTimeoutMs = 60000;

    // Any status is an answer; FalhaTransporte when there is none.
    RespostaHttp execute() const;
    QString url() const;
};

} // namespace mirvo::integration
