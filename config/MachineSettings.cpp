#include "config/MachineSettings.h"

#include "config/FileValueWriter.h"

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
    case MachineSetting::VendorWebsite:
        return {"vendorWebsite", "http://www.horalux.example/"};
    case MachineSetting::UpdateSigningKeyFile:
        return {"updateSigningKeyFile", "update-signing-key.pem"};
    case MachineSetting::UserNameScramblingKey:
        return {"userNameScramblingKey", "Rw8kTq2mVx5nLp7c"};
    case MachineSetting::PasswordScramblingKey:
        return {"passwordScramblingKey", "Gd4hYs9bNf3jKz6u"};
    }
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
    FileValueWriter store(ValueStore::MachineWide);
    if (!store.openKeyReadOnly(kHoraluxKey))
        return false;
    std::string value;
    bool found = store.readString(machineSettingName(setting), value) && !value.empty();
    store.closeKey();
    if (found)
        out = value;
    return found;
}

std::string machineSetting(MachineSetting setting) {
    std::string value = machineSettingDefault(setting);
    readMachineSetting(setting, value);
    return value;
}
