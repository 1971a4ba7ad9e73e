#include "app/HLApp.h"

#include "app/DataFolder.h"
#include "app/SettingsPhase.h"
#include "app/StartupSequence.h"
#include "app/TestHooks.h"
#include "app/TlsLibrary.h"
#include "config/FileValueWriter.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "hours/HoursClock.h"
#include "hours/HoursDeps.h"
#include "hours/HoursList.h"
#include "hours/HoursService.h"
#include "hours/IdleQuestion.h"
#include "hours/JournaledHours.h"
#include "hours/ProjectTimers.h"
#include "hours/TimerFile.h"
#include "l10n/Translations.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/SingleInstance.h"
#include "mainwindow/TrayMenu.h"
#include "platform/XdgFolders.h"
#include "service/Webservice.h"
#include "settings/Settings.h"
#include "ui/PaintWhileWaiting.h"
#include "ui/ResourceHolder.h"
#include "ui/SessionIdle.h"
#include "update/UpdateDialogs.h"
#include "weekstates/WeekStateMonitor.h"

#include <wx/image.h>
#include <wx/msgdlg.h>

#include <csignal>
#include <cstdlib>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(HLApp);

namespace {

// main()'s own argument memory, which the process list shows; the toolkit works on copies.
int processArgc = 0;
char** processArgv = nullptr;

#ifdef HL_TEST_HOOKS
// The test build's main window: every notice is also written to the notice log.
class LoggingMainFrame : public MainFrame {
public:
    LoggingMainFrame(const wxString& title, int mode, PanelFactory panels, PeriodicSetup periodic,
                     std::string log)
        : MainFrame(title, mode, std::move(panels), std::move(periodic)), log_(std::move(log)) {}
    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override {
        appendNoticeLine(log_, title, message, goUrl);
        MainFrame::showNotice(title, message, goUrl);
    }

private:
    std::string log_;
};
#endif

// The start-up messages as plain message boxes without an owner window.
class MessageBoxes : public StartupMessages {
public:
    void show(const StartupMessage& message) override {
        const long icon =
            message.icon == StartupMessage::Icon::Error ? wxICON_ERROR : wxICON_WARNING;
        wxMessageBox(wxString::FromUTF8(message.text), wxString::FromUTF8(message.title),
                     wxOK | icon, nullptr);
    }
};

// A start-up that cannot go on ends the process at once, with status 0.
[[noreturn]] void endProcess() {
    releaseTlsLibrary();
    std::exit(0);
}

// The user and server the running timers belong to: those of the settings at the time.
std::string settingsText(const char* key) {
    std::string value;
    ValueTable::instance().getString(key, value);
    return value;
}

std::vector<std::string> commandLine(const wxCmdLineArgsArray& argv) {
    std::vector<std::string> arguments;
    for (const wxString& argument : argv.GetArguments())
        arguments.push_back(argument.utf8_string());
    return arguments; // with the program name first
}

} // namespace

HLApp::HLApp() = default;
HLApp::~HLApp() = default;

bool HLApp::OnInit() {
    // A second start in the same session shows the running program's window and ends.
    singleInstance_ = std::make_unique<SingleInstance>();
    if (singleInstance_->anotherIsRunning())
        endProcess();
    singleInstance_->listen([this] {
        if (MainFrame* frame = mainFrame_.get())
            frame->showFromTray();
    });
    // An update's installer starts the new version at once: this one must not be in its way.
    setInstanceHandOver([this] { handOverInstance(); });

    initialiseTlsLibrary();
    setDataFolderFailureReporter([](const std::string& messageKey) {
        wxMessageBox(wxString::FromUTF8(translate(messageKey)), "Error", wxOK | wxICON_ERROR,
                     nullptr);
    });

    // The settings phase.
    std::vector<std::string> arguments = commandLine(argv);
    StartupSettings settings;
    {
        FileValueWriter perUserStore(ValueStore::PerUser);
        arguments.erase(arguments.begin());
        settings = runSettingsPhase(perUserStore, arguments, ValueTable::instance(), &keyring_);
    }
    SettingsEnvironment::program().keyring = &keyring_;
    // A settings store that others may change is not used; say why, then go on without it.
    if (!settings.storeProblem.empty())
        wxMessageBox(wxString::FromUTF8(settings.storeProblem), "Horalux Desktop",
                     wxOK | wxICON_WARNING, nullptr);
    // The password given with -p is read; other local users no longer see it.
    if (processArgv != nullptr) {
        wipePasswordArguments(processArgc, processArgv);
    }
    server_ = settings.server;

    // The start-up sequence.
    FileValueWriter machineStore(ValueStore::MachineWide);
    MessageBoxes messages;
    StartupContext context{
        Webservice::instance(),
        machineStore,
        Translations::instance(),
        ValueTable::instance(),
        messages,
        [](const std::string& folder) { wxSetWorkingDirectory(wxString::FromUTF8(folder)); }};
    StartupOutcome outcome = runStartupSequence(settings, context);
    if (outcome == StartupOutcome::EndProcess)
        endProcess();

    wxInitAllImageHandlers();
    ResourceHolder::instance().load();

    // Timers that ran when the program last ended run on, for the same user and server; every
    // change is written to the file at once, so that a crash loses no running timer.
    const std::string dataHome = dataFolderBelow(xdgDataHome());
    // Without the server the program still starts to the tray when a week of this user and
    // server is kept on this computer; the week panel then shows it and says it is offline.
    if (outcome == StartupOutcome::SettingsMode && settings.settingsRead) {
        int loginError = 0;
        ValueTable::instance().getInt("loginError", loginError);
        const int keptUserId = offlineStartUserId(
            static_cast<CallResult>(loginError), Webservice::instance().lastDelivery(),
            Webservice::instance().lastStatus(), dataHome, settingsText(UserSettings::kUserName),
            settingsText(UserSettings::kServer));
        if (keptUserId > 0) {
            ValueTable::instance().setInt("userid", keptUserId);
            ValueTable::instance().setInt("validLogin", 1);
            outcome = StartupOutcome::HoursMode;
        }
    }
    timerFile_ = std::make_unique<TimerFile>(dataHome.empty() ? "" : dataHome + "/timers.txt");
    timerFile_->restore(timers_, settingsText(UserSettings::kUserName),
                        settingsText(UserSettings::kServer), hoursClock_.monotonicMs(),
                        hoursClock_.now());
    timers_.setOnChange([this] {
        timerFile_->save(timers_, settingsText(UserSettings::kUserName),
                         settingsText(UserSettings::kServer));
    });

    // The panels and the periodic jobs of the subsystems are handed in here; a kind without
    // its panel yet gets a placeholder, a job not yet given does nothing.
    hoursService_ = std::make_unique<WebserviceHours>(Webservice::instance());
    // Save calls are kept in the journal until the server took them, and the weeks loaded are
    // kept for a start without the server; both for the signed-in user and server.
    journaledHours_ = std::make_unique<JournaledHours>(*hoursService_, dataHome, [] {
        JournalIdentity who{settingsText(UserSettings::kUserName),
                            settingsText(UserSettings::kServer), 0};
        ValueTable::instance().getInt("userid", who.userId);
        return who;
    });
    PanelFactory panels = placeholderPanels();
    panels.hours = [this](MainFrame& frame, int width, int height) -> BasePanel* {
        HoursDeps deps{*journaledHours_, ValueTable::instance(), hoursClock_, timers_};
        // The main window still being made: the panel of the start, hidden in the tray.
        deps.loadWhenLoopRuns = mainFrame_.get() == nullptr;
        return new HoursList(&frame, deps, width, height);
    };
    panels.settings = [](MainFrame& frame, int width, int height) -> BasePanel* {
        return new Settings(&frame, width, height);
    };
    PeriodicSetup periodic;
    periodic.checkForUpdates = [](MainFrame& frame) { checkForUpdate(&frame); };
    periodic.checkWeekStates = [](MainFrame& frame) {
        WeekStateMonitor::instance().checkWeekStates(frame);
    };
    periodic.clock = &clock_;

    MainFrame* frame = nullptr;
#ifdef HL_TEST_HOOKS
    const TestHooks hooks = readTestHooks(std::time(nullptr));
    hoursClock_.offset = hooks.clockOffset;
    clock_.offset = hooks.clockOffset;
    periodic.delayDivisor = hooks.delayDivisor;
    if (!hooks.noticeLog.empty())
        frame = new LoggingMainFrame("Horalux", static_cast<int>(outcome), panels, periodic,
                                     hooks.noticeLog);
#endif
    if (frame == nullptr)
        frame = new MainFrame("Horalux", static_cast<int>(outcome), panels, periodic);
    mainFrame_ = frame;
    if (outcome == StartupOutcome::HoursMode) {
        std::string userName;
        ValueTable::instance().getString(UserSettings::kUserName, userName);
        if (!userName.empty())
            frame->setSubtitle(wxString::FromUTF8(userName));
    }
    // From here on the windows keep painting while a call waits on the network.
    paintWhileWaiting_ = std::make_unique<PaintWhileWaiting>();
    // The session's logout (SIGTERM) or a terminal's Ctrl+C ends the program as the tray
    // menu's exit does, from the event loop.
    SetSignalHandler(SIGTERM, &HLApp::endOnSignal);
    SetSignalHandler(SIGINT, &HLApp::endOnSignal);
    sessionIdle_ = std::make_unique<XSessionIdle>();
    idleQuestion_ =
        std::make_unique<IdleQuestion>(timers_, hoursClock_, ValueTable::instance(), *sessionIdle_,
                                       [this]() -> wxWindow* { return mainFrame_.get(); });
    return true;
}

void HLApp::handOverInstance() {
    // Balloons would keep the program alive for their life (up to 20 s) after the main window
    // closed; the lock would then turn the new version away.
    for (wxWindow* window : wxTopLevelWindows) {
        if (window != mainFrame_.get())
            window->Destroy();
    }
    singleInstance_.reset();
}

void HLApp::endOnSignal(int) {
    auto* app = dynamic_cast<HLApp*>(wxTheApp);
    if (app == nullptr)
        return;
    if (MainFrame* frame = app->mainFrame_.get())
        trayMenuChosen(*frame, kTrayExitItem);
    else
        app->ExitMainLoop();
}

int HLApp::OnExit() {
    SettingsEnvironment::program().keyring = nullptr;
    idleQuestion_.reset();
    sessionIdle_.reset();
    paintWhileWaiting_.reset();
    singleInstance_.reset();
    releaseTlsLibrary();
    return 0;
}

int main(int argc, char** argv) {
    processArgc = argc;
    processArgv = argv;
    return wxEntry(argc, argv);
}
