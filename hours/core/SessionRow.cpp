/*
 * Builds the first state of a project row after a reload and maps its mark to translation keys.
 * loadedRow fills the pages, the entry ids and the page labels side by side, so the k-th of each
 * belong together. rowMark picks one mark by priority, and rowMarkKey and rowMarkTipKey turn it
 * into keys.
 */
#include "hours/core/SessionRow.h"

#include "l10n/Format.h"

#include <utility>

std::string withoutHint(const std::string& text) {
    return text == kHoursHint ? std::string() : text;
}

SessionRow loadedRow(RowSource source, const std::string& selectedDateText, bool locked) {
    SessionRow row;
    row.path = std::move(source.path);
    row.record.project = std::move(source.project);
    if (row.record.project.UURDATA.empty()) {
        // A project with no hour entries at all gets no day field, no pages and an entryCount of
        // 0.
        return row;
    }
    row.hasEntries = true;
    row.input.hasDayField = true;
    double daySum = 0;
    int k = 0;
    for (const auto& entry : row.record.project.UURDATA) {
        if (entry->DATUM == selectedDateText) {
            daySum += entry->UREN;
            ++k;
            row.input.pages.push_back(loadedPage(row.record.project, *entry, row.hasExtraData));
            row.record.pageEntryIds.push_back(entry->ID);
            row.pageLabels.push_back(intToText(k));
        }
    }
    if (!locked) {
        if (k == 0) {
            // In an open week with no entry on the day, the "+" page counts as one entry.
            k = 1;
        }
        // The new-entry page has id 0; two entries of 2 and 1.5 hours in an open week give pages
        // "1", "2" and "+", an entryCount of 2 and a day sum of 3.5.
        row.input.pages.push_back(loadedPage(row.record.project, HourEntry{}, row.hasExtraData));
        row.record.pageEntryIds.push_back(0);
        row.pageLabels.push_back("+");
    }
    row.entryCount = k;
    const std::string dayText = hoursToText(daySum);
    row.input.dayText = withoutHint(dayText);
    // Parsed from the same text the field shows, so dayShown carries any rounding hoursToText
    // applies instead of the raw sum.
    row.record.dayShown = parseHours(dayText);
    return row;
}

RowMark rowMark(bool conflict, bool restored, bool waiting) {
    if (conflict) {
        return RowMark::Conflict;
    }
    if (restored) {
        return RowMark::NotSaved;
    }
    return waiting ? RowMark::Waiting : RowMark::None;
}

std::string rowMarkKey(RowMark mark) {
    switch (mark) {
    case RowMark::Conflict:
        return "hw_row_conflict";
    case RowMark::NotSaved:
        return "hw_row_restored";
    case RowMark::Waiting:
        return "hw_row_waiting";
    case RowMark::None:
        break;
    }
    return "";
}

std::string rowMarkTipKey(RowMark mark) {
    const std::string key = rowMarkKey(mark);
    // None keeps the empty key instead of becoming "_tip".
    return key.empty() ? key : key + "_tip";
}
