/*
 * Tests the HTTP connection over plain TCP against LoopbackServer, a one-connection server on a
 * free loopback port that serves on its own thread. Each test connects, sends a request and
 * receives. It then checks what the server recorded, or the result of a refused or silent
 * exchange. The last test checks name lookup of literals and local names.
 */
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/NameLookup.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A server on a loopback port of its own, for one connection: it reads the request's header
// block and answers `reply`, or answers nothing until it ends when `reply` is empty.
class LoopbackServer {
public:
    // The address's port stays 0, so bind takes a free port, which getsockname reads back.
    explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        int size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 1);
        // The thread starts after listen, so accept has a listening socket to wait on.
        thread_ = std::thread([this] { serve(); });
    }
    // done_ releases the serving thread from its wait. Closing the listener makes a pending accept
    // return INVALID_SOCKET when no client came, so join returns.
    ~LoopbackServer() {
        done_ = true;
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    int port() const { return port_; }
    const std::string& request() const { return request_; }

private:
    void serve() {
        const SOCKET peer = accept(listener_, nullptr, nullptr);
        if (peer == INVALID_SOCKET) {
            return;
        }
        char buffer[4096];
        // Reads until the blank line that ends the header block; a request body is not read. The
        // loop also stops when the peer closes or recv fails.
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const int got = recv(peer, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            request_.append(buffer, static_cast<std::size_t>(got));
        }
        if (!reply_.empty()) {
            send(peer, reply_.data(), static_cast<int>(reply_.size()), 0);
            // Shutting down the sending side ends the stream, so a client reading to the end gets
            // the whole reply.
            shutdown(peer, SD_SEND);
        }
        // The peer stays open until the destructor runs, so a client of a silent server sees no
        // close and has only its receive time-out to end the wait.
        while (!done_) {
            std::this_thread::sleep_for(10ms);
        }
        closesocket(peer);
    }

    std::string reply_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    // Set by the destructor and polled by the serving thread.
    std::atomic<bool> done_{false};
    std::string request_;
    std::thread thread_;
};

// A loopback port nothing listens on.
int closedPort() {
    // The probe takes a free port and closes its listener when it ends, leaving that port without
    // a listener.
    LoopbackServer probe("x");
    return probe.port(); // closed once the probe ends
}

} // namespace

TEST(WindowsHttp, PlainExchangeOnLoopbackByAddressAndByName) {
    // A numeric address and a name must both lead to the same loopback server.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        HttpConnection connection;
        ASSERT_EQ(connection.connect(host, server.port(), false), ConnectionResult::Ok) << host;
        HttpRequest request(host, HttpRequest::Get, "/webservice/hlwsdl.php?wsdl");
        ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
        HttpResponse response;
        EXPECT_EQ(connection.receive(response), ConnectionResult::Ok);
        EXPECT_EQ(response.body(), "ok");
        connection.disconnect();
        // rfind at position 0 only matches at the very start, so the request must begin with this
        // request line.
        EXPECT_EQ(server.request().rfind("GET /webservice/hlwsdl.php?wsdl HTTP/1.1\r\n", 0), 0u)
            << server.request();
    }
}

TEST(WindowsHttp, RefusedConnectionFails) {
    const int port = closedPort();
    HttpConnection connection;
    EXPECT_EQ(connection.connect("127.0.0.1", port, false), ConnectionResult::Failed);
}

// A server that takes the request and says nothing: the receive gives up at its time-out.
TEST(WindowsHttp, SilentServerEndsTheExchangeAtTheReceiveTimeout) {
    LoopbackServer server("");
    HttpConnection connection;
    // Set before connect. The server sends nothing and keeps the socket open, so only the 300 ms
    // limit can end the receive.
    connection.setReceiveTimeout(300ms);
    ASSERT_EQ(connection.connect("127.0.0.1", server.port(), false), ConnectionResult::Ok);
    HttpRequest request("127.0.0.1", HttpRequest::Get, "/");
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    HttpResponse response;
    EXPECT_NE(connection.receive(response), ConnectionResult::Ok);
}

TEST(WindowsHttp, NameLookupOfLiteralsAndLocalNames) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    IPv4Address address;
    // A dotted literal gives its four bytes in order.
    ASSERT_EQ(lookUpIPv4("10.1.2.3", deadline, address), NameLookup::Found);
    EXPECT_TRUE((address == IPv4Address{{10, 1, 2, 3}}));
    ASSERT_EQ(lookUpIPv4("hours.localhost", deadline, address), NameLookup::Found);
    EXPECT_TRUE((address == IPv4Address{{127, 0, 0, 1}}));
}
