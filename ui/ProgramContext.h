#pragma once
// The program's context: what the program has one of, made once at start by the application
// object and passed by reference to the windows that need it (the main window, its panels and its
// tray). What lies below the windows gets only the parts it uses, through its constructor: the
// week-state monitor the service, the table and the texts, the periodic jobs the table, the texts
// and the clock, the update check the service, the dialogs and the texts. Tests build one from
// their own parts.
class Clock;
class ProgramDialogs;
class ProgramNotices;
class ResourceHolder;
class SessionBus;
class Translations;
class ValueTable;
class Webservice;

struct ProgramContext {
    ValueTable& settings;    // the running settings and the values of the current run
    Webservice& service;     // the hours service
    Translations& texts;     // the texts of the current language
    ResourceHolder& images;  // the images many windows share
    const Clock& clock;      // wall time and monotonic time
    ProgramNotices& notices; // the reminder and the week notices (bound to the main window)
    ProgramDialogs& dialogs; // questions and message boxes
    SessionBus& bus;         // the desktop's session bus: the tray item and the desktop's notices
};
