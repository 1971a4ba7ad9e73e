#pragma once
// The update check as the program's windows use it: the question box ("st_new_update", Yes and
// No), the error box ("e_update_error") and, once the installer runs, the end of the main window.
// The main window's update timer and the Settings panel's update button call checkForUpdate.
#include <functional>

class ProgramDialogs;
class Translations;
class Webservice;
class wxWindow;

// What the boxes of the update check are made of.
struct UpdateWindows {
    ProgramDialogs& dialogs;   // the question and the error box
    const Translations& texts; // their texts
    // What the program does right before an installer starts: close its balloons and give up
    // its single-instance lock (UpdateUserInterface::handOverInstance). May be empty.
    std::function<void()> handOver;
};

// True when a newer version was offered (whatever the answer); false when there was nothing to
// offer or the update host could not be read. The manifest comes through `service`. When the
// installer was started, `mainWindow` is destroyed (and with the last window the program ends);
// it may be null.
bool checkForUpdate(Webservice& service, const UpdateWindows& windows, wxWindow* mainWindow);
