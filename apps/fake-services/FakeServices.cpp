/*
 * Fake HTTP services for tests. Every GET or POST goes through handle, which can append the
 * request to the record file, then rereads the script and picks the requested resource's
 * behaviour. It then either answers as the real service would or fails on purpose. Issued tokens,
 * the per-resource request counts and record-file appends share one mutex, so concurrent server
 * threads can call the same object. Tokens are never removed, so one issued by either token
 * endpoint stays valid for every protected resource while the process runs.
 */
#include "FakeServices.h"

#include "ServiceScript.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

namespace fake {

namespace {

using Json = nlohmann::json;

const char* const kJson = "application/json";

// Names a resource by what follows the final slash: "/Vandorix/EnviaClassificacaoAbate" gives
// "EnviaClassificacaoAbate", a path without a slash comes back whole and one ending in a slash
// gives an empty name.
std::string lastSegment(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void answer(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJson);
}

// A credential the script leaves unset accepts anything; a set one needs the same member, as a
// string, in the request body. The cnpj is compared only when withCnpj is true, and a body that is
// not a JSON object, including one that failed to parse, never matches.
bool credentialsMatch(const ServiceScript& script, const Json& body, bool withCnpj)
{
    const auto same = [&](const std::optional<std::string>& expected, const char* member) {
        return !expected || (body.contains(member) && body[member].is_string() && body[member] == *expected);
    };
    return body.is_object() && same(script.email, "email") && same(script.password, "password") &&
           (!withCnpj || same(script.cnpj, "cnpj"));
}

} // namespace

FakeServices::FakeServices(std::string scriptPath, std::string recordPath)
    : scriptPath_(std::move(scriptPath)), recordPath_(std::move(recordPath))
{
}

void FakeServices::serve(httplib::Server& server)
{
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // The ".*" pattern sends every path to handle, so unknown paths are still recorded and
    // answered (404 below); only GET and POST are registered.
    server.Get(".*", handler);
    server.Post(".*", handler);
}

std::string FakeServices::issueToken()
{
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex_);
    // The counter keeps every token distinct even if two draws coincide; the generator is advanced
    // only while the lock is held.
    std::string token = "tk" + std::to_string(++issued_) + "-" + std::to_string(random());
    tokens_.insert(token);
    return token;
}

bool FakeServices::knownToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    return tokens_.count(token) > 0;
}

// served_ holds one count per resource name, shared by "times" and "after"; it is compared and
// then incremented, so with times 2 the first two calls return true (0 < 2, 1 < 2) and the third
// and later ones false.
bool FakeServices::countedRequest(const ServiceScript& script, const std::string& resource, int times)
{
    std::lock_guard lock(mutex_);
    // Any change to the script's bytes restarts every count at zero, so a rewritten script gets
    // fresh "times" and "after" windows.
    if (script.text != countedScript_) {
        countedScript_ = script.text;
        served_.clear();
    }
    return served_[resource]++ < times;
}

// The address and port entries are left out so recorded lines don't depend on the client's socket;
// the query is kept raw, as sent after '?'.
void FakeServices::record(const httplib::Request& request)
{
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers)
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
            headers[name] = value;
    const auto query = request.target.find('?');
    const Json line{{"method", request.method},
                    {"path", request.path},
                    {"query", query == std::string::npos ? std::string() : request.target.substr(query + 1)},
                    {"headers", headers},
                    {"body", request.body}};
    // The lock keeps lines from concurrent requests whole and one after another in the file.
    std::lock_guard lock(mutex_);
    std::ofstream out(recordPath_, std::ios::app);
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Recording comes first so every request is logged, including ones later delayed or answered with
// a fault.
void FakeServices::handle(const httplib::Request& request, httplib::Response& response)
{
    if (!recordPath_.empty())
        record(request);
    const ServiceScript script = ServiceScript::read(scriptPath_);
    const std::string resource = lastSegment(request.path);
    Behaviour b = script.behaviour(resource);
    // "times" wins when it is set: with times 3 the first three requests behave as scripted and
    // later ones answer normally. Otherwise "after" N treats the first N requests as normal and
    // scripts only later ones; a resource with neither is never counted.
    if (b.times >= 0) {
        if (!countedRequest(script, resource, b.times))
            b = Behaviour();
    } else if (b.after > 0 && countedRequest(script, resource, b.after)) {
        b = Behaviour();
    }
    // The delay comes before any mode, so a scripted status or a normal answer both wait first.
    if (b.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(b.delayMs));
    switch (b.mode) {
    case Behaviour::Mode::Normal:
        answerNormally(script, resource, request, response);
        return;
    case Behaviour::Mode::Status:
        response.status = b.status;
        if (!b.body.empty())
            response.set_content(b.body, b.contentType);
        return;
    case Behaviour::Mode::Empty:
        response.status = 200;
        return;
    case Behaviour::Mode::Garbage:
        response.status = 200;
        response.set_content(std::string("\x01\xff{\"token\":\xc3(", 13), kJson);
        return;
    case Behaviour::Mode::Truncated:
        response.status = 200;
        // The declared length of 64 exceeds the 12 bytes sent; the provider's next call comes at
        // offset 12 and returns false, which ends the connection short of the promised body.
        response.set_content_provider(64, kJson, [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0)
                sink.write("{\"token\":\"tk", 12);
            return offset == 0; // then hang up with the rest missing
        });
        return;
    case Behaviour::Mode::Huge: {
        const auto chunk = std::make_shared<std::string>(64 * 1024, 'x');
        response.status = 200;
        response.set_content_provider(20 * 1024 * 1024, kJson,
                                      [chunk](size_t offset, size_t length, httplib::DataSink& sink) {
                                          sink.write(chunk->data(), std::min(length, chunk->size()));
                                          // Each call writes at most one 64 KiB chunk; the
                                          // shared_ptr keeps the chunk alive for calls made after
                                          // handle returns.
                                          return offset < 20 * 1024 * 1024;
                                      });
        return;
    }
    }
}

void FakeServices::answerNormally(const ServiceScript& script, const std::string& resource,
                                  const httplib::Request& request, httplib::Response& response)
{
    // Parsed without exceptions: a missing or malformed body becomes a discarded value, which
    // fails credentialsMatch and the body check at the end.
    const Json body = Json::parse(request.body, nullptr, false);
    if (resource == "Autenticacao" || resource == "get-token") {
        const bool traceability = resource == "Autenticacao";
        // The two token endpoints differ only in the cnpj check and in whether the error goes
        // under "error" or "message"; a GET to either is refused like wrong credentials.
        if (request.method != "POST" || !credentialsMatch(script, body, traceability))
            return answer(response, 401,
                          traceability ? Json{{"error", "Usuário ou senha inválidos"}}
                                       : Json{{"message", "Usuário ou senha inválidos"}});
        return answer(response, 200, {{"token", issueToken()}});
    }
    if (resource == "sequencial") {
        const std::string authorization = request.get_header_value("Authorization");
        // rfind at position 0 is a prefix test; the token is what follows the 7 characters of
        // "Bearer ".
        if (authorization.rfind("Bearer ", 0) != 0 || !knownToken(authorization.substr(7)))
            return answer(response, 401, {{"message", "Token inválido"}});
        const std::string sequence = request.get_param_value("sequenceNr");
        const std::string side = request.get_param_value("sideNr");
        const std::string date = request.get_param_value("slaughterDt");
        // The first script row matching all three query values wins; sideNr is compared in
        // decimal, so a row with 2 matches sideNr=2 but not sideNr=02.
        for (const Grading& g : script.grading)
            if (g.sequenceNr == sequence && std::to_string(g.sideNr) == side && g.slaughterDt == date)
                return answer(response, 200,
                              {{"code", false},
                               {"message", ""},
                               {"data", {{"gradingId", g.gradingId}, {"gradingName", g.gradingName}}}});
        // A miss is still status 200, flagged by "code" true and a null "data".
        return answer(response, 200,
                      {{"code", true}, {"message", "Sequencial não encontrado"}, {"data", nullptr}});
    }
    // The grading and token resources above answer at any path; only the rest need the /Vandorix/
    // prefix.
    if (request.path.rfind("/Vandorix/", 0) != 0)
        return answer(response, 404, {{"message", "Recurso inexistente"}});
    // These resources take the token from x-access-token, not Authorization; an absent header
    // reads as an empty string, which no issued token equals.
    if (!knownToken(request.get_header_value("x-access-token")))
        return answer(response, 401, {{"error", "Token inválido ou expirado"}});
    if (resource == "SolicitaCodigoBarras") {
        const std::string sequence = request.get_param_value("in_nr_sequencial");
        const std::string side = request.get_param_value("in_nr_lado");
        const std::string lot = request.get_param_value("in_nr_lote_abate");
        const std::string date = request.get_param_value("in_dt_abate");
        // The method isn't checked here. The barcode joins "789", lot, sequence and side as given:
        // lot 15, sequence 123 and side 2 give "789151232".
        return answer(response, 200,
                      {{"msg",
                        {{"cod_barra", "789" + lot + sequence + side},
                         {"dt_abate", date + "T00:00:00.000Z"},
                         {"nr_sequencial", sequence},
                         {"nr_lote_abate", lot},
                         {"tipo_selo", "SISBOV"},
                         {"pesoVivo", "0"},
                         {"pesoCarcaca", "0"},
                         {"pesoPagadoria", "0"},
                         {"nr_lado", side}}},
                       {"success", true}});
    }
    // The dead-weight cancel is the one POST without a body.
    if (request.method != "POST" || (body.is_discarded() && resource != "CancelaPesoMorto"))
        return answer(response, 400, {{"msg", "Requisição inválida"}, {"success", false}});
    answer(response, 200, {{"msg", "Registro recebido com sucesso"}, {"success", true}});
}

} // namespace fake
