/*
 * Turns the rows' typed input into journal records and puts such records back into rows.
 * unsavedInput keeps a row only when planRow finds operations for it. restoreInput matches each
 * kept record of the date to the first row with its booking id and maps its pages by entry id. It
 * sets `restored` so that a row takes kept input only once, and it keeps the replaced input in
 * `loadedInput` for a discard. startDateWithInput picks the date a start opens on.
 */
#include "hours/core/TypedInput.h"

#include "hours/core/Calendar.h"
#include "hours/core/SessionRow.h"

#include <algorithm>

namespace {

// The entries a row's pages show, without the page "+", in order.
std::vector<int> entriesShown(const std::vector<int>& pageEntryIds) {
    // Id 0 is the page "+" and is dropped. Sorting makes the comparison in restoreInput ignore
    // page order, while duplicate ids still count.
    std::vector<int> ids;
    for (int id : pageEntryIds) {
        if (id != 0) {
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A kept page into the row's page: the hours, and each field control the row has by the same
// name and kind.
void restorePage(const PageInput& kept, PageInput& page) {
    // The hours text always comes back. A control takes the first kept control of the same name
    // and kind, and controls the kept page lacks keep the row's current values.
    page.hoursText = kept.hoursText;
    for (ControlInput& control : page.controls) {
        for (const ControlInput& was : kept.controls) {
            if (was.name == control.name && was.isChoice == control.isChoice) {
                control.text = was.text;
                control.selection = was.selection;
                break;
            }
        }
    }
}

} // namespace

std::vector<JournalInput> unsavedInput(const std::vector<SessionRow>& rows,
                                       const std::string& date) {
    std::vector<JournalInput> inputs;
    for (const SessionRow& row : rows) {
        // Rows without a booking id (zero or less) are not kept, and neither are rows a save would
        // send nothing for.
        if (row.bookingId() <= 0 || planRow(row.record, row.input, date).ops.empty()) {
            continue;
        }
        JournalInput input;
        input.bookingId = row.bookingId();
        input.date = date;
        input.pageEntryIds = row.record.pageEntryIds;
        input.input = row.input;
        inputs.push_back(std::move(input));
    }
    return inputs;
}

int restoreInput(std::vector<SessionRow>& rows, const std::vector<JournalInput>& kept,
                 const std::string& date, bool locked) {
    // A locked week takes nothing back and marks no row.
    if (locked) {
        return 0;
    }
    int marked = 0;
    for (const JournalInput& input : kept) {
        if (input.date != date) {
            continue;
        }
        auto row = std::find_if(rows.begin(), rows.end(), [&](const SessionRow& r) {
            return r.bookingId() == input.bookingId;
        });
        // A row already restored is skipped, so a second record for the same booking id and date
        // changes nothing.
        if (row == rows.end() || row->restored) {
            continue;
        }
        RowInput next = row->input;
        const std::vector<int>& pageIds = row->record.pageEntryIds;
        for (std::size_t p = 0; p < input.input.pages.size(); ++p) {
            // A kept page past the kept entry ids counts as the page "+" (id 0). Nothing is placed
            // when that id is gone from the row or the row has fewer pages.
            const int entryId = p < input.pageEntryIds.size() ? input.pageEntryIds[p] : 0;
            const auto at = std::find(pageIds.begin(), pageIds.end(), entryId);
            const auto index = static_cast<std::size_t>(at - pageIds.begin());
            if (at != pageIds.end() && index < next.pages.size()) {
                restorePage(input.input.pages[p], next.pages[index]);
            }
        }
        if (input.input.hasDayField &&
            entriesShown(input.pageEntryIds) == entriesShown(row->record.pageEntryIds)) {
            next.hasDayField = true;
            next.dayText = input.input.dayText;
        }
        // The check runs on the merged input, so kept input that now equals the server's data
        // leaves the row unmarked and untouched.
        if (planRow(row->record, next, date).ops.empty()) {
            continue; // nothing of it differs from what the server holds now
        }
        row->loadedInput = row->input;
        row->input = std::move(next);
        row->restored = true;
        // Shown among the recent rows, with its day field, until it is saved or discarded.
        row->hasEntries = true;
        ++marked;
    }
    return marked;
}

std::string startDateWithInput(const std::vector<JournalInput>& kept, const std::string& today) {
    std::string latest;
    for (const JournalInput& input : kept) {
        if (input.date == today) {
            return today;
        }
        if (isDateText(input.date)) {
            // YYYY-MM-DD text orders by date as plain strings, so the largest string is the latest
            // date. Texts that are no date are ignored.
            latest = std::max(latest, input.date);
        }
    }
    return latest.empty() ? today : latest;
}
