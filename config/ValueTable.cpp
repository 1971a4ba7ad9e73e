/*
 * A name-keyed table in a vector that is kept sorted by name. A setter finds or appends the entry
 * with a linear scan, sets one field, then sorts the whole vector again. A getter binary-searches.
 * Each entry has both an int and a string field.
 */
#include "config/ValueTable.h"

#include <algorithm>

bool ValueTable::setInt(const std::string& name, int value) {
    entryFor(name).intValue = value;
    // find's binary search relies on this sort, because entryFor appends new names at the end.
    sortEntries();
    return true;
}

bool ValueTable::setString(const std::string& name, const std::string& value) {
    entryFor(name).stringValue = value;
    sortEntries();
    return true;
}

bool ValueTable::getInt(const std::string& name, int& out) const {
    const Entry* entry = find(name);
    if (entry == nullptr) {
        return false;
    }
    out = entry->intValue;
    return true;
}

bool ValueTable::getString(const std::string& name, std::string& out) const {
    const Entry* entry = find(name);
    if (entry == nullptr) {
        return false;
    }
    out = entry->stringValue;
    return true;
}

ValueTable::Entry& ValueTable::entryFor(const std::string& name) {
    for (Entry& entry : entries_) {
        if (entry.name == name) {
            return entry;
        }
    }
    // The returned reference is used by the setter before sortEntries can move the entry.
    entries_.push_back(Entry{name, 0, {}});
    return entries_.back();
}

void ValueTable::sortEntries() {
    // std::string compares through char_traits<char>, which orders bytes as unsigned char.
    if (entries_.size() >= 2) {
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }
}

const ValueTable::Entry* ValueTable::find(const std::string& name) const {
    if (entries_.empty()) {
        return nullptr;
    }
    size_t low = 0;
    // high is inclusive and unsigned, so it cannot step below 0. Looking for "a" in ["b"]: middle
    // is 0, the order is negative, and the loop breaks.
    size_t high = entries_.size() - 1;
    while (low <= high) {
        size_t middle = (low + high) / 2;
        // compare orders bytes the same way as the sort's operator<, so the search follows the
        // sorted order.
        int order = name.compare(entries_[middle].name);
        if (order == 0) {
            return &entries_[middle];
        }
        if (order < 0) {
            if (middle == 0) {
                break; // high would fall below zero
            }
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}
