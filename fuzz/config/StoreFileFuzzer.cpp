// Any bytes as a store file: the parser never fails, and what it read prints and reads back the
// same (so a write after reading a damaged file keeps every sound value).
#include "config/StoreFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    StoreParseResult first = parseStoreFile(bytes);
    std::string printed = printStoreFile(first.document);
    StoreParseResult second = parseStoreFile(printed);
    if (second.unsoundLines != 0 || printStoreFile(second.document) != printed) {
        std::abort();
    }
    return 0;
}
