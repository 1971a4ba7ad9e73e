#include "service/XmlReading.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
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
    DepthScan(std::string_view bytes, std::size_t limit, Encoding textEncoding = Encoding::Unknown)
        : text_(bytes.substr(0, std::min(bytes.size(), bytes.find('\0')))), limit_(limit),
          textEncoding_(textEncoding) {}

    std::size_t run();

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
        if (c >= 0xC2 && c <= 0xDF)
            return 2;
        if (c >= 0xE0 && c <= 0xEF)
            return 3;
        if (c >= 0xF0 && c <= 0xF4)
            return 4;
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

    std::string_view text_;
    std::size_t limit_;
    Encoding textEncoding_;
    std::size_t pos_ = 0;
    Encoding encoding_ = Encoding::Unknown;
    Encoding declaredTextEncoding_ = Encoding::Unknown;
    std::size_t declaredAt_ = 0;
    bool declarationIsPlain_ = true;
    Encoding declaredEncoding_ = Encoding::Unknown; // of the declaration read last
    std::size_t depth_ = 0;                         // elements open at pos_
    std::size_t deepest_ = 0;                       // the most elements TinyXML has had open so far
};

bool DepthScan::startsWith(std::string_view tag, bool ignoreCase) const {
    for (std::size_t i = 0; i < tag.size(); ++i) {
        unsigned char c = at(pos_ + i);
        unsigned char t = static_cast<unsigned char>(tag[i]);
        if (ignoreCase && c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != t)
            return false;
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
        if (!isWhiteSpace(at(pos_)))
            break;
        ++pos_;
    }
}

// One character of a text or a quoted value, as TinyXML steps over it. False where TinyXML gives
// up on a malformed character reference.
bool DepthScan::stepCharacter(std::string* decoded) {
    unsigned char c = at(pos_);
    std::size_t length = encoding_ == Encoding::Utf8 ? utf8Length(c) : 1;
    if (length == 1 && c == '&')
        return stepEntity(decoded);
    if (decoded)
        decoded->append(text_.substr(pos_, length));
    pos_ += length; // past the end only when TinyXML also reads to the end
    return true;
}

// Up to the "<" that ends a text. Only "&" and, in UTF-8, the lead bytes of multi-byte
// characters step differently from one byte at a time.
bool DepthScan::skipText() {
    const bool utf8 = encoding_ == Encoding::Utf8;
    while (pos_ < text_.size()) {
        unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c == '<')
            return true;
        if (c == '&' || (utf8 && c >= 0xC2)) {
            if (!stepCharacter(nullptr))
                return false;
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
        if (hex && at(digitsFrom) == 0)
            return false;
        std::size_t semicolon = text_.find(';', digitsFrom);
        if (semicolon == std::string_view::npos)
            return false;
        // TinyXML checks the digits backwards from the ";" to the nearest "x" or "#".
        unsigned long value = 0, scale = 1;
        for (std::size_t q = semicolon - 1; at(q) != (hex ? 'x' : '#');
             --q, scale *= hex ? 16 : 10) {
            unsigned char d = at(q);
            if (d >= '0' && d <= '9')
                value += scale * (d - '0');
            else if (hex && d >= 'a' && d <= 'f')
                value += scale * (d - 'a' + 10);
            else if (hex && d >= 'A' && d <= 'F')
                value += scale * (d - 'A' + 10);
            else
                return false;
        }
        if (decoded)
            decoded->push_back(static_cast<char>(value));
        pos_ = semicolon + 1;
        return true;
    }
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [name, character] : kNamed) {
        if (startsWith(name)) {
            if (decoded)
                decoded->push_back(character);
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
            if (!stepCharacter(decoded))
                return false;
        }
        if (atEnd())
            return false;
        ++pos_;
        return !atEnd();
    }
    while (!atEnd() && !isWhiteSpace(at(pos_)) && at(pos_) != '/' && at(pos_) != '>') {
        if (at(pos_) == '"' || at(pos_) == '\'')
            return false;
        if (decoded)
            decoded->push_back(static_cast<char>(at(pos_)));
        ++pos_;
    }
    return true;
}

bool DepthScan::readAttribute(std::string* decoded) {
    skipWhiteSpace();
    if (atEnd() || !(isAlpha(at(pos_)) || at(pos_) == '_'))
        return false;
    while (!atEnd() && isNameChar(at(pos_)))
        ++pos_;
    skipWhiteSpace();
    if (at(pos_) != '=')
        return false;
    ++pos_;
    skipWhiteSpace();
    if (atEnd())
        return false;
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
                    if (encodingName.size() < name.size())
                        return false;
                    for (std::size_t i = 0; i < name.size(); ++i) {
                        char c = encodingName[i];
                        if (c >= 'A' && c <= 'Z')
                            c = static_cast<char>(c - 'A' + 'a');
                        if (c != name[i])
                            return false;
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
            if (!readAttribute(nullptr))
                return false;
        } else if (startsWith("encoding", true)) {
            encodingName.clear();
            sawEncoding = true;
            if (!readAttribute(&encodingName))
                return false;
        } else {
            while (!atEnd() && at(pos_) != '>' && !isWhiteSpace(at(pos_)))
                ++pos_;
        }
    }
    return false;
}

// The start tag of an element, from "<" to ">" or "/>". TinyXML passes over white space
// between "<" and the name, and in UTF-8 byte-order marks count as white space there.
DepthScan::Markup DepthScan::readStartTag() {
    ++pos_;
    skipWhiteSpace();
    if (atEnd() || !(isAlpha(at(pos_)) || at(pos_) == '_'))
        return Markup::Stop;
    while (!atEnd() && isNameChar(at(pos_)))
        ++pos_;
    while (true) {
        skipWhiteSpace();
        if (atEnd())
            return Markup::Stop;
        if (at(pos_) == '/') {
            if (at(pos_ + 1) != '>')
                return Markup::Stop;
            pos_ += 2;
            return Markup::Closed;
        }
        if (at(pos_) == '>') {
            ++pos_;
            return Markup::Opened;
        }
        if (!readAttribute(nullptr) || atEnd())
            return Markup::Stop;
    }
}

// Any node that starts with "<" (end tags excepted), classified in TinyXML's order.
DepthScan::Markup DepthScan::readMarkup(bool topLevel) {
    auto skipPast = [this](std::string_view terminator, std::size_t from) {
        std::size_t found = find(terminator, from);
        if (found == text_.size())
            return Markup::Stop;
        pos_ = found + terminator.size();
        return Markup::Closed;
    };
    const unsigned char next = at(pos_ + 1);
    if (next == '?' && startsWith("<?xml", true)) {
        const std::size_t declarationFrom = pos_;
        if (!readDeclaration())
            return Markup::Stop;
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
        if (startsWith("<!--"))
            return skipPast("-->", pos_ + 4);
        if (startsWith("<![CDATA["))
            return skipPast("]]>", pos_ + 9);
        return skipPast(">", pos_ + 1);
    }
    if (isAlpha(next) || next == '_') {
        // TinyXML keeps an element it has started even when its start tag turns out broken.
        deepest_ = std::max(deepest_, depth_ + 1);
        return readStartTag();
    }
    return skipPast(">", pos_ + 1);
}

std::size_t DepthScan::run() {
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        encoding_ = Encoding::Utf8;
    while (deepest_ <= limit_) {
        skipWhiteSpace();
        if (atEnd())
            break;
        if (at(pos_) != '<') {
            if (depth_ == 0)
                break; // TinyXML reads no text outside the root element
            if (!skipText())
                break;
            continue;
        }
        if (depth_ > 0 && at(pos_ + 1) == '/') {
            // An end tag; one that does not match its element ends TinyXML's parse.
            std::size_t close = find(">", pos_ + 2);
            if (close == text_.size())
                break;
            pos_ = close + 1;
            --depth_;
            continue;
        }
        Markup markup = readMarkup(depth_ == 0);
        if (markup == Markup::Stop)
            break;
        if (markup == Markup::Opened)
            ++depth_;
    }
    return deepest_;
}

bool DepthScan::textEncodingIsUncertain() const {
    if (declaredTextEncoding_ == Encoding::Unknown || declarationIsPlain_)
        return false;
    return std::any_of(text_.begin() + static_cast<std::ptrdiff_t>(declaredAt_), text_.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xC2; });
}

} // namespace

// Which encoding a declaration names rests on how TinyXML decodes the name, and a wrong guess
// lets a "</x>" hide inside a multi-byte character unseen. Where the name is more than plain
// ASCII and UTF-8 lead bytes follow, the scan is repeated under the other encoding and the deeper
// result holds. Plain declarations are trusted, so that a Latin-1 answer is not measured as if
// its accented letters swallowed the end tags after them.
std::size_t xmlNestingDepth(std::string_view bytes, std::size_t limit) {
    using Encoding = DepthScan::Encoding;
    DepthScan declared(bytes, limit);
    std::size_t depth = declared.run();
    if (depth > limit || !declared.textEncodingIsUncertain())
        return depth;
    Encoding other =
        declared.declaredTextEncoding() == Encoding::Utf8 ? Encoding::Legacy : Encoding::Utf8;
    return std::max(depth, DepthScan(bytes, limit, other).run());
}

bool parseXml(std::string_view bytes, TiXmlDocument& document) {
    if (xmlNestingDepth(bytes) > kMaxXmlDepth)
        return false;
    // TinyXML reads a C string and, after a UTF-8 lead byte, may step over the terminating NUL
    // by up to three bytes; NULs after it keep that inside the buffer.
    std::string text(bytes.substr(0, std::min(bytes.size(), bytes.find('\0'))));
    text.append(4, '\0');
    document.Parse(text.c_str());
    return true;
}

void keepWhiteSpaceInTexts() {
    TiXmlBase::SetCondenseWhiteSpace(false);
}
