// One operation on the desktop's keyring in a process of its own (GIO keeps a process's session
// bus for its life, and each test starts a bus of its own). Prints one line:
//   available                   -> "yes" | "no"
//   lookup SERVER USER          -> "Ok PASSWORD" | result name
//   store SERVER USER PASSWORD  -> result name
//   remove SERVER USER          -> result name
//   start                       -> the settings phase on the per-user store with the keyring:
//                                  "password=PASSWORD"
//   keep SERVER USER PASSWORD   -> keepPassword on the per-user store: result number
#include "app/SettingsPhase.h"
#include "config/FileValueWriter.h"
#include "config/PasswordKeeping.h"
#include "config/ValueTable.h"
#include "platform/DesktopSecretStore.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const std::string op = argv[1];
    auto arg = [&](int i) { return std::string(i < argc ? argv[i] : ""); };
    DesktopSecretStore keyring;
    if (op == "available") {
        std::printf("%s\n", keyring.available() ? "yes" : "no");
    } else if (op == "lookup") {
        std::string password;
        const SecretResult result = keyring.lookup(arg(2), arg(3), password);
        if (result == SecretResult::Ok) {
            std::printf("Ok %s\n", password.c_str());
        } else {
            std::printf("%s\n", secretResultName(result));
        }
    } else if (op == "store") {
        std::printf("%s\n", secretResultName(keyring.store(arg(2), arg(3), arg(4))));
    } else if (op == "remove") {
        std::printf("%s\n", secretResultName(keyring.remove(arg(2), arg(3))));
    } else if (op == "start") {
        FileValueWriter store(ValueStore::PerUser);
        ValueTable table;
        StartupSettings settings = runSettingsPhase(store, {}, table, &keyring);
        std::printf("password=%s\n", settings.password.c_str());
    } else if (op == "keep") {
        FileValueWriter store(ValueStore::PerUser);
        if (!store.openOrCreateKey(kHoraluxKey)) {
            return 3;
        }
        std::printf("%d\n",
                    static_cast<int>(keepPassword(store, &keyring, arg(2), arg(3), arg(4))));
        store.closeKey();
    } else {
        return 2;
    }
    return 0;
}
