#pragma once
// What HoraluxRunner does, without the toolkit: each run flips the automatic start of the
// desktop program at log-on, and tells the user in a message box with a fixed English text.
#include <string>

// The message box a run ends with.
struct RunnerMessage {
    enum class Icon { Information, Error };
    std::string text;
    std::string title; // "Info" or "Error"
    Icon icon = Icon::Information;
};

// Reads "path" from the machine-wide store and switches the autostart entry: on becomes off,
// off (no entry, or one without an Exec value) becomes on with the path of HoraluxDesktop in the
// installation folder. Nothing
// changes when "path" is missing or empty, or when the entry cannot be written or removed.
RunnerMessage toggleAutostart();
