#pragma once
// The week panel as the program makes it: its window (WeekPanelWindow) with the keyboard and the
// screen readers on top (WeekPanelKeys), which reach it only through WeekPanelHost.
#include "hours/panel/WeekPanelWindow.h"

#include <memory>

class WeekPanelKeys;

class WeekPanel : public WeekPanelWindow {
public:
    // Fills `parent` (the main window) with the given client size; loads the view at once.
    WeekPanel(wxWindow* parent, const HoursDeps& deps, int width, int height);
    ~WeekPanel() override;

    WeekPanelKeys* keys() const { return keys_.get(); }

private:
    std::unique_ptr<WeekPanelKeys> keys_;
};
