#pragma once
// The running settings and the values of the current run, by name. Every window reads its
// settings here. Not locked: only the GUI thread uses it.
#include <string>
#include <vector>

class ValueTable {
public:
    // The process-wide table, created on first use and never destroyed.
    static ValueTable& instance();

    // A separate, empty table (tests; the program uses instance()).
    ValueTable() = default;

    // Each setter changes only its own field of the entry; a new entry starts as (name, 0, "").
    // Always true.
    bool setInt(const std::string& name, int value);
    bool setString(const std::string& name, const std::string& value);

    // False for a name never set, leaving out unchanged. A name set only through the other kind
    // reads as that entry's untouched field (0 or "").
    bool getInt(const std::string& name, int& out) const;
    bool getString(const std::string& name, std::string& out) const;

private:
    struct Entry {
        std::string name;
        int intValue = 0;
        std::string stringValue;
    };

    Entry& entryFor(const std::string& name);
    const Entry* find(const std::string& name) const;
    void sortEntries();

    std::vector<Entry> entries_; // ascending by name, bytes compared as unsigned
};
