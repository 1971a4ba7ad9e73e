// The update manifest reader on hostile bytes from the update host, and the installer path made
// from what it read. The first byte chooses whether texts are read condensed.
#include "service/Manifest.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    TiXmlBase::SetCondenseWhiteSpace((data[0] & 1) == 0);
    UpdateManifest manifest;
    if (readManifest(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
                     manifest)) {
        const std::string path = installerPath(manifest);
        if (path.find_first_of("\r\n ") != std::string::npos) {
            __builtin_trap(); // nothing from the manifest may break the request line
        }
    }
    return 0;
}
