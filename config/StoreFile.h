#pragma once
// The text form of a configuration store file, an INI-like file:
//
//   [Horalux]
//   server="https://hours.example.com/"
//   hourSubmittingHour=16
//
// A "[name]" line starts a key; "name=value" lines are its values. A quoted value is a string, in
// which "\\", "\"", "\n", "\r", "\t" and "\xHH" stand for bytes that cannot stand as themselves,
// so any text without NUL fits on one line. An unquoted value that is a decimal 32-bit number is
// an integer; any other unquoted value is a string taken literally (hand-written paths and
// addresses need no quotes). Names escape "\", "=", "[", "]", quotes, blanks, "#", ";" and
// control bytes as "\xHH". Empty lines and lines starting with "#" or ";" are comments.
//
// The parser takes any bytes: a line it cannot make sense of is skipped and counted, the rest of
// the file is still read. Values before the first key are skipped. When a key or a value appears
// twice, the keys are merged and the last value wins.
#include <string>
#include <vector>

struct StoreValue {
    enum class Kind { String, Integer };
    std::string name;
    Kind kind = Kind::String;
    std::string text; // Kind::String
    int number = 0;   // Kind::Integer
};

struct StoreKey {
    std::string name;
    std::vector<StoreValue> values; // in file order

    const StoreValue* find(const std::string& valueName) const;
    StoreValue& findOrAdd(const std::string& valueName);
    bool remove(const std::string& valueName);
};

struct StoreDocument {
    std::vector<StoreKey> keys; // in file order

    const StoreKey* find(const std::string& keyName) const;
    StoreKey* find(const std::string& keyName);
    StoreKey& findOrAdd(const std::string& keyName);
    bool remove(const std::string& keyName);
};

struct StoreParseResult {
    StoreDocument document;
    size_t unsoundLines = 0; // lines skipped because they made no sense
};

StoreParseResult parseStoreFile(const std::string& bytes);

// The file text for a document; parseStoreFile gives the same document back (string texts are
// cut at their first NUL, which no stored text holds).
std::string printStoreFile(const StoreDocument& document);
