/*
 * Reads the installation's settings from kHoraluxKey in the machine-wide store and falls back to
 * fixed defaults. definitionOf maps each setting to its value name and default. readMachineSetting
 * opens a fresh store read-only on each call, and machineSetting and machineSettingPort lay the
 * defaults over what it finds.
 */
#include "config/MachineSettings.h"

#include "config/ValueWriter.h"

namespace {

struct Definition {
    const char* name;
    const char* defaultValue;
};

Definition definitionOf(MachineSetting setting) {
    switch (setting) {
    case MachineSetting::InstallationFolder:
        return {"path", ""};
    case MachineSetting::UpdateHost:
        return {"updateHost", "updates.horalux.example"};
    case MachineSetting::UpdatePort:
        return {"updatePort", "80"};
    case MachineSetting::VendorWebsite:
        return {"vendorWebsite", "http://www.horalux.example/"};
    case MachineSetting::UpdateSigningKeyFile:
        return {"updateSigningKeyFile", "update-signing-key.pem"};
    case MachineSetting::UserNameScramblingKey:
        return {"userNameScramblingKey", "Rw8kTq2mVx5nLp7c"};
    case MachineSetting::PasswordScramblingKey:
        return {"passwordScramblingKey", "Gd4cRq0dWi6oXd6l"};
    case MachineSetting::PublisherName:
        return {"publisherName", "Horalux"};
    }
    // Reached only by a value outside the enumeration, giving an empty name and default.
    return {"", ""};
}

} // namespace

const char* machineSettingName(MachineSetting setting) {
    return definitionOf(setting).name;
}

const char* machineSettingDefault(MachineSetting setting) {
    return definitionOf(setting).defaultValue;
}

bool readMachineSetting(MachineSetting setting, std::string& out) {
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::MachineWide);
    if (!store->openKeyReadOnly(kHoraluxKey)) {
        return false;
    }
    std::string value;
    // A stored empty string counts as unset, so machineSetting falls back to the default.
    bool found = store->readString(machineSettingName(setting), value) && !value.empty();
    store->closeKey();
    if (found) {
        out = value;
    }
    return found;
}

std::string machineSetting(MachineSetting setting) {
    std::string value = machineSettingDefault(setting);
    // value starts as the default, and readMachineSetting leaves it alone unless the store holds a
    // non-empty value.
    readMachineSetting(setting, value);
    return value;
}

namespace {

// Decimal digits only, 1 to 65535; 0 otherwise.
int portFromText(const std::string& text) {
    // More than five characters can never be a port, and the limit keeps port below 100000 so it
    // cannot overflow; "65536" passes this check and is rejected below as above 65535.
    if (text.empty() || text.size() > 5) {
        return 0;
    }
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

} // namespace

int machineSettingPort(MachineSetting setting) {
    int port = 0;
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::MachineWide);
    if (store->openKeyReadOnly(kHoraluxKey)) {
        // A hand-written "updatePort=8080" is stored as an integer, a quoted one as text.
        int number = 0;
        std::string text;
        // The integer form is tried first; an out-of-range integer gives 0 without trying the text
        // form.
        if (store->readInt(machineSettingName(setting), number)) {
            port = number >= 1 && number <= 65535 ? number : 0;
        } else if (store->readString(machineSettingName(setting), text)) {
            port = portFromText(text);
        }
        store->closeKey();
    }
    // Any failure, including a missing store or key, falls back to the default text, parsed the
    // same way.
    return port != 0 ? port : portFromText(machineSettingDefault(setting));
}
