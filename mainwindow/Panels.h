#pragma once
// How the main window gets its panels: one maker per kind, each building a panel with the main
// window as parent and the client size. The program hands in makers of the week panel and the
// Settings panel; until a kind has its own panel a placeholder serves.
#include "foundation/PanelKind.h"

#include <functional>

class BaseFrame;
class BasePanel;

// Height of the header bar every panel draws at its top ("size_mf_barheight").
inline constexpr int kPanelBarHeight = 46;

using PanelMaker = std::function<BasePanel*(BaseFrame& frame, int width, int height)>;

struct PanelFactory {
    PanelMaker hours;
    PanelMaker settings;
};

// Makers of a plain panel that names its kind (used where no real panel is given).
PanelFactory placeholderPanels();
