#pragma once
// What screen readers see of our windows, over the toolkit's accessibility (ATK, which the
// desktop's AT-SPI bus reads): names and descriptions of real controls, and accessible children
// for the parts that a panel draws itself (icons, days, tabs, texts), each with its place on the
// screen, its state and the action a click on it does.
#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class PartRole : int {
    PushButton = 0,
    PageTab = 1,
    Label = 2,
    ListItem = 3,
    ToggleButton = 4
};

// One drawn part as a screen reader sees it.
struct AccessiblePart {
    std::string id; // stable while the part is the same thing (a row's clock, a day)
    PartRole role = PartRole::Label;
    std::string name;
    std::string description; // the value: a row's hours, a timer's elapsed time
    wxRect bounds;           // in the window's client coordinates
    bool focused = false;    // the panel's keyboard mark is on it
    bool selected = false;   // the current tab, the selected day
    bool enabled = true;
    std::function<void()> action; // what a click does; none for texts
};

// Names a real control for screen readers; an empty description leaves the toolkit's.
void setAccessibleName(wxWindow* window, const std::string& name,
                       const std::string& description = std::string());
// The name screen readers read of a control (for tests and checks).
std::string accessibleName(wxWindow* window);

// The drawn parts of `window`, shown to screen readers as its accessible children after its
// real child controls. `parts` is asked each time a reader looks, so it always tells the parts
// as they are drawn now; the same id gives the same accessible object.
class AccessibleParts {
public:
    using Provider = std::function<std::vector<AccessiblePart>()>;
    AccessibleParts(wxWindow* window, Provider parts);
    ~AccessibleParts();
    AccessibleParts(const AccessibleParts&) = delete;
    AccessibleParts& operator=(const AccessibleParts&) = delete;

    // Tells readers that the keyboard mark moved to the part with this id (empty: none).
    void focusMoved(const std::string& id);
    // Runs the action of the part with this id, as a reader's "click" does; false without one.
    bool act(const std::string& id);
    // The parts as a reader reads them now (for tests).
    std::vector<AccessiblePart> parts() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};
