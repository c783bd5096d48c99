#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirvo::test {

// The fake traceability and grading services on free loopback ports, for the life of the object.
class LoopbackServices
{
public:
    LoopbackServices();
    ~LoopbackServices();
    LoopbackServices(const LoopbackServices&) = delete;
    LoopbackServices& operator=(const LoopbackServices&) = delete;

    int traceabilityPort() const { return traceabilityPort_; }
    int gradingPort() const { return gradingPort_; }
    QString traceabilityUrl() const;
    QString gradingUrl() const;

    // Replaces the script the services read at every request.
    void setScript(const nlohmann::json& script);
    // Sets how one resource answers (keeps the rest of the script).
    void setResource(const std::string& resource, const nlohmann::json& behaviour);
    // Every request received so far: method, path, query, headers, body.
    std::vector<nlohmann::json> requests() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    nlohmann::json script_ = nlohmann::json::object();
    int traceabilityPort_ = 0;
    int gradingPort_ = 0;
};

// A loopback port nobody listens on.
int closedPort();

} // namespace mirvo::test
