#include "hours/panel/WeekPanel.h"

#include "hours/panel/WeekPanelKeys.h"

WeekPanel::WeekPanel(wxWindow* parent, const HoursDeps& deps, int width, int height)
    : WeekPanelWindow(parent, deps, width, height),
      keys_(std::make_unique<WeekPanelKeys>(*this, deps.clock, deps.texts)) {}

WeekPanel::~WeekPanel() {
    // The keys let go of the panel's decorations while the panel is whole.
    keys_.reset();
}
