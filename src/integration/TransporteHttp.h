#pragma once

#include "database/Errors.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace mirvo::integration {

using CabecalhosHttp = std::vector<std::pair<QByteArray, QByteArray>>;

struct RequisicaoHttp
{
    QByteArray method = "GET";
    QString url;
    CabecalhosHttp headers; // sent in this order
    QByteArray body;        // sent with POST
    int connectTimeoutMs = 0;
    int readTimeoutMs = 0; // longest wait for the next data from the server; 0 = none
};

struct RespostaHttp
{
    int status = 0;
    QString reason; // of the status line
    QByteArray body;
};

// A request that got no HTTP answer: refused or reset connection, unknown host, time-outs, an answer
// too large to keep. Socket-level failures read "Socket Error # <code>" and the system's description,
// the form callers look for.
class FalhaTransporte : public Error
{
public:
    using Error::Error;
};

// Answers larger than this are refused (no service answer comes near it).
constexpr qsizetype kMaiorResposta = 16 * 1024 * 1024;

// One HTTP exchange over libcurl: only http and https, no redirects followed, no proxy from the
// environment. Any status is an answer; the caller decides what a failure status means.
RespostaHttp executaHttp(const RequisicaoHttp& request);

} // namespace mirvo::integration
