// Any file text yields an Exec value without reading out of bounds; any Exec value splits or is
// refused; and an argument vector written as an Exec line reads back unchanged.
#include "platform/Autostart.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string exec = desktopEntryExecValue(text);
    if (exec.size() > text.size()) {
        std::abort();
    }
    std::vector<std::string> arguments;
    parseExecLine(exec, arguments);
    parseExecLine(text, arguments);

    // The text cut at NUL bytes gives an argument vector to write and read back.
    std::vector<std::string> written;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            written.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<std::string> back;
    if (!parseExecLine(execLineValue(written), back) || back != written) {
        std::abort();
    }
    return 0;
}
