/*
 * Turns the edited pages and day field of one project row into hour-entry changes and keeps the
 * row in step with the service. loadedPage fills a page's controls from an entry. planRow compares
 * the input with the RowRecord and yields Insert, Update and Delete operations, first for the
 * pages, then for the quick day-field entry. sendOp sends one operation and, only on success,
 * acceptOp writes its effect into the record. The record's pageEntryIds (0 for a new page,
 * kDeletedPage, otherwise an entry id), quickEntryId and dayShown are what the next planRow
 * compares against, so every accepted operation changes later plans.
 */
#include "hours/core/HoursSave.h"

#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <cctype>

namespace {

bool isWholeNumber(const std::string& text, long long& value) {
    // Leading whitespace and one sign are allowed, trailing characters are not: " -7" reads as −7,
    // while "7 " and "" are no number.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsFrom = i;
    long long number = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Refuses the nineteenth digit before adding it, so at most 18 digits are read and the
        // value stays within long long.
        if (i - digitsFrom > 17) {
            return false; // too long to be a choice number; compared as text
        }
        number = number * 10 + (text[i] - '0');
    }
    if (i == digitsFrom || i != text.size()) {
        return false;
    }
    value = negative ? -number : number;
    return true;
}

const HourEntry* findEntry(const ProjectData& project, int id) {
    for (const auto& entry : project.UURDATA) {
        if (entry->ID == id) {
            return entry.get();
        }
    }
    return nullptr;
}

std::string valueOf(const HourEntry& entry, const std::string& name) {
    // The first field of that name wins; a missing field and an empty value both give "".
    for (const auto& [field, value] : entry.extraFields) {
        if (field == name) {
            return value;
        }
    }
    return {};
}

void setValue(HourEntry& entry, const std::string& name, const std::string& value) {
    for (auto& [field, old] : entry.extraFields) {
        if (field == name) {
            old = value;
            return;
        }
    }
    // A field name not yet present is appended at the end.
    entry.extraFields.emplace_back(name, value);
}

const ControlInput* controlNamed(const PageInput& page, const std::string& name) {
    // The returned pointer points into page.controls and stays valid only while that vector is
    // unchanged.
    for (const ControlInput& control : page.controls) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

// What is sent of a value the user typed: a remark is cut to its longest length.
std::string sentValue(const std::string& name, const std::string& value) {
    return name == "OPMERKING" ? cutRemark(value) : value;
}

// The value a control gives its field; false when a choice has nothing valid selected.
bool controlValue(const FieldInfo& field, const ControlInput& control, std::string& value) {
    if (!control.isChoice) {
        value = normaliseFieldValue(field.TYPE, control.text);
        return true;
    }
    // A choice with no options list, or with a selection below 0 or past the last option, gives no
    // value, and callers then leave the field out.
    if (!field.options || control.selection < 0 ||
        control.selection >= static_cast<int>(field.options->size())) {
        return false;
    }
    // The stored value is the second member of the option pair, normalised by the field's TYPE as
    // typed text is.
    value = normaliseFieldValue(field.TYPE, (*field.options)[control.selection].second);
    return true;
}

} // namespace

PageInput loadedPage(const ProjectData& project, const HourEntry& entry, bool& extraData) {
    PageInput page;
    page.hoursText = hoursToText(entry.UREN);
    // When the formatted hours equal kHoursHint, the box starts empty instead of showing that
    // text.
    if (page.hoursText == kHoursHint) {
        page.hoursText.clear();
    }
    for (const auto& field : project.FIELDS) {
        const std::string value = valueOf(entry, field->NAAM);
        ControlInput control;
        control.name = field->NAAM;
        if (field->NAAM == "OPMERKING") {
            control.text = value;
            // extraData is only ever set here and never cleared, so it builds up across calls
            // until the caller resets it. A remark counts when it is non-empty; a free field
            // counts when it is neither empty nor "0.00".
            extraData = extraData || !value.empty();
        } else if (!field->options) {
            control.text = value;
            extraData = extraData || (!value.empty() && value != "0.00");
        } else if (!field->options->empty()) {
            control.isChoice = true;
            // The loop does not stop at a match, so the last option whose value equals the stored
            // value is selected. With no match the selection stays as ControlInput starts it.
            for (std::size_t i = 0; i < field->options->size(); ++i) {
                if ((*field->options)[i].second == value) {
                    control.selection = static_cast<int>(i);
                }
            }
        } else {
            // A field with an empty options list gets no control at all.
            continue;
        }
        page.controls.push_back(std::move(control));
    }
    return page;
}

namespace {

HourEntry newEntry(const RowRecord& record, const std::string& dateText, double hours) {
    HourEntry entry;
    // ID 0 stands for an entry not yet stored; acceptOp sets the id the insert returns.
    entry.ID = 0;
    entry.RESOURCEID = record.project.bookingId;
    entry.DATUM = dateText;
    entry.UREN = hours;
    return entry;
}

void planPage(const RowRecord& record, const RowInput& input, int pageIndex,
              const std::string& dateText, RowPlan& plan) {
    const int entryId = record.pageEntryIds[pageIndex];
    if (entryId == kDeletedPage) {
        return;
    }
    const PageInput& page = input.pages[pageIndex];
    double hours = parseHours(page.hoursText);
    const double day = parseHours(input.dayText);
    const int n = static_cast<int>(record.pageEntryIds.size());
    // An id that is not found among the entries is handled like a new page.
    const HourEntry* existing = entryId == 0 ? nullptr : findEntry(record.project, entryId);

    if (existing) {
        // With exactly two pages the day field stands for this page's entry as well. Clearing the
        // day deletes the entry, just as 0 hours on the page do.
        if (hours == 0 || (n == 2 && day == 0)) {
            SaveOp op;
            op.kind = SaveOpKind::Delete;
            op.page = pageIndex;
            op.entryId = existing->ID;
            plan.ops.push_back(std::move(op));
            return;
        }
        HourEntry updated = *existing;
        bool changed = false;
        // Fields without a control or without a valid choice keep their old value. Choice values
        // compare as numbers when both are whole numbers, so "07" against "7" is no change.
        for (const auto& field : record.project.FIELDS) {
            const ControlInput* control = controlNamed(page, field->NAAM);
            std::string value;
            if (!control || !controlValue(*field, *control, value)) {
                continue;
            }
            const std::string old = valueOf(*existing, field->NAAM);
            const bool differs = control->isChoice ? choiceValueChanged(old, value) : value != old;
            if (differs) {
                changed = true;
                setValue(updated, field->NAAM, sentValue(field->NAAM, value));
            }
        }
        // With two pages, unchanged page hours and a day value that differs from dayShown, the day
        // value is taken: stored 2, page 2, dayShown 2 and day 3 give an update to 3. Otherwise
        // unchanged hours and fields send nothing, and changed page hours win over the day field.
        if (hours == existing->UREN) {
            if (n == 2 && record.dayShown != day) {
                hours = day;
            } else if (!changed) {
                return;
            }
        }
        updated.UREN = hours;
        SaveOp op;
        op.kind = SaveOpKind::Update;
        op.page = pageIndex;
        op.entryId = entryId;
        op.entry = std::move(updated);
        plan.ops.push_back(std::move(op));
        return;
    }
    // A new page without hours sends nothing, whatever its fields hold.
    if (hours == 0) {
        return;
    }
    HourEntry entry = newEntry(record, dateText, hours);
    for (const auto& field : record.project.FIELDS) {
        const ControlInput* control = controlNamed(page, field->NAAM);
        std::string value;
        // Unlike the quick entry, empty values are sent here too.
        if (control && controlValue(*field, *control, value)) {
            entry.extraFields.emplace_back(field->NAAM, sentValue(field->NAAM, value));
        }
    }
    SaveOp op;
    op.kind = SaveOpKind::Insert;
    op.page = pageIndex;
    op.entry = std::move(entry);
    plan.ops.push_back(std::move(op));
}

void planQuickEntry(const RowRecord& record, const RowInput& input, const std::string& dateText,
                    RowPlan& plan) {
    const double v = parseHours(input.dayText);
    // quickEntryId 0 means there is no quick entry, and an id not found among the entries is
    // treated the same way.
    const HourEntry* made =
        record.quickEntryId ? findEntry(record.project, record.quickEntryId) : nullptr;
    if (made) {
        // A quick entry the service already holds: only a change of the day field is sent.
        if (v == made->UREN) {
            return;
        }
        SaveOp op;
        // Page −1 tells acceptOp that the operation belongs to the quick entry and not to a page.
        op.page = -1;
        op.entryId = made->ID;
        if (v == 0) {
            op.kind = SaveOpKind::Delete;
        } else {
            op.kind = SaveOpKind::Update;
            op.entry = *made;
            op.entry.UREN = v;
        }
        plan.ops.push_back(std::move(op));
        return;
    }
    if (v == 0) {
        return;
    }
    // The day field is to be rewritten with the value as realToText formats it.
    plan.writeDayBack = true;
    plan.dayWriteBack = realToText(v);
    SaveOp op;
    op.kind = SaveOpKind::Insert;
    op.page = -1;
    op.entry = newEntry(record, dateText, v);
    // Field values set on the page "+" while it holds no hours of its own (a copied day) belong
    // to the day field's entry; with hours of its own the page is an entry of its own.
    const bool onlyNewPage = record.pageEntryIds.size() == 1 && record.pageEntryIds[0] == 0;
    if (onlyNewPage && !input.pages.empty() && parseHours(input.pages[0].hoursText) == 0) {
        for (const auto& field : record.project.FIELDS) {
            const ControlInput* control = controlNamed(input.pages[0], field->NAAM);
            std::string value;
            if (control && controlValue(*field, *control, value) && !value.empty()) {
                op.entry.extraFields.emplace_back(field->NAAM, sentValue(field->NAAM, value));
            }
        }
    }
    plan.ops.push_back(std::move(op));
}

} // namespace

std::string cutRemark(const std::string& text) {
    // Counts UTF-8 lead bytes and cuts just before the byte that starts character kRemarkLength +
    // 1. At most kRemarkLength characters remain, no multi-byte character is split, and a shorter
    // text comes back whole.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == kRemarkLength) {
            return text.substr(0, i);
        }
    }
    return text;
}

bool choiceValueChanged(const std::string& oldValue, const std::string& newValue) {
    long long oldNumber = 0;
    long long newNumber = 0;
    // Only when both texts read as whole numbers are they compared as numbers: "+5" equals "5",
    // while "5" and "5.0" differ as text.
    if (isWholeNumber(oldValue, oldNumber) && isWholeNumber(newValue, newNumber)) {
        return oldNumber != newNumber;
    }
    return oldValue != newValue;
}

RowPlan planRow(const RowRecord& record, const RowInput& input, const std::string& dateText) {
    RowPlan plan;
    const int n = static_cast<int>(record.pageEntryIds.size());
    // Pages beyond either the record's ids or the input's pages are not planned.
    for (int page = 0; page < n && page < static_cast<int>(input.pages.size()); ++page) {
        planPage(record, input, page, dateText, plan);
    }
    const double day = parseHours(input.dayText);
    // Each page operation carries the day value seen when it was planned, and acceptOp copies it
    // into dayShown.
    for (SaveOp& op : plan.ops) {
        op.dayValue = day;
    }
    // The quick entry is planned only for rows with at most one page and a day field. With more
    // pages the day field reaches entries only through planPage's two-page rule.
    if (n > 1 || !input.hasDayField) {
        return plan;
    }
    planQuickEntry(record, input, dateText, plan);
    if (!plan.ops.empty()) {
        // Sets the quick operation's day value. When planQuickEntry added nothing, this reassigns
        // the same value to the last page operation.
        plan.ops.back().dayValue = day;
    }
    return plan;
}

void acceptOp(RowRecord& record, const SaveOp& op, int newId) {
    auto& entries = record.project.UURDATA;
    // What the day field showed when this save was planned has now been dealt with.
    if (op.kind != SaveOpKind::Insert || op.page < 0) {
        record.dayShown = op.dayValue;
    }
    switch (op.kind) {
    case SaveOpKind::Delete:
        // Removes every entry with that id. The page is then marked kDeletedPage so later plans
        // skip it, or the quick slot is cleared.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const auto& e) { return e->ID == op.entryId; }),
                      entries.end());
        if (op.page >= 0) {
            record.pageEntryIds[op.page] = kDeletedPage;
        } else {
            record.quickEntryId = 0;
        }
        return;
    case SaveOpKind::Update:
        for (auto& entry : entries) {
            if (entry->ID == op.entryId) {
                *entry = op.entry;
                // The id is restored after the copy, so the stored entry keeps op.entryId whatever
                // op.entry holds.
                entry->ID = op.entryId;
            }
        }
        return;
    case SaveOpKind::Insert: {
        auto entry = std::make_unique<HourEntry>(op.entry);
        entry->ID = newId;
        entries.push_back(std::move(entry));
        // Recording the new id makes the next plan treat this page or the quick slot as existing,
        // so the same hours are updated rather than inserted again.
        if (op.page >= 0) {
            record.pageEntryIds[op.page] = newId;
        } else {
            record.quickEntryId = newId;
        }
        return;
    }
    }
}

CallResult sendHourChange(HoursService& service, SaveOpKind kind, int entryId,
                          const HourEntry& entry, InsertResult& answer) {
    switch (kind) {
    // The delete answer is not kept; answer stays as passed in, and acceptOp reads its ID only for
    // inserts.
    case SaveOpKind::Delete: {
        ChangeResult result;
        return service.deleteUur(entryId, result);
    }
    case SaveOpKind::Update: {
        UpdateHourRequest request;
        request.ID = entryId;
        request.RECORD = entry;
        ChangeResult result;
        const CallResult r = service.updateUur(request, result);
        if (r == CallResult::Ok) {
            // An update's warnings reach answer only when the call succeeded.
            answer.warnings = result.warnings;
        }
        return r;
    }
    case SaveOpKind::Insert:
        return service.insertUur(entry, answer);
    }
    // Reached only for a kind outside the three cases.
    return CallResult::ServiceError;
}

CallResult sendOp(HoursService& service, RowRecord& record, const SaveOp& op,
                  std::vector<std::string>& warnings) {
    InsertResult answer;
    const CallResult r = sendHourChange(service, op.kind, op.entryId, op.entry, answer);
    // On failure the record is left untouched, so a new plan starts from the same state.
    if (r == CallResult::Ok) {
        acceptOp(record, op, answer.ID);
        warnings.insert(warnings.end(), answer.warnings.begin(), answer.warnings.end());
    }
    return r;
}

StatusReport statusLine(StatusKind kind, const std::string& text) {
    StatusReport status;
    status.kind = kind;
    status.text = text;
    return status;
}

StatusReport saveReport(const Translations& texts, CallResult result, bool faultPresent,
                        const SoapFault& fault, const std::vector<std::string>& warnings) {
    StatusReport report;
    if (result != CallResult::Ok) {
        report.kind = StatusKind::Error;
        // A service error with fault detail is shown whole in a message box; every other failure
        // becomes a status text from callResultMessage.
        if (result == CallResult::ServiceError && faultPresent && !fault.detail.empty()) {
            report.messageBox = true;
            report.boxText = fault.detail;
        } else {
            report.text = callResultMessage(texts, result, faultPresent, fault);
        }
        return report;
    }
    // One warning is shown as it is. Several are summed up by the "multiple_warnings" text, with
    // each listed in the tooltip, and none gives "saved".
    if (warnings.size() == 1) {
        report.kind = StatusKind::Warning;
        report.text = warnings.front();
    } else if (warnings.size() > 1) {
        report.kind = StatusKind::Warning;
        report.text = texts.translate("multiple_warnings");
        report.tooltip = warnings;
    } else {
        report.kind = StatusKind::Ok;
        report.text = texts.translate("saved");
    }
    return report;
}

StatusReport projectsFailureReport(const Translations& texts, CallResult result, bool faultPresent,
                                   const SoapFault& fault) {
    StatusReport report;
    // Connection and credential failures go to the status line. Other faults open a message box
    // and leave the status line alone (setsStatus false), showing the detail or, when that is
    // empty, the fault string. Without a fault, only "Error" is shown.
    if (result == CallResult::ConnectionFailed || result == CallResult::InvalidCredentials) {
        report.kind = StatusKind::Error;
        report.text = callResultMessage(texts, result, faultPresent, fault);
    } else if (faultPresent) {
        report.setsStatus = false;
        report.messageBox = true;
        report.boxText = fault.detail.empty() ? fault.faultstring : fault.detail;
    } else {
        report.kind = StatusKind::Error;
        report.text = "Error";
    }
    return report;
}
