#pragma once
// The element depth of a tree TinyXML built, measured without recursion (the trees measured may
// be deeper than the stack allows to recurse). Shared by the depth tests and the depth fuzzer.
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace svctest {

inline std::size_t treeDepth(const TiXmlNode& root) {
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

} // namespace svctest
