#pragma once
// How the main window gets its panels: one maker per kind, each building a panel with the main
// window as parent and the client size. The program hands in makers of the week panel and the
// Settings panel; until a kind has its own panel a placeholder serves.
#include <functional>

class BasePanel;
class MainFrame;

// The main window's modes, which are also the kinds of panel it hosts.
enum class PanelKind : int {
    Hours = 1,    // the week panel
    Settings = 2, // the Settings panel
};

using PanelMaker = std::function<BasePanel*(MainFrame& frame, int width, int height)>;

struct PanelFactory {
    PanelMaker hours;
    PanelMaker settings;
};

// Makers of a plain panel that names its kind (used where no real panel is given).
PanelFactory placeholderPanels();
