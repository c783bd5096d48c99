/*
 * Implements the two HTTP clients over executaHttp. ClienteHttp turns non-2xx answers into
 * ErroProtocoloHttp and remembers the origin of each request for later relative addresses.
 * ClienteRest builds one request from its public fields and returns any answer.
 */
#include "integration/ClientesHttp.h"

#include <QUrl>

namespace mirvo::integration {

QString ClienteHttp::Get(const QString& address)
{
    return send("GET", address, QByteArray());
}

QString ClienteHttp::Post(const QString& address, const QByteArray& body)
{
    return send("POST", address, body);
}

QString ClienteHttp::resolve(const QString& address) const
{
    if (address.contains(QStringLiteral("://")))
        return address;
    if (origin_.isEmpty())
        throw FalhaTransporte(QStringLiteral("Endereço sem servidor: %1").arg(address));
    return origin_ + (address.startsWith(QLatin1Char('/')) ? address : QLatin1Char('/') + address);
}

QString ClienteHttp::send(const QByteArray& method, const QString& address, const QByteArray& body)
{
    RequisicaoHttp request;
    request.method = method;
    request.url = resolve(address);
    request.headers = headers_;
    request.body = body;
    request.connectTimeoutMs = connectTimeoutMs_;
    request.readTimeoutMs = readTimeoutMs_;

    const QUrl url(request.url);
    // The origin is updated before sending, so it changes even when this request then fails.
    if (url.isValid() && !url.host().isEmpty()) {
        const int port = url.port();
        origin_ = url.scheme() + QStringLiteral("://") + url.host() +
                  (port >= 0 ? QLatin1Char(':') + QString::number(port) : QString());
    }

    const RespostaHttp response = executaHttp(request);
    const QString text = QString::fromUtf8(response.body);
    // The body is decoded as UTF-8 first, so the error carries it.
    if (response.status < 200 || response.status > 299)
        throw ErroProtocoloHttp(response.status, response.reason, text);
    return text;
}

QString ClienteRest::url() const
{
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString path = resource;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path.isEmpty() ? base : base + QLatin1Char('/') + path;
}

RespostaHttp ClienteRest::execute() const
{
    RequisicaoHttp request;
    request.method = method;
    request.url = url();
    if (!bearerToken.isEmpty())
        request.headers.emplace_back("Authorization", "Bearer " + bearerToken.toUtf8());
    // Only the exact method "POST" sends Content-Type and body; other methods send neither.
    if (method == "POST") {
        request.headers.emplace_back("Content-Type", contentType);
        request.body = body;
    }
    request.connectTimeoutMs = connectTimeoutMs;
    request.readTimeoutMs = readTimeoutMs;
    return executaHttp(request);
}

} // namespace mirvo::integration
