#pragma once
// What another program shows on the X server: its windows by class and title, where they are
// and whether they are mapped. The GUI tests of the whole program look at it from outside.
#include <string>
#include <vector>

namespace xprobe {

struct XWindow {
    unsigned long id = 0;
    std::string title;     // _NET_WM_NAME, else WM_NAME
    std::string className; // WM_CLASS class part
    bool viewable = false; // mapped and all its parents mapped
    bool overrideRedirect = false;
    bool docked = false; // inside the tray host's window (a tray icon)
    bool iconic = false; // WM_STATE says iconic (minimised by the window manager)
    int x = 0, y = 0;    // on the screen
    int width = 0, height = 0;
};

// Every window of the screen with a WM_CLASS, in stacking order.
std::vector<XWindow> allWindows();

// The viewable windows whose class is `className` (compared without case: the toolkit spells
// the class of its tray icon's window differently) (and, when given, whose title starts with
// `titlePrefix`).
std::vector<XWindow> viewableWindows(const std::string& className,
                                     const std::string& titlePrefix = "");

// The program's icon docked in the tray host (trayer, as the GUI test runner starts it).
bool findTrayIcon(const std::string& className, XWindow& icon);
// How many icons of the program the tray host holds.
int trayIconCount(const std::string& className);

// The windows of the class (mapped or not) whose title starts with `titlePrefix`.
std::vector<XWindow> windowsOf(const std::string& className, const std::string& titlePrefix);

// Asks the window manager to activate the window, as a click on its taskbar button does (an
// iconic window is restored).
void activate(unsigned long window);
// Asks the window to close, as its title bar's close button does (WM_DELETE_WINDOW).
void requestClose(unsigned long window);

} // namespace xprobe
