#pragma once
// A small orange notice at the bottom-right corner of the screen: borderless, on top of other
// windows, without a taskbar entry. It rings the desktop's bell and closes itself after its life
// (20 seconds). A click on its text brings up the week panel; a notice about submitted weeks has
// a go image instead, which opens the week overviews of the web application.
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class MainFrame;
class wxStaticBitmap;
class wxStaticText;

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
    TaskbarBaloon(MainFrame* owner, int hasGoButton, const wxString& title,
                  const wxString& message);
    ~TaskbarBaloon() override;

    // Hides and shows the balloon and starts its life.
    void start(int lifeMs = kLifeMs);

    // Creates a balloon and starts it; the toolkit owns it.
    static TaskbarBaloon* popUp(MainFrame* owner, int hasGoButton, const wxString& title,
                                const wxString& message, int lifeMs = kLifeMs);

    bool hasGoButton() const { return hasGoButton_ == 1; }
    wxStaticText* titleText() const { return title_; }
    wxStaticText* messageText() const { return message_; }
    wxStaticBitmap* closeImage() const { return closeImage_; }
    wxStaticBitmap* goImage() const { return goImage_; }

private:
    void onPaint(wxPaintEvent& event);
    void onTextClick(wxMouseEvent& event);
    void onGoClick(wxMouseEvent& event);
    void onCloseClick(wxMouseEvent& event);
    void onLifeOver(wxTimerEvent& event);

    // The main window may be gone (exit while the balloon is shown): then clicks only close.
    wxWeakRef<MainFrame> owner_;
    int hasGoButton_;
    wxBitmap closeBitmap_;
    wxBitmap goBitmap_;
    wxStaticBitmap* closeImage_ = nullptr;
    wxStaticText* title_ = nullptr;
    wxStaticText* message_ = nullptr;
    wxStaticBitmap* goImage_ = nullptr;
    wxTimer* timer_ = nullptr; // owned
};
