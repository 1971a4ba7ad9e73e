#pragma once
// What a save sends for the rows as the user left them, and what the client then knows the
// service holds. A row's record is the service's side (its project with field definitions and
// hour entries, and which entry each page of its editor shows); the input is the user's side (the
// texts and choices of the day field and the pages). Planning compares the two; every call the
// service accepts is applied to the record at once, so a save that fails half-way can be tried
// again without sending what went through a second time.
#include "hours/core/HoursService.h"
#include "service/Records.h"

#include <cstddef>
#include <string>
#include <vector>

class Translations;

// A page whose entry a save deleted: it sends nothing any more.
inline constexpr int kDeletedPage = -1;

struct RowRecord {
    ProjectData project;           // FIELDS, UURDATA and bookingId are what saving reads
    std::vector<int> pageEntryIds; // per editor page: the entry's ID, 0 for the page "+"
    int quickEntryId = 0;          // the entry a save made from the day field, once accepted
    // The day field's value as last loaded or saved; with one entry on the day a different
    // value means the user changed the day field.
    double dayShown = 0;
};

// One field control of a page as the user left it (the hours control is not among them).
struct ControlInput {
    std::string name; // the field's NAAM
    bool isChoice = false;
    std::string text;   // a text field's text
    int selection = -1; // a choice's selected option, -1 for none
};

struct PageInput {
    std::string hoursText;
    std::vector<ControlInput> controls;
};

struct RowInput {
    bool hasDayField = false;
    std::string dayText;
    std::vector<PageInput> pages; // one per page of the record, in page order
};

// The hours field shows this value as its hint: a field holding it counts as empty.
inline constexpr const char* kHoursHint = "0.00";

// A page of the entry editor as it first shows an entry (a default entry for the page "+"): the
// hours, and per field definition its stored value, a choice selecting the option with that
// value; a SELECT without options gets no control. `extraData` is set when a text field or the
// remark holds something.
PageInput loadedPage(const ProjectData& project, const HourEntry& entry, bool& extraData);

enum class SaveOpKind : int { Delete = 0, Update = 1, Insert = 2 };

struct SaveOp {
    SaveOpKind kind = SaveOpKind::Insert;
    int page = -1;       // the page it comes from; -1 for the day field
    int entryId = 0;     // Delete and Update: the entry
    HourEntry entry;     // Update and Insert: the record sent
    double dayValue = 0; // the day field's value when the save was planned
};

struct RowPlan {
    std::vector<SaveOp> ops;
    // The day field's value is written back in its shortest form before a quick entry is sent.
    bool writeDayBack = false;
    std::string dayWriteBack;
};

// The longest remark a save sends, in characters. A remark the service holds that is longer
// (written elsewhere) counts as unchanged and is sent back whole with any other change.
inline constexpr std::size_t kRemarkLength = 3000;
// A remark the user typed, cut to kRemarkLength characters (UTF-8).
std::string cutRemark(const std::string& text);

// A changed choice: when both values are whole decimal numbers they are compared as numbers
// ("02" equals "2"), otherwise as texts.
bool choiceValueChanged(const std::string& oldValue, const std::string& newValue);

RowPlan planRow(const RowRecord& record, const RowInput& input, const std::string& dateText);

// Applies a call the service accepted to the record (newId: the ID an insert returned).
void acceptOp(RowRecord& record, const SaveOp& op, int newId);

// Sends one change of hours as it is: an insert of `entry`, an update of `entryId` to `entry`, or
// a delete of `entryId`. On Ok, `answer` holds an insert's new ID and the warnings of an insert or
// update.
CallResult sendHourChange(HoursService& service, SaveOpKind kind, int entryId,
                          const HourEntry& entry, InsertResult& answer);

// Sends one operation; on Ok the record is updated and the warnings of inserts and updates are
// appended.
CallResult sendOp(HoursService& service, RowRecord& record, const SaveOp& op,
                  std::vector<std::string>& warnings);

enum class StatusKind : int { None = 0, Ok = 2, Error = 3, Warning = 4 };

// What the week panel shows after a service call: the status line, the tool tip with several
// warnings, and a message box for a fault with a detail.
struct StatusReport {
    bool setsStatus = true; // false: the status line stays as it is
    StatusKind kind = StatusKind::None;
    std::string text;
    std::vector<std::string> tooltip; // set (two or more warnings) switches the tool tip on
    bool messageBox = false;
    std::string boxText;
};

// A report that only sets the status line.
StatusReport statusLine(StatusKind kind, const std::string& text);
// After a save: the failure, else the warnings, else "saved".
StatusReport saveReport(const Translations& texts, CallResult result, bool faultPresent,
                        const SoapFault& fault, const std::vector<std::string>& warnings);
// A failed project load: the status line for the connection and credentials, a message box for
// a fault (its detail, or its faultstring), else the status "Error".
StatusReport projectsFailureReport(const Translations& texts, CallResult result, bool faultPresent,
                                   const SoapFault& fault);
