#pragma once
// The element depth and the node count of a tree TinyXML built, measured without recursion (the
// trees measured may be deeper than the stack allows to recurse). Shared by the depth tests and
// the depth fuzzer.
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

// Every node of the tree (the document itself not counted), attributes included, and the most
// attributes on one element; measured without recursion.
struct TreeCount {
    std::size_t nodes = 0;
    std::size_t mostAttributes = 0;
};

inline TreeCount treeCount(const TiXmlNode& root) {
    TreeCount count;
    std::vector<const TiXmlNode*> pending{&root};
    while (!pending.empty()) {
        const TiXmlNode* node = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = node->ToElement()) {
            std::size_t attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
                ++attributes;
            }
            count.nodes += attributes;
            count.mostAttributes = std::max(count.mostAttributes, attributes);
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            ++count.nodes;
            pending.push_back(child);
        }
    }
    return count;
}

} // namespace svctest
