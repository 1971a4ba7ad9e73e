// One full HTTP exchange on loopback through our connection against the floor: a bare loop that
// moves the same bytes with the same nginx and does nothing else. Plain: connect, write the
// request bytes ours sends, read until the server closes. TLS: the same through SSL_connect,
// SSL_write and SSL_read, with the verification ours makes (the CA file, TLS 1.2 at least, the
// host name against the alternative names), its context made once as a client of many calls
// makes it. The floor parses nothing; its address is looked up once and its buffer is reused.
#include "bench/Alternating.h"
#include "bench/BenchLoopback.h"
#include "http/HttpRequest.h"
#include "support/TestSupport.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using benchsupport::Loopback;

using benchsupport::ExchangeCase;

// The request bytes ours writes for the case.
std::string requestBytes(const char* path) {
    HttpRequest request("localhost", HttpRequest::Get, path);
    request.setHeader("Accept-Encoding", "gzip");
    return request.compose();
}

// The bare side's state, made once: address, request bytes, TLS context, reading buffer.
struct Floor {
    sockaddr_in address{};
    std::string request;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{nullptr, SSL_CTX_free};
    std::vector<char> buffer;

    Floor(const ExchangeCase& c, int port, const std::string& caFile) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo("localhost", nullptr, &hints, &found) == 0 && found != nullptr) {
            address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            freeaddrinfo(found);
        }
        address.sin_port = htons(static_cast<uint16_t>(port));
        request = requestBytes(c.path);
        buffer.resize(c.size + 64 * 1024);
        if (c.tls) {
            context.reset(SSL_CTX_new(TLS_client_method()));
            SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
            SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
            SSL_CTX_load_verify_locations(context.get(), caFile.c_str(), nullptr);
            SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
            SSL_CTX_set_mode(context.get(), SSL_MODE_AUTO_RETRY);
        }
    }

    int dial() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return -1;
        }
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Bytes read until the server closed; -1 on any failure.
    long plain() {
        const int fd = dial();
        if (fd < 0) {
            return -1;
        }
        long total = -1;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            total = 0;
            for (;;) {
                const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
                if (n <= 0) {
                    total = n < 0 ? -1 : total;
                    break;
                }
                total += n;
            }
        }
        ::close(fd);
        return total;
    }

    long secure() {
        const int fd = dial();
        if (fd < 0) {
            return -1;
        }
        SSL* ssl = SSL_new(context.get());
        long total = -1;
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT |
                                   X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set1_host(ssl, "localhost") && SSL_set_tlsext_host_name(ssl, "localhost") &&
            SSL_set_fd(ssl, fd) && SSL_connect(ssl) == 1 &&
            SSL_get_verify_result(ssl) == X509_V_OK) {
            std::size_t written = 0;
            if (SSL_write_ex(ssl, request.data(), request.size(), &written) == 1) {
                total = 0;
                std::size_t got = 0;
                while (SSL_read_ex(ssl, buffer.data() + total, buffer.size() - total, &got) == 1) {
                    total += static_cast<long>(got);
                }
                SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        ::close(fd);
        return total;
    }
};

const bool registered = [] {
    for (const ExchangeCase& c : benchsupport::exchangeCases()) {
        const std::string name = c.name("ExchangeFloor<");
        auto floor = std::make_shared<std::unique_ptr<Floor>>();
        benchsupport::PairCall ours = [c](std::string& what) {
            what = Loopback::instance().error.empty() ? "our exchange failed"
                                                      : Loopback::instance().error;
            return benchsupport::ourExchange(c.tls, c.path, c.size);
        };
        benchsupport::PairCall reference = [c, floor](std::string& what) {
            Loopback& loopback = Loopback::instance();
            if (!loopback.error.empty()) {
                what = loopback.error;
                return false;
            }
            if (!*floor) {
                *floor = std::make_unique<Floor>(c, (c.tls ? loopback.tls : loopback.plain)->port(),
                                                 loopback.installDir.file("cacert.pem"));
            }
            // The response's header block comes before the body.
            const long got = c.tls ? (*floor)->secure() : (*floor)->plain();
            if (got <= static_cast<long>(c.size)) {
                what = "the bare exchange failed";
                return false;
            }
            return true;
        };
        benchsupport::PairOptions options;
        options.counters["bytes"] = static_cast<double>(c.size);
        options.enter = benchsupport::enterInstallDir; // ours reads "cacert.pem" there
        benchsupport::registerAlternatingPair(name, ours, reference, options);
    }
    return true;
}();

} // namespace
