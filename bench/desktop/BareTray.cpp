// The reference of the desktop benchmarks: the least a wxGTK tray program does. One hidden
// frame and a tray icon with the same PNG icon and tooltip as HoraluxDesktop, nothing else.
//   horalux-bare-tray <icon.png>
#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>

class BareTrayApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        frame_ = new wxFrame(nullptr, wxID_ANY, "Bare tray", wxDefaultPosition, wxSize(482, 640));
        icon_ = new wxTaskBarIcon;
        wxIcon icon;
        if (argc > 1) {
            icon.CopyFromBitmap(wxBitmap(wxImage(argv[1], wxBITMAP_TYPE_PNG)));
        }
        icon_->SetIcon(wxBitmapBundle(icon), "Horalux Desktop");
        return true;
    }
    int OnExit() override {
        delete icon_;
        return 0;
    }

private:
    wxFrame* frame_ = nullptr;
    wxTaskBarIcon* icon_ = nullptr;
};

wxIMPLEMENT_APP(BareTrayApp);
