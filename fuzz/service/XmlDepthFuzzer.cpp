// The depth measured on the raw bytes must never fall short of the depth TinyXML builds: the
// stack guard of every reader rests on it. Inputs are small, so parsing them is safe here.
#include "service/XmlReading.h"
#include "tests/service/XmlTreeDepth.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t measured = xmlNestingDepth(bytes, 1u << 20);
    TiXmlDocument document;
    std::string text = bytes.substr(0, bytes.find('\0'));
    text.append(4, '\0');
    document.Parse(text.c_str());
    std::size_t built = svctest::treeDepth(document);
    if (built > measured) {
        std::fprintf(stderr, "TinyXML built depth %zu, the scan measured %zu\n", built, measured);
        std::abort();
    }
    return 0;
}
