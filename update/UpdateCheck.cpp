/*
 * Runs the update check. checkForUpdate requires a readable Ed25519 key file, fetches the manifest
 * through the webservice, compares versions and asks the user. installUpdate then fetches the
 * installer and its .sig with one GET each, saves the installer and verifies the signature over
 * the bytes read back from disk. It then applies the system's own signature check and starts the
 * installer. UpdateSource gathers host, port, key file, publisher and temporary folder from the
 * machine settings. All user-facing steps go through UpdateUserInterface, whose handOverInstance
 * comes before the start and closeMainWindow after it.
 */
#include "update/UpdateCheck.h"

#include "config/MachineSettings.h"
#include "foundation/ProductInfo.h"
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/InstallerFile.h"
#include "platform/SystemSignature.h"
#include "service/Webservice.h"
#include "update/Signature.h"
#include "update/Version.h"

#include <atomic>
#include <iostream>
#include <ostream>

namespace {

// A PEM public key is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

// One GET on a connection of its own; only a 200 answer counts.
bool fetchFile(const UpdateSource& source, const std::string& path, std::string& body) {
    HttpConnection connection;
    connection.setConnectTimeout(source.connectTimeout);
    connection.setReceiveTimeout(source.receiveTimeout);
    if (connection.connect(source.host, source.port, false) != ConnectionResult::Ok) {
        return false;
    }
    HttpRequest request(source.host, HttpRequest::Get, path);
    HttpResponse response;
    const bool received = connection.send(request) == ConnectionResult::Ok &&
                          connection.receive(response) == ConnectionResult::Ok;
    // Disconnecting before the status check closes the connection on every path once connect has
    // succeeded.
    connection.disconnect();
    if (!received || response.statusCode() != 200) {
        return false;
    }
    // body is written only on a 200 answer; on any failure the caller's string keeps what it had.
    body.assign(response.body());
    return true;
}

InstallerResult failed(InstallerResult result, UpdateUserInterface& ui) {
    // Each failure routed through here shows the error box before its result is returned.
    ui.showUpdateError();
    return result;
}

} // namespace

UpdateSource UpdateSource::fromInstallation() {
    UpdateSource source;
    source.host = machineSetting(MachineSetting::UpdateHost);
    source.port = machineSettingPort(MachineSetting::UpdatePort);
    source.signingKeyFile = machineSetting(MachineSetting::UpdateSigningKeyFile);
    source.publisher = machineSetting(MachineSetting::PublisherName);
    std::string folder;
    if (readMachineSetting(MachineSetting::InstallationFolder, folder)) {
        // Joins the key file name with the installation folder; without a recorded folder the name
        // stays as read.
        source.signingKeyFile = pathInFolder(folder, source.signingKeyFile);
    }
    source.temporaryFolder = ::temporaryFolder();
    return source;
}

namespace {

bool readSigningKey(const std::string& keyFile, std::string& key) {
    return readWholeFile(keyFile, key, kMaxKeyFileBytes) == FileReadResult::Ok && isSigningKey(key);
}

} // namespace

bool hasSigningKey(const UpdateSource& source) {
    std::string key;
    return readSigningKey(source.signingKeyFile, key);
}

bool installationReceivesUpdates() {
    return hasSigningKey(UpdateSource::fromInstallation());
}

bool logNoUpdatesOnce(const std::string& keyFile, std::ostream& log) {
    static std::atomic<bool> logged{false};
    // exchange returns the previous value, so of any number of callers, even on different threads,
    // only the first sees false and writes.
    if (logged.exchange(true)) {
        return false;
    }
    log << kProductName << ": this installation receives no updates: no update signing key in "
        << (keyFile.empty() ? std::string("(none named)") : keyFile) << "\n";
    log.flush();
    return true;
}

std::size_t maxInstallerBytes() {
    return HttpConnection::kMaxResponseBytes;
}

InstallerResult installUpdate(const UpdateSource& source, const UpdateManifest& manifest,
                              UpdateUserInterface& ui) {
    // The key first: without it nothing downloaded could ever be trusted.
    std::string key;
    if (!readSigningKey(source.signingKeyFile, key)) {
        return failed(InstallerResult::NoSigningKey, ui);
    }

    InstallerFile file;
    if (!file.createFolder(source.temporaryFolder)) {
        // The only failure that returns without showing the error box.
        return InstallerResult::NoPrivateFolder;
    }

    const std::string remotePath = installerPath(manifest);
    std::string body;
    if (!fetchFile(source, remotePath, body)) {
        return failed(InstallerResult::DownloadFailed, ui);
    }
    std::string signature;
    // The signature is fetched before anything is saved, so a missing .sig stops the update before
    // the installer is written.
    if (!fetchFile(source, remotePath + ".sig", signature)) {
        return failed(InstallerResult::SignatureMissing, ui);
    }
    if (!file.save(body)) {
        return failed(InstallerResult::SaveFailed, ui);
    }
    // The downloaded copy is released here; from now on only the bytes read back from the file are
    // used.
    body.clear();

    // The bytes checked are the bytes of the file that will run, read back from it.
    std::string saved;
    // The read-back is bounded by the transport's own response limit, the largest size any
    // download could have reached.
    if (!file.readBack(saved, maxInstallerBytes())) {
        return failed(InstallerResult::SaveFailed, ui);
    }
    if (verifySignature(key, saved, signature) != SignatureCheck::Valid) {
        return failed(InstallerResult::SignatureInvalid, ui);
    }
    // Where the system checks code signatures too (Windows), the installer must pass that as well.
    const SystemSignature system = checkSystemSignature(file.path(), source.publisher);
    // NoSystemCheck passes, so where the system has no such check the Ed25519 signature is the
    // only one applied.
    if (system != SystemSignature::Trusted && system != SystemSignature::NoSystemCheck) {
        return failed(InstallerResult::SystemRefused, ui);
    }
    ui.handOverInstance();
    if (!file.start()) {
        return failed(InstallerResult::StartFailed, ui);
    }
    // keep() is reached only once the installer is running; every earlier return leaves the
    // InstallerFile without it.
    file.keep();
    ui.closeMainWindow();
    return InstallerResult::Started;
}

bool checkForUpdate(Webservice& service, const UpdateSource& source, UpdateUserInterface& ui,
                    const std::string& ownVersion) {
    // Without a key no download could be trusted: asking would only end in an error.
    if (!hasSigningKey(source)) {
        // The manifest is not fetched and no box is shown; the UI is only told which key file was
        // missing.
        ui.noSigningKey(source.signingKeyFile);
        return false;
    }
    UpdateManifest manifest;
    if (service.fetchManifest(source.host, source.port, manifest) != CallResult::Ok) {
        return false;
    }
    // A manifest version that is no version at all counts as not newer, so it also ends here with
    // false and nothing shown.
    if (!isNewerVersion(manifest.version, ownVersion)) {
        return false;
    }
    if (!ui.askToInstall(manifest.version, manifest.date)) {
        // A No still returns true, because a newer version was offered.
        return true;
    }
    // The result is logged whatever it is, Started included, which arrives after the main window
    // was closed.
    ui.logInstallerResult(installUpdate(source, manifest, ui));
    return true;
}

bool checkForUpdate(Webservice& service, UpdateUserInterface& ui) {
    return checkForUpdate(service, UpdateSource::fromInstallation(), ui, productVersion());
}

const char* installerResultName(InstallerResult value) {
    switch (value) {
    case InstallerResult::Started:
        return "Started";
    case InstallerResult::NoPrivateFolder:
        return "NoPrivateFolder";
    case InstallerResult::DownloadFailed:
        return "DownloadFailed";
    case InstallerResult::SaveFailed:
        return "SaveFailed";
    case InstallerResult::NoSigningKey:
        return "NoSigningKey";
    case InstallerResult::SignatureMissing:
        return "SignatureMissing";
    case InstallerResult::SignatureInvalid:
        return "SignatureInvalid";
    case InstallerResult::SystemRefused:
        return "SystemRefused";
    case InstallerResult::StartFailed:
        return "StartFailed";
    }
    // Reached only for a value outside the enumeration, such as an integer cast to it.
    return "?";
}

void PrintTo(InstallerResult value, std::ostream* out) {
    *out << installerResultName(value) << " (" << static_cast<int>(value) << ")";
}

void UpdateUserInterface::logInstallerResult(InstallerResult result) {
    // std::endl flushes, so the line is written even when the program ends right after.
    std::cerr << kProductName << ": update installer: " << installerResultName(result) << std::endl;
}
