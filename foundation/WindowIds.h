#pragma once
// Every id the program gives a control, menu item or timer, by range. A window tells its controls
// and timers apart by these ids, so two of one window never share an id.
//
//        1 – 99      the tray menu's items (a menu of its own; 0 is a separator)
//        1 – 10000   the week panel's project rows: a row's buttons carry the row's index
//    10001 – 10099   the week panel's controls (and the check box, shared by every panel)
//    10101 – 10199   the Settings panel's buttons
//    11001 – 11099   the week panel's timers
//    11101 – 11199   the main window's timers (the periodic jobs)

namespace WindowIds {

inline constexpr int kFirstRow = 1;
inline constexpr int kLastRow = 10000;

inline constexpr int kSaveButton = 10001;
inline constexpr int kSearchIcon = 10003;
inline constexpr int kPreviousWeekButton = 10004;
inline constexpr int kNextWeekButton = 10005;
// Every check box reports its clicks with this id; a panel with several reads their states.
inline constexpr int kCheckbox = 10006;
inline constexpr int kCopyWeekButton = 10007;

inline constexpr int kApplyButton = 10101;
inline constexpr int kCancelButton = 10102;
inline constexpr int kOkButton = 10103;
inline constexpr int kCheckUpdatesButton = 10104;

inline constexpr int kRefreshTimer = 11001;
inline constexpr int kDayTimer = 11002;

inline constexpr int kWeekStateTimer = 11101;
inline constexpr int kReminderTimer = 11102;
inline constexpr int kUpdateTimer = 11103;

inline constexpr int kTrayOpenItem = 1;
inline constexpr int kTrayExitItem = 2;
inline constexpr int kTrayWebsiteItem = 4;
inline constexpr int kTraySettingsItem = 5;
inline constexpr int kTrayHelpItem = 6;

} // namespace WindowIds
