#pragma once

#include <QByteArray>
#include <thread>

namespace mirvo::test {

// A loopback peer that takes one connection, keeps the raw request (headers in the order sent) and
// answers 200 with a small JSON body.
class RawHttpPeer
{
public:
    RawHttpPeer();
    ~RawHttpPeer();
    RawHttpPeer(const RawHttpPeer&) = delete;
    RawHttpPeer& operator=(const RawHttpPeer&) = delete;

    int port() const { return port_; }
    // The request as received; call after the client's call returned.
    QByteArray request();

private:
    int listener_ = -1;
    int port_ = 0;
    QByteArray request_;
    std::thread thread_;
};

} // namespace mirvo::test
