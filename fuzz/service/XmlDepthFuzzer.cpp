// The shape measured on the raw bytes (depth, nodes, attributes on one element) must never fall
// short of the tree TinyXML builds: the stack and memory guards of every reader rest on it. Inputs
// are small, so parsing them is safe here.
#include "service/XmlReading.h"
#include "tests/service/XmlTreeDepth.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t unbounded = static_cast<std::size_t>(-1);
    const XmlShape measured =
        measureXml(bytes, XmlBounds{unbounded, unbounded, 1u << 20, unbounded});
    TiXmlDocument document;
    std::string text = bytes.substr(0, bytes.find('\0'));
    text.append(4, '\0');
    document.Parse(text.c_str());
    const std::size_t built = svctest::treeDepth(document);
    const svctest::TreeCount count = svctest::treeCount(document);
    if (built > measured.depth || count.nodes > measured.nodes ||
        count.mostAttributes > measured.mostAttributes) {
        std::fprintf(stderr,
                     "TinyXML built depth %zu, %zu nodes, %zu attributes on one element; the scan "
                     "measured %zu, %zu, %zu\n",
                     built, count.nodes, count.mostAttributes, measured.depth, measured.nodes,
                     measured.mostAttributes);
        std::abort();
    }
    return 0;
}
