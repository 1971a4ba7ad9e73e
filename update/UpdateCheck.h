#pragma once
// The update check without the toolkit: fetch the manifest, compare versions, ask the user,
// download the installer and its signature, check the signature against the publisher's key,
// start the installer and close the program's main window. What is shown to the user goes
// through UpdateUserInterface (the toolkit's form is in UpdateDialogs.h; tests give their own).
#include "service/Manifest.h"

#include <chrono>
#include <iosfwd>
#include <string>

class Webservice;

enum class InstallerResult : int;

// What the check asks of the user and of the program's main window.
class UpdateUserInterface {
public:
    UpdateUserInterface() = default;
    virtual ~UpdateUserInterface() = default;
    UpdateUserInterface(const UpdateUserInterface&) = delete;
    UpdateUserInterface& operator=(const UpdateUserInterface&) = delete;

    // The question whether to install the offered version (released on `date`); true for Yes.
    virtual bool askToInstall(const std::string& version, const std::string& date) = 0;
    // The "e_update_error" message: nothing was started.
    virtual void showUpdateError() = 0;
    // Ends the program's main window (and with it the program); called right after the installer
    // was started.
    virtual void closeMainWindow() = 0;
    // How an accepted installation ended, for the log: by default a line on standard error.
    virtual void logInstallerResult(InstallerResult result);
    // Right before the verified installer starts: the program closes its balloons and gives up
    // its single-instance lock, so that the version the installer starts is not turned away by
    // this one, which ends right after.
    virtual void handOverInstance() = 0;
    // The installation has no usable signing key, so it receives no updates and nothing was
    // fetched or asked. The program logs it once (logNoUpdatesOnce).
    virtual void noSigningKey(const std::string& keyFile) = 0;
};

// Where updates come from and how they are checked: the installation's settings.
struct UpdateSource {
    std::string host;           // "updateHost"
    int port = 80;              // "updatePort"
    std::string signingKeyFile; // "updateSigningKeyFile", absolute (see fromInstallation)
    std::string publisher;      // "publisherName": the signer the system's own check expects
    std::string temporaryFolder;
    std::chrono::milliseconds receiveTimeout{30000};
    std::chrono::milliseconds connectTimeout{21000};

    // From the machine-wide store; a relative key file name is taken in the installation folder
    // ("path"), or in the working directory when no folder is recorded. The temporary folder is
    // $TMPDIR, else /tmp.
    static UpdateSource fromInstallation();
};

// How far an accepted update got.
enum class InstallerResult : int {
    Started = 0,          // verified, started, main window closed
    NoPrivateFolder = 1,  // no folder of our own in the temporary folder: nothing else happens
    DownloadFailed = 2,   // the installer could not be fetched (no connection, not 200, too large)
    SaveFailed = 3,       // it could not be written as a new file
    NoSigningKey = 4,     // the key file is missing, unreadable or not an Ed25519 public key
    SignatureMissing = 5, // no ".sig" next to the installer on the host
    SignatureInvalid = 6, // the signature does not fit the saved file (or is malformed)
    StartFailed = 7,      // the verified file could not be started
    SystemRefused = 8,    // the system's own check of the code signature refused the file
};
// The value's name ("Started"), for logs and test messages; "?" for a value outside the list.
const char* installerResultName(InstallerResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(InstallerResult value, std::ostream* out);

// Whether the source's key file reads as the publisher's Ed25519 public key: without one nothing
// downloaded could be trusted, so the installation receives no updates.
bool hasSigningKey(const UpdateSource& source);
// The same for the installation's own settings (the Settings panel says so next to its box).
bool installationReceivesUpdates();
// Writes, once per process, that this installation receives no updates and why, to `log`
// (standard error for the program, where the session's journal keeps it). True when it wrote.
bool logNoUpdatesOnce(const std::string& keyFile, std::ostream& log);

// The largest installer (or signature) accepted: the transport's own limit.
std::size_t maxInstallerBytes();

// Downloads "/desktop_app/" + name (or the default name) and its ".sig", saves the installer as
// a new file in a private folder, checks the signature over the saved bytes, and starts it.
// Everything but Started and NoPrivateFolder shows the error message; on every failure the
// downloaded file is deleted and nothing runs.
InstallerResult installUpdate(const UpdateSource& source, const UpdateManifest& manifest,
                              UpdateUserInterface& ui);

// The whole check. True when a newer version was offered to the user, whatever the answer and
// whether the installation went ahead; false (nothing shown) when the installation has no signing
// key (the update host is not even asked), the manifest cannot be fetched or read, or its
// version is not newer than `ownVersion`.
bool checkForUpdate(Webservice& service, const UpdateSource& source, UpdateUserInterface& ui,
                    const std::string& ownVersion);
// With the installation's settings and the program's own version.
bool checkForUpdate(Webservice& service, UpdateUserInterface& ui);
