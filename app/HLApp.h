#pragma once
// The application object of HoraluxDesktop: one per process, made by the toolkit. Its
// initialisation runs the settings phase and the start-up sequence and creates the main window;
// its exit hook releases the TLS library.
#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class MainFrame;
class SingleInstance;

class HLApp : public wxApp {
public:
    HLApp();
    ~HLApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    wxWeakRef<MainFrame> mainFrame_; // owned by the toolkit
    std::string server_;
    std::unique_ptr<SingleInstance> singleInstance_;
};

wxDECLARE_APP(HLApp);
