#pragma once

#include <httplib.h>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace fake {

struct ServiceScript;

// The traceability API (token exchange and the eight resources under /Vandorix/) and the grading API
// (/auth/get-token and the sequence query), answering as the script file says and recording every
// request, one JSON line each (method, path, query, headers, body), to the record file.
class FakeServices
{
public:
    FakeServices(std::string scriptPath, std::string recordPath);

    // Routes every request of the server to this object.
    void serve(httplib::Server& server);

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    void record(const httplib::Request& request);
    void answerNormally(const ServiceScript& script, const std::string& resource,
                        const httplib::Request& request, httplib::Response& response);
    std::string issueToken();
    bool knownToken(const std::string& token);
    // Whether a behaviour limited to its first requests still applies to this one.
    bool countedRequest(const ServiceScript& script, const std::string& resource, int times);

    std::string scriptPath_;
    std::string recordPath_;
    std::mutex mutex_;
    std::set<std::string> tokens_;
    unsigned long issued_ = 0;
    std::string countedScript_;
    std::map<std::string, int> served_;
};

} // namespace fake
