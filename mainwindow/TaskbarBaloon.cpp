#include "mainwindow/TaskbarBaloon.h"

#include "mainwindow/NoticeRoute.h"
#include "mainwindow/Placement.h"
#include "mainwindow/WorkArea.h"
#include "ui/Images.h"
#include "ui/PanelColours.h"

#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <utility>

bool runsOnWayland() {
    // Only wxGTK can be a Wayland client.
#ifdef __WXGTK__
    return wxGetDisplayInfo().type == wxDisplayWayland;
#else
    return false;
#endif
}

const wxColour TaskbarBaloon::kBackground(255, 188, 92);
const wxColour TaskbarBaloon::kBorder(255, 153, 51);

TaskbarBaloon::TaskbarBaloon(int hasGoButton, const wxString& title, const wxString& message,
                             BalloonClicks clicks)
    : wxFrame(nullptr, wxID_ANY, "no title", wxDefaultPosition, wxSize(kWidth, kHeight),
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR),
      hasGoButton_(hasGoButton), clicks_(std::move(clicks)) {
    SetBackgroundColour(kBackground);
    closeBitmap_ = loadPng("Data/Graphics/ButtonClose.png");
    goBitmap_ = loadPng("Data/Graphics/ButtonGo.png");

    closeImage_ = new wxStaticBitmap(this, wxID_ANY, closeBitmap_, wxPoint(360, 3));
    closeImage_->Bind(wxEVT_LEFT_DOWN, &TaskbarBaloon::onCloseClick, this);

    title_ = new wxStaticText(this, wxID_ANY, title, wxPoint(5, 5));
    title_->SetFont(GetFont().Bold());
    keepPanelColours(title_);
    // The toolkit sized the label for the normal font; the bold letters need more room.
    title_->SetSize(title_->GetTextExtent(title) + wxSize(2, 0));
    title_->Bind(wxEVT_LEFT_DOWN, &TaskbarBaloon::onTextClick, this);

    message_ = new wxStaticText(this, wxID_ANY, message, wxPoint(5, 25));
    // A long message takes a second line rather than running under the go image and out of
    // the balloon.
    keepPanelColours(message_);
    message_->Wrap(kWidth - 5 - kTextRightMargin);
    message_->SetSize(message_->GetBestSize());
    message_->Bind(wxEVT_LEFT_DOWN, &TaskbarBaloon::onTextClick, this);

    if (hasGoButton_ == 1) {
        const wxSize image = drawnSize(goBitmap_);
        goImage_ = new wxStaticBitmap(this, wxID_ANY, goBitmap_,
                                      wxPoint(kWidth - image.x - 4, kHeight - image.y - 4));
        goImage_->Bind(wxEVT_LEFT_DOWN, &TaskbarBaloon::onGoClick, this);
    }

    Bind(wxEVT_PAINT, &TaskbarBaloon::onPaint, this);
    Bind(wxEVT_SIZE, &TaskbarBaloon::onSize, this);
    Bind(wxEVT_LEFT_DOWN, &TaskbarBaloon::onTextClick, this);
    timer_ = new wxTimer(this, kLifeTimer);
    Bind(wxEVT_TIMER, &TaskbarBaloon::onLifeOver, this, kLifeTimer);

    // The desktop's notification sound where it has one: the bell.
    wxBell();

    // Under Wayland the compositor places the balloon.
    if (!cornerPlacementAllowed(runsOnWayland())) {
        return;
    }
    ScreenPoint corner =
        cornerPosition(balloonAreaOf(this), kWidth, kHeight, kBalloonGap, kBalloonGap);
    Move(corner.x, corner.y);
}

TaskbarBaloon::~TaskbarBaloon() {
    timer_->Stop();
    delete timer_;
}

void TaskbarBaloon::start(int lifeMs) {
    Hide();
    Show();
    timer_->StartOnce(lifeMs);
}

TaskbarBaloon* TaskbarBaloon::popUp(int hasGoButton, const wxString& title, const wxString& message,
                                    BalloonClicks clicks, int lifeMs) {
    auto* balloon = new TaskbarBaloon(hasGoButton, title, message, std::move(clicks));
    balloon->start(lifeMs);
    return balloon;
}

void TaskbarBaloon::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    dc.SetPen(wxPen(kBorder, 4));
    dc.SetBrush(wxBrush(kBackground));
    const wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void TaskbarBaloon::onSize(wxSizeEvent& event) {
    // The toolkit takes a new window's decorations to be those of the last decorated window it
    // saw (the main window's title bar and borders) until the window manager tells, and takes
    // them off the size it asks for: xfwm4 then gives the borderless balloon 370 x 26 pixels and
    // only the title shows. Its full size is asked for again, a few times at most, so that no
    // window manager that insists on another size is fought for ever.
    if (GetClientSize() != wxSize(kWidth, kHeight) && sizeCorrections_ < 3) {
        ++sizeCorrections_;
        SetClientSize(kWidth, kHeight);
    }
    event.Skip();
}

void TaskbarBaloon::onTextClick(wxMouseEvent&) {
    if (hasGoButton_ == 1) {
        return;
    }
    timer_->Stop();
    Destroy();
    if (clicks_.text) {
        clicks_.text();
    }
}

void TaskbarBaloon::onGoClick(wxMouseEvent&) {
    if (hasGoButton_ == 1 && clicks_.go) {
        clicks_.go();
    }
    timer_->Stop();
    Destroy();
}

void TaskbarBaloon::onCloseClick(wxMouseEvent&) {
    timer_->Stop();
    Destroy();
}

void TaskbarBaloon::onLifeOver(wxTimerEvent&) {
    Destroy();
}
