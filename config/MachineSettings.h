#pragma once
// The installation's settings in the machine-wide store, key "Horalux": each one's value name
// and its default when the installation does not set it. The program only reads them.
#include <string>

enum class MachineSetting {
    InstallationFolder,    // "path"; no default: missing leaves the working directory alone
    UpdateHost,            // "updateHost": host name of the publisher's update host
    UpdatePort,            // "updatePort": its TCP port (plain HTTP), a number or decimal text
    VendorWebsite,         // "vendorWebsite": the publisher's public web site
    UpdateSigningKeyFile,  // "updateSigningKeyFile": PEM public key checking installers
    UserNameScramblingKey, // "userNameScramblingKey": key of the stored user name
    PasswordScramblingKey, // "passwordScramblingKey": key of the stored password
    PublisherName,         // "publisherName": the signer of the installers' code signatures
};

// The value name in the store, e.g. "updateHost".
const char* machineSettingName(MachineSetting setting);
// The value used when the store does not set one ("" for the installation folder).
const char* machineSettingDefault(MachineSetting setting);

// The stored value; false (out unchanged) when the store, the key or the value is missing, or when
// the stored value is empty.
bool readMachineSetting(MachineSetting setting, std::string& out);
// The stored value, or the default.
std::string machineSetting(MachineSetting setting);

// A TCP port setting: the stored integer, or decimal text, in 1 to 65535; otherwise (missing or
// not a port) the default.
int machineSettingPort(MachineSetting setting);
