#pragma once
// Helpers for tests that drive real windows in the X server that scripts/run-gui-tests starts:
// waiting for conditions, real mouse and keyboard input, reading pixels and saving screenshots.
// The wx application is set up once by the harness's main(); tests run on the GUI thread.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <iosfwd>
#include <string>

class wxDC;
class wxTopLevelWindow;
class wxWindow;

// Test messages show wx strings as text.
void PrintTo(const wxString& text, std::ostream* out);

namespace gui {

// Handles every pending toolkit event, then the idle work (including delayed destruction).
void pump();

// Bound of every wait: generous, because the machine may be busy with builds and other test
// runs; a wait whose condition holds returns at once.
constexpr int kDefaultWaitMs = 30000;

// Pumps events until the condition holds or the bound runs out; on timeout the test fails
// with "what" and false is returned. Use it instead of sleeping.
bool waitFor(const std::string& what, const std::function<bool()>& condition,
             int timeoutMs = kDefaultWaitMs);

// Keeps pumping for a short while to let the X server and the toolkit settle (after a real
// input event whose effect is that nothing happens).
void settle(int ms = 150);

// Repository root (HL_SOURCE_DIR) and the folder for screenshots:
// <HL_BUILD_DIR>/screenshots/<test program>/, so programs running side by side never collide.
std::string sourceDir();
std::string screenshotDir();
// Set once by the harness's main() from argv[0].
void setProgramName(const std::string& name);

// True when a window manager runs (tests started with --window-manager).
bool windowManagerRunning();

// Saves the whole screen, or one window including what covers it, as <name>.png under
// screenshotDir(); returns the file's path ("" on failure).
std::string saveScreenshot(const std::string& name, const wxWindow* window = nullptr);

// Saves an image (for example one painted off-screen) as <name>.png under screenshotDir().
std::string saveImage(const std::string& name, const wxImage& image);

// Pixels as the X server shows them.
wxImage grabScreen(const wxRect& screenRect);
wxImage grabClientArea(const wxWindow* window);

// Paints into an off-screen bitmap of the given size, prefilled with background.
wxImage paintToImage(int width, int height, const std::function<void(wxDC&)>& paint,
                     const wxColour& background = wxColour(255, 255, 255));

// A colour that prints readably in test messages.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
void PrintTo(const Rgb& colour, std::ostream* out);
Rgb pixelAt(const wxImage& image, int x, int y);
Rgb rgbOf(const wxColour& colour);

// Real input through the X server (XTest). Without a window manager the keyboard goes to the
// window under the pointer, so typing first moves the pointer over the target.
void moveMouseTo(const wxWindow* window, wxPoint local = wxDefaultPosition);
// Clicks the window at a point of its client area (default: its centre).
void clickOn(const wxWindow* window, wxPoint local = wxDefaultPosition);
void typeText(const wxWindow* target, const char* text);
void pressKey(const wxWindow* target, int keyCode);
// A key with modifiers held (wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT).
void pressKey(const wxWindow* target, int keyCode, int modifiers);

// Shows a top-level window at a place on the screen and waits until it (or a window inside
// it) has been painted, so it is mapped, exposed and takes real input.
void showAt(wxTopLevelWindow* window, wxPoint position);

// Destroys a top-level window and waits until the toolkit has deleted it.
void destroyAndWait(wxTopLevelWindow* window);

// Waits for a window to hold the keyboard focus.
bool waitForFocus(const wxWindow* window, int timeoutMs = kDefaultWaitMs);

} // namespace gui
