#pragma once
// A small orange notice at the bottom-right corner of the screen: borderless, on top of other
// windows, without a taskbar entry. It rings the desktop's bell and closes itself after its life
// (20 seconds). A click on its text brings up the week panel; a notice about submitted weeks has
// a go image instead, which opens the week overviews of the web application.
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

class wxStaticBitmap;
class wxStaticText;

// Whether the program runs as a Wayland client: its windows go where the compositor puts them.
bool runsOnWayland();

// What a click does: on the text (only when there is no go image), and on the go image. The one
// who shows the balloon wires them (Notices.h); an empty one does nothing.
struct BalloonClicks {
    std::function<void()> text;
    std::function<void()> go;
};

class TaskbarBaloon : public wxFrame {
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 60;
    static constexpr int kLifeMs = 20000;
    static constexpr int kLifeTimer = 1;
    // Room kept free right of the message for the close and go images.
    static constexpr int kTextRightMargin = 24;
    static const wxColour kBackground; // (255, 188, 92)
    static const wxColour kBorder;     // (255, 153, 51)

    // hasGoButton 1: the go image links to the week overviews, the text does nothing.
    TaskbarBaloon(int hasGoButton, const wxString& title, const wxString& message,
                  BalloonClicks clicks);
    ~TaskbarBaloon() override;

    // Hides and shows the balloon and starts its life.
    void start(int lifeMs = kLifeMs);

    // Creates a balloon and starts it; the toolkit owns it.
    static TaskbarBaloon* popUp(int hasGoButton, const wxString& title, const wxString& message,
                                BalloonClicks clicks, int lifeMs = kLifeMs);

    bool hasGoButton() const { return hasGoButton_ == 1; }
    wxStaticText* titleText() const { return title_; }
    wxStaticText* messageText() const { return message_; }
    wxStaticBitmap* closeImage() const { return closeImage_; }
    wxStaticBitmap* goImage() const { return goImage_; }

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onTextClick(wxMouseEvent& event);
    void onGoClick(wxMouseEvent& event);
    void onCloseClick(wxMouseEvent& event);
    void onLifeOver(wxTimerEvent& event);

    int hasGoButton_;
    BalloonClicks clicks_;
    wxBitmap closeBitmap_;
    wxBitmap goBitmap_;
    wxStaticBitmap* closeImage_ = nullptr;
    wxStaticText* title_ = nullptr;
    wxStaticText* message_ = nullptr;
    wxStaticBitmap* goImage_ = nullptr;
    wxTimer* timer_ = nullptr; // owned
    int sizeCorrections_ = 0;
};
