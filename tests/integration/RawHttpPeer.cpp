/*
 * Runs a one-shot HTTP server on loopback for tests. The constructor binds to a port the kernel
 * picks and reads that port back into port_. It then starts a thread that accepts a single
 * connection, collects the request into request_, sends a fixed 200 JSON reply and closes.
 * request() joins that thread before returning request_, so the buffer is read only after the
 * writer is done. The destructor closes the listener before joining.
 */
#include "RawHttpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mirvo::test {

RawHttpPeer::RawHttpPeer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("raw peer cannot listen");
    // sin_port was left zero for bind, so getsockname is what fills in the port the kernel chose.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0)
            return;
        char buffer[4096];
        // headers, then the body its Content-Length announces
        for (;;) {
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request_.append(buffer, n);
            const qsizetype end = request_.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            // The header is found in a lowercased copy, so any casing matches. 15 is the length of
            // "content-length:", so "Content-Length: 42\r\n" trims to 42; with no such header the
            // body length is 0.
            const qsizetype at = request_.toLower().indexOf("content-length:");
            const qsizetype bodyLength =
                at < 0 ? 0
                       : request_.mid(at + 15, request_.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            // With the blank line at offset 100 and a body of 42, reading stops once 146 bytes are
            // in.
            if (request_.size() >= end + 4 + bodyLength)
                break;
        }
        const QByteArray answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
            "Connection: close\r\n\r\n{\"ok\":true}";
        ::send(peer, answer.constData(), static_cast<size_t>(answer.size()), 0);
        ::close(peer);
    });
}

RawHttpPeer::~RawHttpPeer()
{
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable())
        thread_.join();
}

QByteArray RawHttpPeer::request()
{
    if (thread_.joinable())
        thread_.join();
    return request_;
}

} // namespace mirvo::test
