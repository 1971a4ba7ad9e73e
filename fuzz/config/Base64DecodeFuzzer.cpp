// Any text decodes without reading out of bounds, and decoding what was encoded gives the bytes.
#include "config/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string decoded = base64Decode(bytes);
    if (decoded.size() > size / 4 * 3 + 2) {
        std::abort();
    }
    if (base64Decode(base64Encode(bytes)) != bytes) {
        std::abort();
    }
    return 0;
}
