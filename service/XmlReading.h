#pragma once
// Parsing of the XML the service answers with. TinyXML parses and frees element trees by
// recursion, so a hostile answer nested deep enough would overflow the stack; the bytes are
// therefore measured first and an answer nested deeper than kMaxXmlDepth is not parsed at all.

#include <cstddef>
#include <string_view>

class TiXmlDocument;

// Far beyond any project tree the service sends (each project level is two element levels).
inline constexpr std::size_t kMaxXmlDepth = 512;

// Parses `bytes` into `document`. Parse errors are not reported: the part of the tree read before
// the error is kept. False only when the bytes are nested deeper than kMaxXmlDepth, and then the
// document stays empty.
bool parseXml(std::string_view bytes, TiXmlDocument& document);

// An upper bound of the element depth TinyXML builds from `bytes` (read up to the first NUL, as
// TinyXML reads them). Scanning ends as soon as the depth exceeds `limit`.
std::size_t xmlNestingDepth(std::string_view bytes, std::size_t limit = kMaxXmlDepth);

// From now on, for the rest of the run, texts are read with all their white space; until then
// TinyXML condenses it (trims both ends, one blank for every inner run).
void keepWhiteSpaceInTexts();
