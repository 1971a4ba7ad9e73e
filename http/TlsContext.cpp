#include "http/TlsContext.h"

#include "platform/Files.h"
#include "platform/SystemRoots.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <mutex>
#include <string>

namespace {

constexpr std::size_t kReadAheadBytes = 64 * 1024;

// File times move in steps of a clock tick, so a bundle changed within the same tick as it was
// read would look unchanged. A context is kept only for a bundle that has been left alone for a
// while; a younger one is read again at every connection until it has aged.
bool settled(const FileIdentity& bundle) {
    constexpr std::int64_t kSettleSeconds = 2;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return !bundle.exists || bundle.changedNanoseconds / 1000000000 + kSettleSeconds < now;
}

// The system's own roots join the bundle's in the context's store (on Windows, where companies add
// their roots to the system's store; on Linux the bundle is the system's).
void trustSystemRoots(SSL_CTX* context) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const std::string& der : systemRootCertificates()) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.data());
        X509* certificate = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
        if (certificate != nullptr) {
            X509_STORE_add_cert(store, certificate); // a duplicate of the bundle's is refused
            X509_free(certificate);
        }
    }
    ERR_clear_error();
}

std::shared_ptr<SSL_CTX> makeContext(const char* caFile) {
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!context || !SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION)) {
        return nullptr;
    }
    // The verification outcome is recorded by the handshake and checked right after it, so a
    // rejected certificate is told apart from a failed connection. Only the bundle and the
    // system's roots are trusted; without them nothing verifies.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
    SSL_CTX_load_verify_locations(context.get(), caFile, nullptr);
    trustSystemRoots(context.get());
    ERR_clear_error();
    // Servers that close without close_notify still end the response; the body runs to the
    // close on plain connections too.
    SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_mode(context.get(), SSL_MODE_AUTO_RETRY);
    // A large answer is read from the socket in large steps, several records a time, instead of
    // each record's header and body in two reads.
    SSL_CTX_set_read_ahead(context.get(), 1);
    SSL_CTX_set_default_read_buffer_len(context.get(), kReadAheadBytes);
    return context;
}

struct Kept {
    std::mutex lock;
    FileIdentity bundle;
    std::shared_ptr<SSL_CTX> context;
};

// Never destroyed: at the process's end OpenSSL may have cleaned up before static objects go,
// and a context freed after that would touch released tables.
Kept& kept() {
    static Kept* const instance = new Kept;
    return *instance;
}

} // namespace

std::shared_ptr<ssl_ctx_st> clientTlsContext(const char* caFile) {
    Kept& cache = kept();
    const FileIdentity bundle = fileIdentity(caFile);
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.context && cache.bundle == bundle) {
        return cache.context;
    }
    std::shared_ptr<SSL_CTX> context = makeContext(caFile);
    // Read after the bundle: a change while it was read makes the next call read it again.
    if (context && settled(bundle) && fileIdentity(caFile) == bundle) {
        cache.bundle = bundle;
        cache.context = context;
    } else {
        cache.context.reset();
    }
    return context;
}
