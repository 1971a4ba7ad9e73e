#include "foundation/TlsLibrary.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <cstdlib>

namespace {

void* allocate(size_t size, const char*, int) {
    return std::malloc(size);
}
void* reallocate(void* block, size_t size, const char*, int) {
    return std::realloc(block, size);
}
void release(void* block, const char*, int) {
    std::free(block);
}

} // namespace

void initialiseTlsLibrary() {
    // Route the library's memory to the C allocator. Only possible before its first allocation;
    // later calls are refused, which leaves the same allocator in place.
    CRYPTO_set_mem_functions(allocate, reallocate, release);
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

void releaseTlsLibrary() {
    // The error queue and error state of this thread; the global tables (error strings, ciphers
    // and digests, extra data, objects, compression methods) go with the library's own exit
    // handler.
    OPENSSL_thread_stop();
}
