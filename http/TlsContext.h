#pragma once
// The TLS client context that connections share. Making a context and reading the CA bundle into
// it cost more than a handshake on a fast line, so one is kept while the bundle stays the same
// file with the same content, and made afresh (with the bundle read again) when it changes.
#include <memory>

struct ssl_ctx_st;

// A context that offers TLS 1.2 at the least, trusts only the certificates in `caFile` (nothing
// when it cannot be read) and the system's own roots (platform/SystemRoots.h), records the
// verification outcome instead of ending the handshake on it, takes a close without close_notify as
// the end of the data and retries after renegotiation. Null only when OpenSSL cannot make one.
std::shared_ptr<ssl_ctx_st> clientTlsContext(const char* caFile);
