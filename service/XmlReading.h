#pragma once
// Parsing of the XML the service answers with, within bounds. TinyXML parses and frees element
// trees by recursion, so a hostile answer nested deep enough would overflow the stack; and its tree
// costs some 120 to 230 bytes per node, so a few megabytes of tiny elements ("<a/>" is four bytes)
// would take gigabytes. The bytes are therefore measured first, the way TinyXML will read them, and
// an answer beyond any bound is not parsed at all.

#include <cstddef>
#include <string_view>

class TiXmlDocument;

// Far beyond any project tree the service sends (each project level is two element levels).
inline constexpr std::size_t kMaxXmlDepth = 512;

// What one document may cost.
struct XmlBounds {
    std::size_t maxBytes;                // bytes handed to the parser
    std::size_t maxNodes;                // elements, attributes, texts, comments and the like
    std::size_t maxDepth;                // element nesting
    std::size_t maxAttributesPerElement; // TinyXML checks each new attribute against all before it
};

// For the service's answers and its description. The largest real answer is a project-data week
// of 5,000 projects, each with its booking line, three field definitions and an hour entry on every
// day: about 30 MB and 1.9 million nodes in the service's wire form (types on every element), and a
// tree of about 310 MB. The bounds leave room for half as much again; a hostile answer at the node
// bound costs at most about 700 MB and a few seconds, instead of many gigabytes.
inline constexpr XmlBounds kServiceXmlBounds{std::size_t{48} << 20, 3000000, kMaxXmlDepth, 32};

// Parses `bytes` into `document`. Parse errors are not reported: the part of the tree read before
// the error is kept. False only when the bytes pass one of the bounds (or memory for the parser's
// copy runs out), and then the document stays empty.
bool parseXml(std::string_view bytes, TiXmlDocument& document,
              const XmlBounds& bounds = kServiceXmlBounds);

// The shape of the tree TinyXML builds from `bytes` (read up to the first NUL, as TinyXML reads
// them), each figure an upper bound of the real one. Measuring ends as soon as one figure passes
// its bound in `bounds` (maxBytes is not looked at).
struct XmlShape {
    std::size_t depth = 0;
    std::size_t nodes = 0;
    std::size_t mostAttributes = 0; // on any one element
};
XmlShape measureXml(std::string_view bytes, const XmlBounds& bounds);

// The depth figure of measureXml alone.
std::size_t xmlNestingDepth(std::string_view bytes, std::size_t limit = kMaxXmlDepth);

// From now on, for the rest of the run, texts are read with all their white space; until then
// TinyXML condenses it (trims both ends, one blank for every inner run).
void keepWhiteSpaceInTexts();
