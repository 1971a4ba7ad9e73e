// The configuration stores in the Windows registry: the per-user store is
// HKEY_CURRENT_USER\Software\<key>, the machine-wide one HKEY_LOCAL_MACHINE\Software\<key> (64-bit
// view), which the setup program writes and the program only reads. Strings are REG_SZ, integers
// REG_DWORD; a read of the other kind fails, as in the file store. Reached through
// openValueStore(), the system's form of the store (config/ValueWriter.h).
#include "config/ValueWriter.h"
#include "platform/windows/Registry.h"

#include <cstdint>

namespace {

// The registry path of a key name: "Software\" and the name.
std::string registryPath(const std::string& name) {
    return "Software\\" + name;
}

class WindowsValueWriter final : public ValueWriter {
public:
    explicit WindowsValueWriter(ValueStore store)
        : store_(store), root_(store == ValueStore::PerUser ? RegistryRoot::CurrentUser
                                                            : RegistryRoot::LocalMachine) {}

    // The machine-wide store is the setup program's: the program never writes it.
    bool createKey(const std::string& name) override {
        key_.close();
        return store_ == ValueStore::PerUser && key_.create(root_, registryPath(name));
    }

    bool deleteKey(const std::string& name) override {
        if (isOpen_ && keyName_ == name) {
            closeKey();
        }
        key_.close();
        return store_ == ValueStore::PerUser && RegistryKey::deleteKey(root_, registryPath(name));
    }

    bool openKey(const std::string& name) override { return openWith(name, RegistryAccess::All); }

    bool openKeyReadOnly(const std::string& name) override {
        return openWith(name, RegistryAccess::Read);
    }

    bool openOrCreateKey(const std::string& name) override {
        return openKey(name) || (createKey(name) && openKey(name));
    }

    bool closeKey() override {
        if (isOpen_) {
            isOpen_ = false;
            keyName_.clear();
            key_.close();
        }
        return true;
    }

    bool readString(const std::string& valueName, std::string& out) override {
        return isOpen_ && key_.readString(valueName, out);
    }

    bool readInt(const std::string& valueName, int& out) override {
        std::uint32_t value = 0;
        if (!isOpen_ || !key_.readNumber(valueName, value)) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }

    bool writeString(const std::string& valueName, const std::string& text) override {
        return isOpen_ && key_.writeString(valueName, text);
    }

    bool writeInt(const std::string& valueName, int value) override {
        return isOpen_ && key_.writeNumber(valueName, static_cast<std::uint32_t>(value));
    }

    bool deleteValue(const std::string& valueName) override {
        return isOpen_ && key_.deleteValue(valueName);
    }

private:
    bool openWith(const std::string& name, RegistryAccess access) {
        if (store_ == ValueStore::MachineWide) {
            access = RegistryAccess::Read;
        }
        if (!key_.open(root_, registryPath(name), access)) {
            return false;
        }
        isOpen_ = true;
        keyName_ = name;
        return true;
    }

    ValueStore store_;
    RegistryRoot root_;
    RegistryKey key_;
};

} // namespace

std::unique_ptr<ValueWriter> openValueStore(ValueStore store) {
    return std::make_unique<WindowsValueWriter>(store);
}

std::string valueStorePlace(ValueStore store) {
    const char* root =
        store == ValueStore::PerUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\";
    return root + registryPath(kHoraluxKey);
}
