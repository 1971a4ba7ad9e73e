#pragma once
// The running settings and the values of the current run, by name. The program's table is in its
// context (ui/ProgramContext.h), and every window reads its settings there. Not locked: only the
// GUI thread uses it.
#include <string>
#include <vector>

class ValueTable {
public:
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
