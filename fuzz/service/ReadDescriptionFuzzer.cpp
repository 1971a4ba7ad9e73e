// The service description reader on hostile bytes.
#include "service/ResponseReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> capabilities;
    // The whole input, embedded zero bytes included, is read as one description; both the result
    // and the capabilities collected are dropped.
    readServiceDescription(std::string_view(reinterpret_cast<const char*>(data), size),
                           capabilities);
    return 0;
}
