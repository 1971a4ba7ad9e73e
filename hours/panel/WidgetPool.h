#pragma once
// The toggles and day fields the project list lends its rows: only the rows in or near the
// visible part hold them (a list of 5,000 projects would otherwise be 10,000 widgets). Widgets
// taken back wait hidden for the next row.
#include "hours/core/ListLayout.h"

#include <utility>
#include <vector>

class Base;
class Button;
class ProjectList;
class ProjectRow;
class Textbox;
class wxScrolledWindow;

class WidgetPool {
public:
    // The widgets are children of `area`; the toggles' clicks go to `listener`.
    WidgetPool(wxScrolledWindow* area, Base* listener) : area_(area), listener_(listener) {}

    // Lends widgets to the rows with a day field among `near` of the list's slots, and takes
    // them back from the others, except a visible row whose widget has the focus. Returns the
    // slots of the rows that got widgets now.
    std::vector<ListSlot> lend(const ProjectList& list, SlotRange near);
    void takeAllBack();
    // The rows that hold widgets.
    const std::vector<ProjectRow*>& holders() const { return holders_; }
    // Sets the keyboard's order: row after row in list order, as when every row had its widgets.
    void orderForKeyboard();

private:
    void takeBack(ProjectRow& row);

    wxScrolledWindow* area_; // not owned
    Base* listener_;         // not owned
    std::vector<ProjectRow*> holders_;
    std::vector<std::pair<Button*, Textbox*>> spare_; // owned by the area, hidden
};
