#pragma once
// The configuration stores in the Windows registry: the per-user store is
// HKEY_CURRENT_USER\Software\<key>, the machine-wide one HKEY_LOCAL_MACHINE\Software\<key> (64-bit
// view), which the setup program writes and the program only reads. Strings are REG_SZ, integers
// REG_DWORD; a read of the other kind fails, as in the file store.
#include "config/ValueWriter.h"
#include "platform/windows/Registry.h"

#include <string>

class WindowsValueWriter : public ValueWriter {
public:
    explicit WindowsValueWriter(ValueStore store);

    bool createKey(const std::string& name) override;
    bool deleteKey(const std::string& name) override;
    bool openKey(const std::string& name) override;
    bool openKeyReadOnly(const std::string& name) override;
    bool openOrCreateKey(const std::string& name) override;
    bool closeKey() override;
    bool readString(const std::string& valueName, std::string& out) override;
    bool readInt(const std::string& valueName, int& out) override;
    bool writeString(const std::string& valueName, const std::string& text) override;
    bool writeInt(const std::string& valueName, int value) override;
    bool deleteValue(const std::string& valueName) override;

    // The registry path of a key name: "Software\" and the name.
    static std::string registryPath(const std::string& name);

private:
    bool openWith(const std::string& name, RegistryAccess access);

    ValueStore store_;
    RegistryKey key_;
};
