#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fake {

// How one resource answers, as the test script says.
struct Behaviour
{
    enum class Mode
    {
        Normal,    // the service's own answer
        Status,    // the given status and body
        Empty,     // 200 without a body
        Garbage,   // 200 with bytes that are not JSON
        Truncated, // promises a body and hangs up half-way
        Huge,      // 200 with a body of 20 MiB
    };
    Mode mode = Mode::Normal;
    int delayMs = 0; // before answering ("slow": past the client's time-outs)
    int times = -1;  // only the first requests to the resource behave so (-1: all of them)
    int after = 0;   // the first requests to the resource answer normally, the later ones behave so
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

struct Grading
{
    std::string sequenceNr;
    int sideNr = 0;
    std::string slaughterDt;
    int gradingId = 0;
    std::string gradingName;
};

// The script file, read again for every request so a test can change it between calls. A missing or
// unreadable file is the default script: every resource answers normally, any credentials pass.
//
// {"credentials": {"email": "...", "password": "...", "cnpj": "..."},
//  "resources": {"Autenticacao": {"mode": "status", "status": 401, "body": "{\"error\":\"...\"}"},
//                "EnviaClassificacaoAbate": {"mode": "slow", "delay_ms": 1500}, ...},
//  ("times": N on a resource: only its first N requests behave so, the later ones answer normally;
//   "after": N the other way round: its first N requests answer normally, the later ones behave so)
//  "grading": [{"sequenceNr": "123", "sideNr": 2, "slaughterDt": "2024-03-05", "gradingId": 3,
//               "gradingName": "..."}]}
//
// Resources are named by the last segment of their path (get-token and sequencial for the grading API).
struct ServiceScript
{
    std::optional<std::string> email;
    std::optional<std::string> password;
    std::optional<std::string> cnpj;
    nlohmann::json resources = nlohmann::json::object();
    std::vector<Grading> grading;
    std::string text; // the file as read; a new text starts the "times" and "after" counts again

    static ServiceScript read(const std::string& path);
    Behaviour behaviour(const std::string& resource) const;
};

} // namespace fake
