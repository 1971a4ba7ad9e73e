/*
 * Serves a scripted list of exchanges on one thread. run waits on the listener and the stop signal
 * and accepts one connection at a time, serving each fully before the next, so a second client
 * waits until the first exchange ends. The n-th connection gets script[n], wrapped in a Channel
 * that does non-blocking plain or TLS I/O and watches the same stop signal in every wait. Bytes
 * read go, under the mutex, into that connection's slot in received, which tests read through
 * request() and requests() while the thread runs.
 */
#include "support/ScriptedServer.h"

#include "support/Sockets.h"
#include "support/TestSupport.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace hltest {

ScriptedExchange ScriptedExchange::replyWith(std::string bytes) {
    ScriptedExchange exchange;
    exchange.reply = std::move(bytes);
    return exchange;
}

ScriptedExchange ScriptedExchange::closeWithoutAnswer() {
    ScriptedExchange exchange;
    exchange.action = Action::CloseWithoutAnswer;
    return exchange;
}

ScriptedExchange ScriptedExchange::staySilent() {
    ScriptedExchange exchange;
    exchange.action = Action::StaySilent;
    return exchange;
}

ScriptedExchange ScriptedExchange::reset() {
    ScriptedExchange exchange;
    exchange.action = Action::Reset;
    return exchange;
}

namespace {

using Clock = std::chrono::steady_clock;
// One deadline covers both the TLS handshake and the reading of the request.
constexpr auto kRequestReadBound = std::chrono::seconds(10);

// One accepted connection, plain or TLS, on a non-blocking socket. Every wait also watches
// the stop signal, so the destructor of the server never hangs.
class Channel {
public:
    Channel(SocketHandle fd, SSL_CTX* tlsContext, SocketHandle stopFd) : fd_(fd), stopFd_(stopFd) {
        if (tlsContext != nullptr) {
            ssl_ = SSL_new(tlsContext);
            if (ssl_ != nullptr) {
                SSL_set_fd(ssl_, static_cast<int>(fd_));
            }
        }
    }
    // close_notify is sent only after a completed handshake and while skipCloseNotify has not
    // cleared the flag. The socket is closed in every case.
    ~Channel() {
        if (ssl_ != nullptr) {
            if (handshakeDone_) {
                SSL_shutdown(ssl_);
            }
            SSL_free(ssl_);
        }
        closeSocket(fd_);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool isTls() const { return ssl_ != nullptr; }

    // Makes the close send a TCP reset instead of an orderly end.
    void abortOnClose() {
        // Freeing the SSL object here keeps the destructor from sending close_notify, so the peer
        // sees only the reset.
        resetOnClose(fd_);
        if (ssl_ != nullptr) {
            SSL_free(ssl_);
            ssl_ = nullptr;
        }
    }

    // Repeats SSL_accept while OpenSSL wants more reads or writes. It returns false on any other
    // error, a passed deadline or the stop signal.
    bool handshake(Clock::time_point deadline) {
        for (;;) {
            int rc = SSL_accept(ssl_);
            if (rc == 1) {
                handshakeDone_ = true;
                return true;
            }
            if (!waitForTls(rc, deadline)) {
                return false;
            }
        }
    }

    // Bytes read (> 0), 0 at the end of the stream, -1 on error, stop or time-out.
    long readSome(char* into, std::size_t room, Clock::time_point deadline) {
        for (;;) {
            if (ssl_ != nullptr) {
                std::size_t got = 0;
                // A close_notify from the client reads as end of stream (0). Other TLS errors that
                // are not a want-read or want-write give -1.
                int rc = SSL_read_ex(ssl_, into, room, &got);
                if (rc == 1) {
                    return static_cast<long>(got);
                }
                int error = SSL_get_error(ssl_, rc);
                if (error == SSL_ERROR_ZERO_RETURN) {
                    return 0;
                }
                if (!waitForTls(rc, deadline)) {
                    return -1;
                }
                continue;
            }
            const long n = receiveSome(fd_, into, room);
            if (n >= 0) {
                return n;
            }
            if (!lastCallWouldBlock() || !waitFor(false, deadline)) {
                return -1;
            }
        }
    }

    bool writeAll(const char* data, std::size_t size) {
        // Each call gets its own 30-second deadline, apart from the one serve uses for reading.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
        std::size_t written = 0;
        while (written < size) {
            if (ssl_ != nullptr) {
                std::size_t done = 0;
                int rc = SSL_write_ex(ssl_, data + written, size - written, &done);
                if (rc == 1) {
                    written += done;
                    continue;
                }
                if (!waitForTls(rc, deadline)) {
                    return false;
                }
                continue;
            }
            const long n = sendSome(fd_, data + written, size - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && lastCallWouldBlock() && waitFor(true, deadline)) {
                continue;
            }
            return false;
        }
        return true;
    }

    // The close that follows sends no close_notify.
    void skipCloseNotify() { handshakeDone_ = false; }

    // Sleeps, but wakes for a stop.
    bool pause(std::chrono::milliseconds delay) {
        std::vector<SocketWait> stop = {{stopFd_, false, false}};
        return waitForSockets(stop, static_cast<int>(delay.count())) == 0;
    }

private:
    bool waitForTls(int rc, Clock::time_point deadline) {
        int error = SSL_get_error(ssl_, rc);
        if (error == SSL_ERROR_WANT_READ) {
            return waitFor(false, deadline);
        }
        if (error == SSL_ERROR_WANT_WRITE) {
            return waitFor(true, deadline);
        }
        return false;
    }

    // Waits in slices of at most one second and rechecks the deadline between them. It returns
    // true when the socket is ready, which includes an error, so the next I/O call reports that
    // error. It returns false on time-out, a failed wait or the stop signal.
    bool waitFor(bool writable, Clock::time_point deadline) {
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            std::vector<SocketWait> waits = {{fd_, writable, false}, {stopFd_, false, false}};
            const int ready =
                waitForSockets(waits, static_cast<int>(std::min<long long>(left.count(), 1000)));
            if (ready < 0 || waits[1].ready) {
                return false;
            }
            if (waits[0].ready) {
                return true;
            }
        }
    }

    SocketHandle fd_;
    SocketHandle stopFd_;
    SSL* ssl_ = nullptr;
    bool handshakeDone_ = false;
};

// Where a complete HTTP request ends in `bytes`, or npos when more must be read.
std::size_t requestEnd(const std::string& bytes) {
    // The header copy is lowercased so Content-Length matches in any case. 17 is the length of
    // "\r\ncontent-length:", and strtoull skips the spaces after it. A 60-byte header block with
    // Content-Length: 5 ends at 65, and with only 63 bytes read the result is npos. Without that
    // header the request ends at the blank line, so a chunked body is not waited for.
    std::size_t headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string::npos) {
        return std::string::npos;
    }
    std::size_t bodyStart = headerEnd + 4;
    std::string headers = bytes.substr(0, bodyStart);
    std::transform(headers.begin(), headers.end(), headers.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t at = headers.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return bodyStart;
    }
    std::size_t length = std::strtoull(headers.c_str() + at + 17, nullptr, 10);
    return bytes.size() >= bodyStart + length ? bodyStart + length : std::string::npos;
}

} // namespace

struct ScriptedServer::State {
    std::vector<ScriptedExchange> script;
    SocketHandle listenFd = kNoSocket;
    StopSignal stop;
    int port = 0;
    SSL_CTX* tlsContext = nullptr;
    std::thread thread;

    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::atomic<std::size_t> accepted{0};
    std::atomic<std::size_t> finished{0};

    ~State() {
        if (tlsContext != nullptr) {
            SSL_CTX_free(tlsContext);
        }
        closeSocket(listenFd);
    }

    void record(std::size_t index, const char* data, std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex);
        received[index].append(data, size);
    }

    void run() {
        // TLS writes go through OpenSSL rather than sendSome, so without this a client that went
        // away could raise SIGPIPE here.
        holdBackBrokenPipeOnThisThread();
        for (;;) {
            std::vector<SocketWait> waits = {{listenFd, false, false},
                                             {stop.watched(), false, false}};
            if (waitForSockets(waits, -1) < 0 || waits[1].ready) {
                return;
            }
            if (!waits[0].ready) {
                continue;
            }
            const SocketHandle fd = acceptConnection(listenFd);
            if (fd == kNoSocket) {
                continue;
            }
            // Only this thread changes accepted, so the loaded value is the new connection's
            // index. The slot in received is added before accepted grows, so request(i) finds a
            // slot for every counted connection.
            std::size_t index = accepted.load();
            {
                std::lock_guard<std::mutex> lock(mutex);
                received.emplace_back();
            }
            accepted.fetch_add(1);
            Channel channel(fd, tlsContext, stop.watched());
            // A connection past the script gets no exchange. Channel's destructor closes it at the
            // end of this iteration, and it still counts in accepted and finished.
            if (index < script.size()) {
                serve(channel, script[index], index);
            }
            finished.fetch_add(1);
        }
    }

    void serve(Channel& channel, const ScriptedExchange& exchange, std::size_t index) {
        const Clock::time_point deadline = Clock::now() + kRequestReadBound;
        if (channel.isTls() && !channel.handshake(deadline)) {
            return;
        }
        std::string got;
        char buffer[16384];
        for (;;) {
            // The check comes before each read, so nothing past a complete request is read. Each
            // chunk is recorded as it arrives, so request() can show partial data.
            if (exchange.readRequest && requestEnd(got) != std::string::npos) {
                break;
            }
            long n = channel.readSome(buffer, sizeof buffer, deadline);
            // End of stream, an error or the deadline stops reading, but the action still runs, so
            // a reply goes out even for an incomplete request.
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
            record(index, buffer, static_cast<std::size_t>(n));
            if (!exchange.readRequest) {
                break;
            }
        }

        switch (exchange.action) {
        case ScriptedExchange::Action::CloseWithoutAnswer:
            return;
        case ScriptedExchange::Action::Reset:
            // The socket is set to reset and the TLS state is dropped, so the close after return
            // sends a reset.
            channel.abortOnClose();
            return;
        // Bytes sent during the silence are read and dropped, not recorded. The stop signal also
        // ends the wait.
        case ScriptedExchange::Action::StaySilent:
            // Until the client closes or the server stops.
            while (channel.readSome(buffer, sizeof buffer, Clock::now() + std::chrono::hours(1)) >
                   0) {
            }
            return;
        case ScriptedExchange::Action::Reply:
            break;
        }

        // The TLS client then sees the connection end without close_notify, as in a cut transfer.
        if (!exchange.closeNotify) {
            channel.skipCloseNotify();
        }
        const std::string& reply = exchange.reply;
        // The max with 1 keeps the step non-zero. A 10-byte reply with pieceSize 4 goes out as 4,
        // 4 and 2 bytes, with pieceDelay before each piece, including the first. A stop during a
        // pause ends the exchange.
        std::size_t piece =
            exchange.pieceSize == 0 ? std::max<std::size_t>(reply.size(), 1) : exchange.pieceSize;
        for (std::size_t at = 0; at < reply.size(); at += piece) {
            if (exchange.pieceDelay.count() > 0 && !channel.pause(exchange.pieceDelay)) {
                return;
            }
            if (!channel.writeAll(reply.data() + at, std::min(piece, reply.size() - at))) {
                return;
            }
        }
        // fillerBytes 100000 goes out as 65536 and then 34464 bytes. A failed write, as when the
        // client has gone, ends it.
        const std::string filler(65536, 'x');
        for (std::uint64_t left = exchange.fillerBytes; left > 0;) {
            std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, filler.size()));
            if (!channel.writeAll(filler.data(), n)) {
                return;
            }
            left -= n;
        }
    }
};

ScriptedServer::ScriptedServer(ScriptedExchange exchange, TlsIdentity tls)
    : ScriptedServer(std::vector<ScriptedExchange>{std::move(exchange)}, std::move(tls)) {}

ScriptedServer::ScriptedServer(std::vector<ScriptedExchange> script, TlsIdentity tls)
    : state_(std::make_shared<State>()) {
    State& s = *state_;
    s.script = std::move(script);
    // On any failure the constructor returns without a thread, so ok() is false. A TLS context
    // that was created is still freed by ~State.
    if (!tls.certFile.empty()) {
        s.tlsContext = SSL_CTX_new(TLS_server_method());
        if (s.tlsContext == nullptr ||
            SSL_CTX_use_certificate_chain_file(s.tlsContext, tls.certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(s.tlsContext, tls.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            return;
        }
    }
    if (!s.stop.ok()) {
        return;
    }
    s.listenFd = loopbackListener(s.port);
    if (s.listenFd == kNoSocket) {
        return;
    }
    s.thread = std::thread([state = state_] { state->run(); });
}

ScriptedServer::~ScriptedServer() {
    // The raised signal wakes the accept wait and any Channel wait. The join comes before State
    // can free the listener and the TLS context.
    if (state_->thread.joinable()) {
        state_->stop.raise();
        state_->thread.join();
    }
}

bool ScriptedServer::ok() const {
    return state_->thread.joinable();
}

int ScriptedServer::port() const {
    return state_->port;
}

std::size_t ScriptedServer::connectionCount() const {
    return state_->accepted.load();
}

std::size_t ScriptedServer::finishedCount() const {
    return state_->finished.load();
}

std::string ScriptedServer::request(std::size_t index) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return index < state_->received.size() ? state_->received[index] : std::string();
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->received;
}

bool ScriptedServer::waitUntilFinished(std::size_t count, std::chrono::milliseconds bound) const {
    return waitFor([&] { return finishedCount() >= count; }, bound);
}

} // namespace hltest
