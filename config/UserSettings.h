#pragma once
// Every name of the settings table in one place: the values of the per-user store (key "Horalux")
// with their defaults when missing, and the values of the current run, with typed getters and
// setters. No other place spells these names.
#include "config/ValueTable.h"

#include <optional>
#include <string>

// The result of a service call (service/Webservice.h); the table keeps the last login's.
enum class CallResult : int;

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

// The values of the current run: published by start-up, the Settings panel and the main window,
// never stored.
namespace RunValues {

inline constexpr const char* kUserId = "userid";         // the logged-in user's id
inline constexpr const char* kValidLogin = "validLogin"; // 1: the last login succeeded, 0: failed
inline constexpr const char* kLoginError = "loginError"; // the failed login's CallResult
inline constexpr const char* kDebugMode = "debugMode";   // the "-d" flag of the command line
// The main window's client size and the height of the header bar the panels draw at their top.
inline constexpr const char* kMainFrameWidth = "size_mf_width";
inline constexpr const char* kMainFrameHeight = "size_mf_height";
inline constexpr const char* kBarHeight = "size_mf_barheight";

} // namespace RunValues

// Typed access to the names above. A getter gives nullopt (or the setting's default) for a name
// never set.
namespace TableValues {

inline std::string text(const ValueTable& table, const char* name) {
    std::string value;
    table.getString(name, value);
    return value;
}
inline std::optional<int> number(const ValueTable& table, const char* name) {
    int value = 0;
    if (!table.getInt(name, value)) {
        return std::nullopt;
    }
    return value;
}

inline std::string server(const ValueTable& table) {
    return text(table, UserSettings::kServer);
}
inline void setServer(ValueTable& table, const std::string& server) {
    table.setString(UserSettings::kServer, server);
}
inline std::string userName(const ValueTable& table) {
    return text(table, UserSettings::kUserName);
}
inline void setUserName(ValueTable& table, const std::string& userName) {
    table.setString(UserSettings::kUserName, userName);
}
inline std::string password(const ValueTable& table) {
    return text(table, UserSettings::kPassword);
}
inline void setPassword(ValueTable& table, const std::string& password) {
    table.setString(UserSettings::kPassword, password);
}

// The integer setting, or its default when never set.
inline int intSetting(const ValueTable& table, const IntSetting& setting) {
    return number(table, setting.name).value_or(setting.defaultValue);
}
inline void setIntSetting(ValueTable& table, const IntSetting& setting, int value) {
    table.setInt(setting.name, value);
}

inline std::optional<int> userId(const ValueTable& table) {
    return number(table, RunValues::kUserId);
}
inline void setUserId(ValueTable& table, int userId) {
    table.setInt(RunValues::kUserId, userId);
}

// nullopt before the first login of the run.
inline std::optional<bool> validLogin(const ValueTable& table) {
    const std::optional<int> value = number(table, RunValues::kValidLogin);
    if (!value) {
        return std::nullopt;
    }
    return *value != 0;
}
inline void setValidLogin(ValueTable& table, bool valid) {
    table.setInt(RunValues::kValidLogin, valid ? 1 : 0);
}

inline std::optional<CallResult> loginError(const ValueTable& table) {
    const std::optional<int> value = number(table, RunValues::kLoginError);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<CallResult>(*value);
}
inline void setLoginError(ValueTable& table, CallResult error) {
    table.setInt(RunValues::kLoginError, static_cast<int>(error));
}

inline void setDebugMode(ValueTable& table, int flag) {
    table.setInt(RunValues::kDebugMode, flag);
}

inline void setMainFrameSize(ValueTable& table, int width, int height, int barHeight) {
    table.setInt(RunValues::kMainFrameWidth, width);
    table.setInt(RunValues::kMainFrameHeight, height);
    table.setInt(RunValues::kBarHeight, barHeight);
}
inline std::optional<int> barHeight(const ValueTable& table) {
    return number(table, RunValues::kBarHeight);
}

} // namespace TableValues
