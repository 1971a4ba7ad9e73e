#include "app/HLApp.h"

#include "app/SettingsPhase.h"
#include "app/StartupSequence.h"
#include "app/TestHooks.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "config/ValueWriter.h"
#include "foundation/Clock.h"
#include "foundation/DataFolder.h"
#include "foundation/ProductInfo.h"
#include "foundation/TlsLibrary.h"
#include "hours/core/HoursService.h"
#include "hours/core/JournaledHours.h"
#include "hours/core/ProjectTimers.h"
#include "hours/core/TimerFile.h"
#include "hours/panel/HoursDeps.h"
#include "hours/panel/IdleQuestion.h"
#include "hours/panel/WeekPanel.h"
#include "l10n/Translations.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Notices.h"
#include "mainwindow/SingleInstance.h"
#include "mainwindow/TrayMenu.h"
#include "platform/Folders.h"
#include "service/Webservice.h"
#include "settings/Settings.h"
#include "ui/PaintWhileWaiting.h"
#include "ui/ResourceHolder.h"
#include "ui/SessionIdle.h"
#include "update/UpdateDialogs.h"
#include "weekstates/WeekStateMonitor.h"

#include <wx/image.h>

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
    LoggingMainFrame(ProgramContext& context, const wxString& title, PanelKind mode,
                     PanelFactory panels, PeriodicSetup periodic, std::string log)
        : MainFrame(context, title, mode, std::move(panels), std::move(periodic)),
          log_(std::move(log)) {}
    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override {
        appendNoticeLine(log_, title, message, goUrl);
        MainFrame::showNotice(title, message, goUrl);
    }

private:
    std::string log_;
};
#endif

// The start-up messages as the program's message boxes, without an owner window.
class MessageBoxes : public StartupMessages {
public:
    explicit MessageBoxes(ProgramDialogs& dialogs) : dialogs_(dialogs) {}
    void show(const StartupMessage& message) override {
        dialogs_.showMessage(message.title, message.text,
                             message.icon == StartupMessage::Icon::Error
                                 ? ProgramDialogs::Icon::Error
                                 : ProgramDialogs::Icon::Warning);
    }

private:
    ProgramDialogs& dialogs_;
};

// A start-up that cannot go on ends the process at once, with status 0.
[[noreturn]] void endProcess() {
    releaseTlsLibrary();
    std::exit(0);
}

std::vector<std::string> commandLine(const wxCmdLineArgsArray& argv) {
    std::vector<std::string> arguments;
    for (const wxString& argument : argv.GetArguments()) {
        arguments.push_back(argument.utf8_string());
    }
    return arguments; // with the program name first
}

} // namespace

HLApp::HLApp() = default;
HLApp::~HLApp() = default;

bool HLApp::OnInit() {
    // A second start in the same session shows the running program's window and ends.
    singleInstance_ = std::make_unique<SingleInstance>();
    if (singleInstance_->anotherIsRunning()) {
        endProcess();
    }
    singleInstance_->listen([this] {
        if (MainFrame* frame = mainFrame_.get()) {
            frame->showForSecondStart();
        }
    });

    initialiseTlsLibrary();

    // The settings phase.
    std::vector<std::string> arguments = commandLine(argv);
    StartupSettings settings;
    {
        const std::unique_ptr<ValueWriter> perUserStore = openValueStore(ValueStore::PerUser);
        arguments.erase(arguments.begin());
        settings = runSettingsPhase(*perUserStore, arguments, settings_, &keyring_);
    }
    // A settings store that others may change is not used; say why, then go on without it.
    if (!settings.storeProblem.empty()) {
        dialogs_.showMessage(kProductName, settings.storeProblem, ProgramDialogs::Icon::Warning);
    }
    // The password given with -p is read; other local users no longer see it.
    if (processArgv != nullptr) {
        wipePasswordArguments(processArgc, processArgv);
    }
    server_ = settings.server;

    // The start-up sequence.
    const std::unique_ptr<ValueWriter> machineStore = openValueStore(ValueStore::MachineWide);
    MessageBoxes messages(dialogs_);
    StartupContext context{service_,
                           *machineStore,
                           texts_,
                           settings_,
                           messages,
                           [](const std::string& folder) { wxSetWorkingDirectory(wxString::FromUTF8(folder)); }};
    StartupOutcome outcome = runStartupSequence(settings, context);
    if (!outcome.panel) {
        endProcess();
    }

    wxInitAllImageHandlers();
    images_.load();
    notices_ = std::make_unique<ProgramNotices>(settings_, texts_, sessionBus_);
    context_ = std::make_unique<ProgramContext>(ProgramContext{
        settings_, service_, texts_, images_, clock_, *notices_, dialogs_, sessionBus_});

    // Timers that ran when the program last ended run on, for the same user and server; every
    // change is written to the file at once, so that a crash loses no running timer.
    const std::string dataHome = dataFolderBelow(
        userDataHome(), [this](const std::string& key) { reportDataFolderFailure(key); });
    // Without the server the program still starts to the tray when a week of this user and
    // server is kept on this computer; the week panel then shows it and says it is offline.
    bool startedOffline = false;
    if (outcome == StartupOutcome::SettingsMode && settings.settingsRead) {
        const int keptUserId =
            offlineStartUserId(TableValues::loginError(settings_).value_or(CallResult::Ok),
                               service_.lastDelivery(), service_.lastStatus(), dataHome,
                               TableValues::userName(settings_), TableValues::server(settings_));
        if (keptUserId > 0) {
            TableValues::setUserId(settings_, keptUserId);
            TableValues::setValidLogin(settings_, true);
            outcome = StartupOutcome::HoursMode;
            startedOffline = true;
        }
    }
    const PanelKind startPanel = *outcome.panel;
    timerFile_ = std::make_unique<TimerFile>(dataHome.empty() ? "" : dataHome + "/timers.txt");
    timerFile_->restore(timers_, TableValues::userName(settings_), TableValues::server(settings_),
                        clock_.monotonicMs(), clock_.now());
    timers_.setOnChange([this] {
        timerFile_->save(timers_, TableValues::userName(settings_), TableValues::server(settings_));
    });

    // The panels and the periodic jobs of the subsystems are handed in here; a kind without
    // its panel yet gets a placeholder, a job not yet given does nothing.
    hoursService_ = std::make_unique<WebserviceHours>(service_);
    // Save calls are kept in the journal until the server took them, and the weeks loaded are
    // kept for a start without the server; both for the signed-in user and server.
    journaledHours_ = std::make_unique<JournaledHours>(*hoursService_, texts_, dataHome, [this] {
        return JournalIdentity{TableValues::userName(settings_), TableValues::server(settings_),
                               TableValues::userId(settings_).value_or(0)};
    });
    // The tray's tooltip says when the server does not answer, and no more once it does.
    if (startedOffline) {
        journaledHours_->startOffline();
    }
    journaledHours_->setOfflineListener([this](bool offline) {
        if (MainFrame* shown = mainFrame_.get()) {
            shown->setOffline(offline);
        }
    });
    settingsService_ = std::make_unique<WebserviceSettingsService>(service_, texts_);
    settingsEnvironment_ = std::make_unique<SettingsEnvironment>(SettingsEnvironment::forProgram(
        settings_, texts_, *settingsService_,
        [this](BaseFrame& owner) { return checkForUpdate(service_, updateWindows(), &owner); }));
    settingsEnvironment_->keyring = &keyring_;
    PanelFactory panels = placeholderPanels();
    panels.hours = [this](BaseFrame& frame, int width, int height) -> BasePanel* {
        HoursDeps deps{*journaledHours_, settings_, texts_, clock_, timers_, images_};
        // Typed input is kept in the journal until it is saved or discarded.
        deps.typedInput = journaledHours_.get();
        // The main window still being made: the panel of the start, hidden in the tray.
        deps.loadWhenLoopRuns = mainFrame_.get() == nullptr;
        return new WeekPanel(&frame, deps, width, height);
    };
    panels.settings = [this](BaseFrame& frame, int width, int height) -> BasePanel* {
        return new Settings(&frame, width, height, *settingsEnvironment_);
    };
    PeriodicSetup periodic;
    periodic.checkForUpdates = [this](MainFrame& frame) {
        checkForUpdate(service_, updateWindows(), &frame);
    };
    periodic.checkWeekStates = [this](MainFrame& frame) {
        // Made at the first check, so that only a manager's program has the file.
        if (weekStates_ == nullptr) {
            weekStates_ = std::make_unique<WeekStateMonitor>(
                WeekStateMonitor::programFilePath(
                    [this](const std::string& key) { reportDataFolderFailure(key); }),
                texts_, service_, settings_);
        }
        weekStates_->checkWeekStates(frame);
    };

    MainFrame* frame = nullptr;
#ifdef HL_TEST_HOOKS
    const TestHooks hooks = readTestHooks(std::time(nullptr));
    clock_.offset = hooks.clockOffset;
    periodic.delayDivisor = hooks.delayDivisor;
    if (!hooks.noticeLog.empty()) {
        frame = new LoggingMainFrame(*context_, "Horalux", startPanel, panels, periodic,
                                     hooks.noticeLog);
    }
#endif
    if (frame == nullptr) {
        frame = new MainFrame(*context_, "Horalux", startPanel, panels, periodic);
    }
    mainFrame_ = frame;
    frame->setOffline(journaledHours_->offline());
    if (outcome == StartupOutcome::HoursMode) {
        const std::string userName = TableValues::userName(settings_);
        if (!userName.empty()) {
            frame->setSubtitle(wxString::FromUTF8(userName));
        }
    }
    // From here on the windows keep painting while a call waits on the network.
    paintWhileWaiting_ = std::make_unique<PaintWhileWaiting>();
    // The session's logout (SIGTERM) or a terminal's Ctrl+C ends the program as the tray
    // menu's exit does, from the event loop. wxMSW has no signals: there the Windows session's
    // end is asked first, and the main window's close, which only hides it to the tray, must not
    // refuse it; the toolkit's own end-session handling then destroys the windows and runs
    // OnExit before Windows ends the process.
#ifndef __WXMSW__
    SetSignalHandler(SIGTERM, &HLApp::endOnSignal);
    SetSignalHandler(SIGINT, &HLApp::endOnSignal);
#endif
    Bind(wxEVT_QUERY_END_SESSION, [](wxCloseEvent&) {});
    sessionIdle_ = std::make_unique<SystemSessionIdle>();
    idleQuestion_ =
        std::make_unique<IdleQuestion>(timers_, clock_, settings_, texts_, *sessionIdle_,
                                       [this]() -> wxWindow* { return mainFrame_.get(); });
    return true;
}

void HLApp::reportDataFolderFailure(const std::string& messageKey) {
    dialogs_.showMessage("Error", texts_.translate(messageKey), ProgramDialogs::Icon::Error);
}

UpdateWindows HLApp::updateWindows() {
    // An update's installer starts the new version at once: this one must not be in its way.
    return UpdateWindows{dialogs_, texts_, [this] { handOverInstance(); }};
}

void HLApp::handOverInstance() {
    // Balloons would keep the program alive for their life (up to 20 s) after the main window
    // closed; the lock would then turn the new version away.
    for (wxWindow* window : wxTopLevelWindows) {
        if (window != mainFrame_.get()) {
            window->Destroy();
        }
    }
    singleInstance_.reset();
}

void HLApp::endOnSignal(int) {
    auto* app = dynamic_cast<HLApp*>(wxTheApp);
    if (app == nullptr) {
        return;
    }
    if (MainFrame* frame = app->mainFrame_.get()) {
        trayMenuChosen(*frame, kTrayExitItem);
    } else {
        app->ExitMainLoop();
    }
}

int HLApp::OnExit() {
    if (settingsEnvironment_ != nullptr) {
        settingsEnvironment_->keyring = nullptr;
    }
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
