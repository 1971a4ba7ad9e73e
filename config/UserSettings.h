#pragma once
// The values of the per-user store, key "Horalux": their names and their defaults when missing.
// Start-up reads them, the Settings panel writes them; no other place spells these names.

struct IntSetting {
    const char* name;
    int defaultValue;
};

namespace UserSettings {

// Strings; empty when missing. "username" and "password" hold the scrambled forms.
inline constexpr const char* kServer = "server";
inline constexpr const char* kUserName = "username";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kLanguage = "language";

inline constexpr IntSetting kWeekOverviewPopups{"weekOverviewPopups", 0};
inline constexpr IntSetting kHourSubmittingPopups{"hourSubmittingPopups", 0};
inline constexpr IntSetting kAutomaticUpdates{"automaticUpdates", 1};
inline constexpr IntSetting kHourSubmittingHour{"hourSubmittingHour", 16};
inline constexpr IntSetting kHourSubmittingMinute{"hourSubmittingMinute", 45};
// 1: the reminder and the week notices go to the desktop's notification service even where a
// balloon could be placed (under Wayland they always do).
inline constexpr IntSetting kNativeNotices{"nativeNotices", 0};
// Minutes of idle session time on a running timer before the question on return; 0: never.
inline constexpr IntSetting kIdleMinutes{"idleMinutes", 10};
inline constexpr int kMaxIdleMinutes = 60;

// In the order start-up reads and publishes them.
inline constexpr IntSetting kIntSettings[] = {
    kWeekOverviewPopups,   kHourSubmittingPopups, kAutomaticUpdates, kHourSubmittingHour,
    kHourSubmittingMinute, kNativeNotices,        kIdleMinutes};

} // namespace UserSettings
