// The depth measured on the raw bytes must never fall short of the depth TinyXML builds: the
// stack guard of every reader rests on it. Inputs are small, so parsing them is safe here.
#include "service/XmlReading.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::size_t treeDepth(const TiXmlNode& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const TiXmlNode*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t measured = xmlNestingDepth(bytes, 1u << 20);
    TiXmlDocument document;
    std::string text = bytes.substr(0, bytes.find('\0'));
    text.append(4, '\0');
    document.Parse(text.c_str());
    std::size_t built = treeDepth(document);
    if (built > measured) {
        std::fprintf(stderr, "TinyXML built depth %zu, the scan measured %zu\n", built, measured);
        std::abort();
    }
    return 0;
}
