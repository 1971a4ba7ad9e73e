#include "service/XmlReading.h"

#include "platform/Memory.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// The depth scan follows TinyXML's own tokenising step by step: where TinyXML takes a byte as
// part of a text, a comment or an attribute value, so does the scan, and where TinyXML gives up,
// the scan ends too (nothing after that point is parsed). Otherwise a "</x>" hidden inside a
// multi-byte character or an odd character reference would count as a close for the scan but not
// for TinyXML, and the measured depth would fall short of the real one.
class DepthScan {
public:
    enum class Encoding { Unknown, Utf8, Legacy };

    // `textEncoding`, when not Unknown, replaces the encoding a top-level declaration names, so
    // that the scan can be repeated under the other reading of the texts.
    DepthScan(std::string_view bytes, const XmlBounds& bounds,
              Encoding textEncoding = Encoding::Unknown)
        : text_(bytes.substr(0, std::min(bytes.size(), bytes.find('\0')))), bounds_(bounds),
          textEncoding_(textEncoding) {}

    XmlShape run();

    // The encoding a top-level declaration named for the texts (Unknown if none did).
    Encoding declaredTextEncoding() const { return declaredTextEncoding_; }
    // True where that encoding rests on more than a plain ASCII declaration (references, other
    // bytes) and multi-byte characters follow, which the other encoding would read differently.
    bool textEncodingIsUncertain() const;

private:
    enum class Markup { Stop, Closed, Opened };

    unsigned char at(std::size_t i) const {
        return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    bool startsWith(std::string_view tag, bool ignoreCase = false) const;
    std::size_t find(std::string_view what, std::size_t from) const {
        std::size_t found = text_.find(what, from);
        return found == std::string_view::npos ? text_.size() : found;
    }

    static bool isWhiteSpace(unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    static bool isAlpha(unsigned char c) {
        return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    static bool isNameChar(unsigned char c) {
        return isAlpha(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
    }
    static std::size_t utf8Length(unsigned char c) {
        if (c >= 0xC2 && c <= 0xDF) {
            return 2;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            return 4;
        }
        return 1;
    }

    void skipWhiteSpace();
    bool stepCharacter(std::string* decoded);
    bool skipText();
    bool stepEntity(std::string* decoded);
    bool readQuotedOrBareValue(std::string* decoded);
    bool readAttribute(std::string* decoded);
    bool readDeclaration();
    Markup readStartTag();
    Markup readMarkup(bool topLevel);

    bool withinBounds() const {
        return shape_.depth <= bounds_.maxDepth && shape_.nodes <= bounds_.maxNodes &&
               shape_.mostAttributes <= bounds_.maxAttributesPerElement;
    }

    std::string_view text_;
    const XmlBounds& bounds_;
    Encoding textEncoding_;
    std::size_t pos_ = 0;
    Encoding encoding_ = Encoding::Unknown;
    Encoding declaredTextEncoding_ = Encoding::Unknown;
    std::size_t declaredAt_ = 0;
    bool declarationIsPlain_ = true;
    Encoding declaredEncoding_ = Encoding::Unknown; // of the declaration read last
    std::size_t depth_ = 0;                         // elements open at pos_
    // deepest: the most elements TinyXML has had open so far; nodes: every node TinyXML may have
    // made so far, also those it drops again (a broken attribute, a blank text).
    XmlShape shape_;
};

bool DepthScan::startsWith(std::string_view tag, bool ignoreCase) const {
    for (std::size_t i = 0; i < tag.size(); ++i) {
        unsigned char c = at(pos_ + i);
        unsigned char t = static_cast<unsigned char>(tag[i]);
        if (ignoreCase && c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        if (c != t) {
            return false;
        }
    }
    return true;
}

void DepthScan::skipWhiteSpace() {
    while (!atEnd()) {
        if (encoding_ == Encoding::Utf8 && at(pos_) == 0xEF &&
            ((at(pos_ + 1) == 0xBB && at(pos_ + 2) == 0xBF) ||
             (at(pos_ + 1) == 0xBF && (at(pos_ + 2) == 0xBE || at(pos_ + 2) == 0xBF)))) {
            pos_ += 3;
            continue;
        }
        if (!isWhiteSpace(at(pos_))) {
            break;
        }
        ++pos_;
    }
}

// One character of a text or a quoted value, as TinyXML steps over it. False where TinyXML gives
// up on a malformed character reference.
bool DepthScan::stepCharacter(std::string* decoded) {
    unsigned char c = at(pos_);
    std::size_t length = encoding_ == Encoding::Utf8 ? utf8Length(c) : 1;
    if (length == 1 && c == '&') {
        return stepEntity(decoded);
    }
    if (decoded) {
        decoded->append(text_.substr(pos_, length));
    }
    pos_ += length; // past the end only when TinyXML also reads to the end
    return true;
}

// Up to the "<" that ends a text. Only "&" and, in UTF-8, the lead bytes of multi-byte
// characters step differently from one byte at a time.
bool DepthScan::skipText() {
    const bool utf8 = encoding_ == Encoding::Utf8;
    while (pos_ < text_.size()) {
        unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c == '<') {
            return true;
        }
        if (c == '&' || (utf8 && c >= 0xC2)) {
            if (!stepCharacter(nullptr)) {
                return false;
            }
        } else {
            ++pos_;
        }
    }
    return true;
}

bool DepthScan::stepEntity(std::string* decoded) {
    if (at(pos_ + 1) == '#' && at(pos_ + 2) != 0) {
        const bool hex = at(pos_ + 2) == 'x';
        const std::size_t digitsFrom = pos_ + (hex ? 3 : 2);
        if (hex && at(digitsFrom) == 0) {
            return false;
        }
        std::size_t semicolon = text_.find(';', digitsFrom);
        if (semicolon == std::string_view::npos) {
            return false;
        }
        // TinyXML checks the digits backwards from the ";" to the nearest "x" or "#".
        unsigned long value = 0, scale = 1;
        for (std::size_t q = semicolon - 1; at(q) != (hex ? 'x' : '#');
             --q, scale *= hex ? 16 : 10) {
            unsigned char d = at(q);
            if (d >= '0' && d <= '9') {
                value += scale * (d - '0');
            } else if (hex && d >= 'a' && d <= 'f') {
                value += scale * (d - 'a' + 10);
            } else if (hex && d >= 'A' && d <= 'F') {
                value += scale * (d - 'A' + 10);
            } else {
                return false;
            }
        }
        if (decoded) {
            decoded->push_back(static_cast<char>(value));
        }
        pos_ = semicolon + 1;
        return true;
    }
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [name, character] : kNamed) {
        if (startsWith(name)) {
            if (decoded) {
                decoded->push_back(character);
            }
            pos_ += name.size();
            return true;
        }
    }
    // TinyXML steps over an "&" that starts no reference but keeps nothing of it.
    ++pos_;
    return true;
}

bool DepthScan::readQuotedOrBareValue(std::string* decoded) {
    unsigned char quote = at(pos_);
    if (quote == '"' || quote == '\'') {
        ++pos_;
        while (!atEnd() && at(pos_) != quote) {
            if (!stepCharacter(decoded)) {
                return false;
            }
        }
        if (atEnd()) {
            return false;
        }
        ++pos_;
        return !atEnd();
    }
    while (!atEnd() && !isWhiteSpace(at(pos_)) && at(pos_) != '/' && at(pos_) != '>') {
        if (at(pos_) == '"' || at(pos_) == '\'') {
            return false;
        }
        if (decoded) {
            decoded->push_back(static_cast<char>(at(pos_)));
        }
        ++pos_;
    }
    return true;
}

bool DepthScan::readAttribute(std::string* decoded) {
    skipWhiteSpace();
    if (atEnd() || !(isAlpha(at(pos_)) || at(pos_) == '_')) {
        return false;
    }
    while (!atEnd() && isNameChar(at(pos_))) {
        ++pos_;
    }
    skipWhiteSpace();
    if (at(pos_) != '=') {
        return false;
    }
    ++pos_;
    skipWhiteSpace();
    if (atEnd()) {
        return false;
    }
    return readQuotedOrBareValue(decoded);
}

// "<?xml ...>": only the values of version, encoding and standalone are read as quoted values;
// anything else is passed over up to a blank or ">". A top-level declaration settles how TinyXML
// steps over the bytes of texts (UTF-8 characters or single bytes).
bool DepthScan::readDeclaration() {
    pos_ += 5;
    std::string encodingName;
    bool sawEncoding = false;
    while (!atEnd()) {
        if (at(pos_) == '>') {
            ++pos_;
            {
                // TinyXML compares the name as a C string: a "&#0;" ends it.
                encodingName.resize(std::min(encodingName.size(), encodingName.find('\0')));
                auto startsUtf8 = [&](std::string_view name) {
                    if (encodingName.size() < name.size()) {
                        return false;
                    }
                    for (std::size_t i = 0; i < name.size(); ++i) {
                        char c = encodingName[i];
                        if (c >= 'A' && c <= 'Z') {
                            c = static_cast<char>(c - 'A' + 'a');
                        }
                        if (c != name[i]) {
                            return false;
                        }
                    }
                    return true;
                };
                bool utf8 = !sawEncoding || encodingName.empty() || startsUtf8("utf-8") ||
                            startsUtf8("utf8");
                declaredEncoding_ = utf8 ? Encoding::Utf8 : Encoding::Legacy;
            }
            return true;
        }
        skipWhiteSpace();
        if (startsWith("version", true) || startsWith("standalone", true)) {
            if (!readAttribute(nullptr)) {
                return false;
            }
        } else if (startsWith("encoding", true)) {
            encodingName.clear();
            sawEncoding = true;
            if (!readAttribute(&encodingName)) {
                return false;
            }
        } else {
            while (!atEnd() && at(pos_) != '>' && !isWhiteSpace(at(pos_))) {
                ++pos_;
            }
        }
    }
    return false;
}

// The start tag of an element, from "<" to ">" or "/>". TinyXML passes over white space
// between "<" and the name, and in UTF-8 byte-order marks count as white space there.
DepthScan::Markup DepthScan::readStartTag() {
    ++pos_;
    skipWhiteSpace();
    if (atEnd() || !(isAlpha(at(pos_)) || at(pos_) == '_')) {
        return Markup::Stop;
    }
    while (!atEnd() && isNameChar(at(pos_))) {
        ++pos_;
    }
    for (std::size_t attributes = 0;; ++attributes) {
        shape_.mostAttributes = std::max(shape_.mostAttributes, attributes);
        if (!withinBounds()) {
            return Markup::Stop;
        }
        skipWhiteSpace();
        if (atEnd()) {
            return Markup::Stop;
        }
        if (at(pos_) == '/') {
            if (at(pos_ + 1) != '>') {
                return Markup::Stop;
            }
            pos_ += 2;
            return Markup::Closed;
        }
        if (at(pos_) == '>') {
            ++pos_;
            return Markup::Opened;
        }
        ++shape_.nodes;
        if (!readAttribute(nullptr) || atEnd()) {
            return Markup::Stop;
        }
    }
}

// Any node that starts with "<" (end tags excepted), classified in TinyXML's order.
DepthScan::Markup DepthScan::readMarkup(bool topLevel) {
    auto skipPast = [this](std::string_view terminator, std::size_t from) {
        std::size_t found = find(terminator, from);
        if (found == text_.size()) {
            return Markup::Stop;
        }
        pos_ = found + terminator.size();
        return Markup::Closed;
    };
    ++shape_.nodes; // every kind below is one node of its own
    const unsigned char next = at(pos_ + 1);
    if (next == '?' && startsWith("<?xml", true)) {
        const std::size_t declarationFrom = pos_;
        if (!readDeclaration()) {
            return Markup::Stop;
        }
        if (topLevel && encoding_ == Encoding::Unknown) {
            declaredTextEncoding_ = declaredEncoding_;
            declaredAt_ = pos_;
            declarationIsPlain_ =
                std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(declarationFrom),
                            text_.begin() + static_cast<std::ptrdiff_t>(pos_), [](char c) {
                                return c != '&' && ((c >= ' ' && c <= '~') || c == '\t' ||
                                                    c == '\n' || c == '\r');
                            });
            encoding_ = textEncoding_ != Encoding::Unknown ? textEncoding_ : declaredEncoding_;
        }
        return Markup::Closed;
    }
    if (next == '!') {
        if (startsWith("<!--")) {
            return skipPast("-->", pos_ + 4);
        }
        if (startsWith("<![CDATA[")) {
            return skipPast("]]>", pos_ + 9);
        }
        return skipPast(">", pos_ + 1);
    }
    if (isAlpha(next) || next == '_') {
        // TinyXML keeps an element it has started even when its start tag turns out broken.
        shape_.depth = std::max(shape_.depth, depth_ + 1);
        return readStartTag();
    }
    return skipPast(">", pos_ + 1);
}

XmlShape DepthScan::run() {
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        encoding_ = Encoding::Utf8;
    }
    while (withinBounds()) {
        skipWhiteSpace();
        if (atEnd()) {
            break;
        }
        if (at(pos_) != '<') {
            if (depth_ == 0) {
                break; // TinyXML reads no text outside the root element
            }
            ++shape_.nodes;
            if (!skipText()) {
                break;
            }
            continue;
        }
        if (depth_ > 0 && at(pos_ + 1) == '/') {
            // An end tag; one that does not match its element ends TinyXML's parse.
            std::size_t close = find(">", pos_ + 2);
            if (close == text_.size()) {
                break;
            }
            pos_ = close + 1;
            --depth_;
            continue;
        }
        Markup markup = readMarkup(depth_ == 0);
        if (markup == Markup::Stop) {
            break;
        }
        if (markup == Markup::Opened) {
            ++depth_;
        }
    }
    return shape_;
}

bool DepthScan::textEncodingIsUncertain() const {
    if (declaredTextEncoding_ == Encoding::Unknown || declarationIsPlain_) {
        return false;
    }
    return std::any_of(text_.begin() + static_cast<std::ptrdiff_t>(declaredAt_), text_.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xC2; });
}

} // namespace

// Which encoding a declaration names rests on how TinyXML decodes the name, and a wrong guess
// lets a "</x>" hide inside a multi-byte character unseen. Where the name is more than plain
// ASCII and UTF-8 lead bytes follow, the scan is repeated under the other encoding and the larger
// figures hold. Plain declarations are trusted, so that a Latin-1 answer is not measured as if
// its accented letters swallowed the end tags after them.
XmlShape measureXml(std::string_view bytes, const XmlBounds& bounds) {
    using Encoding = DepthScan::Encoding;
    DepthScan declared(bytes, bounds);
    XmlShape shape = declared.run();
    if (!declared.textEncodingIsUncertain()) {
        return shape;
    }
    Encoding other =
        declared.declaredTextEncoding() == Encoding::Utf8 ? Encoding::Legacy : Encoding::Utf8;
    XmlShape again = DepthScan(bytes, bounds, other).run();
    shape.depth = std::max(shape.depth, again.depth);
    shape.nodes = std::max(shape.nodes, again.nodes);
    shape.mostAttributes = std::max(shape.mostAttributes, again.mostAttributes);
    return shape;
}

std::size_t xmlNestingDepth(std::string_view bytes, std::size_t limit) {
    const std::size_t unbounded = static_cast<std::size_t>(-1);
    return measureXml(bytes, XmlBounds{unbounded, unbounded, limit, unbounded}).depth;
}

namespace {

// The bytes TinyXML parses, as a C string. TinyXML may step over the terminating NUL by up to
// three bytes after a UTF-8 lead byte; NULs after it keep that inside the copy.
//
// A large copy gets a mapping of its own instead of heap memory. Freed on the heap, it would leave
// a hole below the tree that the records read from the tree then fill, so that the tree freed
// after them lies free at the top of the heap and goes back to the system: every answer would then
// fault in its tree's memory afresh. Whether that happens depends on what ran before (large TLS
// exchanges raise the allocator's threshold for own mappings, which put a 4 MB copy on the heap and
// made reading a third slower).
class ParserCopy {
public:
    explicit ParserCopy(std::string_view text) : size_(text.size() + kPadding) {
        if (size_ >= kOwnMappingFrom) {
            const std::size_t page = memoryPageSize();
            size_ = (size_ + page - 1) / page * page;
            mapped_ = static_cast<char*>(mapPages(size_)); // zero-filled
            if (mapped_ == nullptr) {
                return;
            }
            std::memcpy(mapped_, text.data(), text.size());
        } else {
            heap_.reserve(size_);
            heap_.assign(text);
            heap_.append(kPadding, '\0');
        }
    }
    ~ParserCopy() {
        if (mapped_ != nullptr) {
            unmapPages(mapped_, size_);
        }
    }
    ParserCopy(const ParserCopy&) = delete;
    ParserCopy& operator=(const ParserCopy&) = delete;

    // Null when no memory could be had.
    const char* text() const {
        if (size_ >= kOwnMappingFrom) {
            return mapped_;
        }
        return heap_.c_str();
    }

private:
    static constexpr std::size_t kPadding = 4;
    static constexpr std::size_t kOwnMappingFrom = std::size_t{256} << 10;
    std::size_t size_;
    char* mapped_ = nullptr;
    std::string heap_;
};

} // namespace

bool parseXml(std::string_view bytes, TiXmlDocument& document, const XmlBounds& bounds) {
    if (bytes.size() > bounds.maxBytes) {
        return false;
    }
    const std::string_view text = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
    const XmlShape shape = measureXml(text, bounds);
    if (shape.depth > bounds.maxDepth || shape.nodes > bounds.maxNodes ||
        shape.mostAttributes > bounds.maxAttributesPerElement) {
        return false;
    }
    ParserCopy copy(text);
    if (copy.text() == nullptr) {
        return false;
    }
    document.Parse(copy.text());
    return true;
}

void keepWhiteSpaceInTexts() {
    TiXmlBase::SetCondenseWhiteSpace(false);
}
