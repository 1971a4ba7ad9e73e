// NUL-separated arguments through the command-line scan, and the text as a server address
// through every address function (a redirecting server chooses that text).
#include "app/SettingsPhase.h"
#include "config/ServerAddress.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\0') {
            arguments.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    StartupSettings settings;
    applyCommandLine(arguments, settings);
    if (!settings.server.empty() && settings.server.back() != '/') {
        std::abort();
    }

    std::string normalised = normaliseServerAddress(bytes);
    if (normalised.empty() || normalised.back() != '/') {
        std::abort();
    }
    serverHost(normalised);
    serverPort(normalised);
    serverScriptPath(normalised);
    serverHost(bytes);
    serverPort(bytes);
    serverScriptPath(bytes);
    return 0;
}
