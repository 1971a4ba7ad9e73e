#pragma once
// What the week panel's keyboard and screen-reader support may use of the panel: its window, its
// project list and controls, its buttons' clicks, and the decorations through which it draws
// its focus mark and names the controls. The panel knows nothing of the keys.
#include "hours/core/HoursSave.h"

#include <functional>
#include <string>

class Button;
class Checkbox;
class ProjectListView;
class Textbox;
class wxDC;
class wxGenericHyperlinkCtrl;
class wxWindow;

// The panel's buttons that the keys press.
enum class PanelButton : int { Save = 0, Search = 1, PreviousWeek = 2, NextWeek = 3, CopyWeek = 4 };

class WeekPanelHost {
public:
    virtual ~WeekPanelHost() = default;

    virtual wxWindow* panelWindow() = 0;
    virtual ProjectListView& projectList() = 0;
    struct Controls {
        Button* previousWeek = nullptr;
        Button* nextWeek = nullptr;
        Textbox* search = nullptr;
        Button* copyWeek = nullptr;
        Checkbox* submit = nullptr;
        wxGenericHyperlinkCtrl* website = nullptr;
        Button* save = nullptr;
    };
    virtual Controls controls() const = 0;
    // What a click on the button does.
    virtual void press(PanelButton button) = 0;
    // The selected date moved `days` (a day of the week bar): the panel follows.
    virtual void shiftDate(int days) = 0;
    virtual void repaintOwner(bool erase) = 0;
    // The bottom bar's height and the status line's text.
    virtual int barHeight() const = 0;
    virtual const std::string& statusText() const = 0;

    // Drawn over the panel after its own drawing, and told after each change of week state.
    struct Decorations {
        std::function<void(wxDC&)> drawOverPanel;
        std::function<void()> weekShown;
    };
    virtual void setDecorations(Decorations decorations) = 0;
};
