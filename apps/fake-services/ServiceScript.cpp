/*
 * Turns the script file into a ServiceScript and one resource's entry into a Behaviour. read runs
 * once per request and behaviour once per resource lookup; anything absent or of the wrong JSON
 * type falls back to the defaults.
 */
#include "ServiceScript.h"

#include <fstream>
#include <iterator>

namespace fake {

namespace {

// Only a string counts, so a number or null under a credential name leaves that credential
// unchecked.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* name)
{
    if (object.is_object() && object.contains(name) && object[name].is_string())
        return object[name].get<std::string>();
    return std::nullopt;
}

} // namespace

ServiceScript ServiceScript::read(const std::string& path)
{
    ServiceScript script;
    std::ifstream in(path);
    if (!in)
        return script;
    // Kept before parsing, so even a text that fails to parse still restarts the request counts
    // when it changes.
    script.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const nlohmann::json j = nlohmann::json::parse(script.text, nullptr, false);
    if (!j.is_object())
        return script;
    if (j.contains("credentials")) {
        const nlohmann::json& c = j["credentials"];
        script.email = optionalText(c, "email");
        script.password = optionalText(c, "password");
        script.cnpj = optionalText(c, "cnpj");
    }
    if (j.contains("resources") && j["resources"].is_object())
        script.resources = j["resources"];
    if (j.contains("grading") && j["grading"].is_array())
        for (const auto& g : j["grading"])
            script.grading.push_back({g.value("sequenceNr", ""), g.value("sideNr", 0),
                                      g.value("slaughterDt", ""), g.value("gradingId", 0),
                                      g.value("gradingName", "")});
    return script;
}

Behaviour ServiceScript::behaviour(const std::string& resource) const
{
    Behaviour b;
    // A resource without an object entry gets the default: normal answer, no delay, no count.
    if (!resources.contains(resource) || !resources[resource].is_object())
        return b;
    const nlohmann::json& r = resources[resource];
    // Unknown mode names fall back to the normal answer; "slow" only sets a 1500 ms delay, which a
    // delay_ms given alongside overrides.
    const std::string mode = r.value("mode", "normal");
    if (mode == "slow") {
        b.delayMs = 1500;
    } else if (mode == "status") {
        b.mode = Behaviour::Mode::Status;
    } else if (mode == "empty") {
        b.mode = Behaviour::Mode::Empty;
    } else if (mode == "garbage") {
        b.mode = Behaviour::Mode::Garbage;
    } else if (mode == "truncated") {
        b.mode = Behaviour::Mode::Truncated;
    } else if (mode == "huge") {
        b.mode = Behaviour::Mode::Huge;
    }
    b.delayMs = r.value("delay_ms", b.delayMs);
    b.times = r.value("times", b.times);
    b.after = r.value("after", b.after);
    // Explicit members win over what the mode set: {"mode": "status", "status": 503} answers 503
    // with no content, since an empty body sets none.
    b.status = r.value("status", b.status);
    b.body = r.value("body", b.body);
    b.contentType = r.value("content_type", b.contentType);
    return b;
}

} // namespace fake
