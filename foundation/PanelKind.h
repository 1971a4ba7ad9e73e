#pragma once
// The kinds of panel the main window hosts, which are also its modes and the panel start-up opens
// it with.

enum class PanelKind : int {
    Hours = 1,    // the week panel
    Settings = 2, // the Settings panel
};

// "Hours" or "Settings"; "PanelKind(n)" for a value outside the list.
const char* panelKindName(PanelKind kind);
