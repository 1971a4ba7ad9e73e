#include "config/WindowsValueWriter.h"

namespace {

RegistryRoot rootOf(ValueStore store) {
    return store == ValueStore::PerUser ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine;
}

} // namespace

WindowsValueWriter::WindowsValueWriter(ValueStore store) : store_(store) {}

std::string WindowsValueWriter::registryPath(const std::string& name) {
    return "Software\\" + name;
}

bool WindowsValueWriter::createKey(const std::string& name) {
    key_.close();
    // The machine-wide store is the setup program's: the program never writes it.
    return store_ == ValueStore::PerUser && key_.create(rootOf(store_), registryPath(name));
}

bool WindowsValueWriter::deleteKey(const std::string& name) {
    if (isOpen_ && keyName_ == name) {
        closeKey();
    }
    key_.close();
    return store_ == ValueStore::PerUser &&
           RegistryKey::deleteKey(rootOf(store_), registryPath(name));
}

bool WindowsValueWriter::openWith(const std::string& name, RegistryAccess access) {
    if (store_ == ValueStore::MachineWide) {
        access = RegistryAccess::Read;
    }
    if (!key_.open(rootOf(store_), registryPath(name), access)) {
        return false;
    }
    isOpen_ = true;
    keyName_ = name;
    return true;
}

bool WindowsValueWriter::openKey(const std::string& name) {
    return openWith(name, RegistryAccess::All);
}

bool WindowsValueWriter::openKeyReadOnly(const std::string& name) {
    return openWith(name, RegistryAccess::Read);
}

bool WindowsValueWriter::openOrCreateKey(const std::string& name) {
    if (openKey(name)) {
        return true;
    }
    return createKey(name) && openKey(name);
}

bool WindowsValueWriter::closeKey() {
    if (isOpen_) {
        isOpen_ = false;
        keyName_.clear();
        key_.close();
    }
    return true;
}

bool WindowsValueWriter::readString(const std::string& valueName, std::string& out) {
    return isOpen_ && key_.readString(valueName, out);
}

bool WindowsValueWriter::readInt(const std::string& valueName, int& out) {
    std::uint32_t value = 0;
    if (!isOpen_ || !key_.readNumber(valueName, value)) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool WindowsValueWriter::writeString(const std::string& valueName, const std::string& text) {
    return isOpen_ && key_.writeString(valueName, text);
}

bool WindowsValueWriter::writeInt(const std::string& valueName, int value) {
    return isOpen_ && key_.writeNumber(valueName, static_cast<std::uint32_t>(value));
}

bool WindowsValueWriter::deleteValue(const std::string& valueName) {
    return isOpen_ && key_.deleteValue(valueName);
}

std::string valueStoreLocation(ValueStore store) {
    return std::string(store == ValueStore::PerUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE") +
           "\\Software\\" + kHoraluxKey;
}

std::unique_ptr<ValueWriter> openValueStore(ValueStore store) {
    return std::make_unique<WindowsValueWriter>(store);
}
