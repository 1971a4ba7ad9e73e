#pragma once
// The persistent configuration store: keys (named groups) holding values that are either strings
// or 32-bit integers. Every operation reports failure only through its result, and a failed read
// leaves its output untouched, so callers preset their defaults and read over them.
#include <memory>
#include <string>

// The two stores of the program: the user's own settings, and the installation's settings.
enum class ValueStore { PerUser, MachineWide };

// The key every part of the program uses in both stores.
inline constexpr const char* kHoraluxKey = "Horalux";

class ValueWriter {
public:
    ValueWriter() = default;
    // Virtual, so that a writer can be deleted through this interface. It does not close a key;
    // callers call closeKey first.
    virtual ~ValueWriter() = default;
    ValueWriter(const ValueWriter&) = delete;
    ValueWriter& operator=(const ValueWriter&) = delete;

    // Creates the key, or opens it if it exists, with write access, and holds it without marking
    // it open (the open flag and key name stay as they were).
    virtual bool createKey(const std::string& name) = 0;
    // Deletes the key (closing it first when it is the open one); no key is held afterwards.
    virtual bool deleteKey(const std::string& name) = 0;
    // Opens an existing key for reading and writing.
    virtual bool openKey(const std::string& name) = 0;
    // Opens an existing key for reading only; writes through it fail.
    virtual bool openKeyReadOnly(const std::string& name) = 0;
    // openKey, and when that fails createKey and openKey again.
    virtual bool openOrCreateKey(const std::string& name) = 0;
    // Forgets the open key. Always true, also when nothing is open.
    virtual bool closeKey() = 0;
    // The value as text, up to its first NUL. Fails for a missing value and for an integer value.
    virtual bool readString(const std::string& valueName, std::string& out) = 0;
    // Fails unless the value exists and is an integer.
    virtual bool readInt(const std::string& valueName, int& out) = 0;
    // Stores the text up to its first NUL as a string value.
    virtual bool writeString(const std::string& valueName, const std::string& text) = 0;
    virtual bool writeInt(const std::string& valueName, int value) = 0;
    // Fails when the value does not exist.
    virtual bool deleteValue(const std::string& valueName) = 0;

    // Why the store could not be used, in words the user can be shown; empty when there is
    // nothing to say beyond the failure itself.
    virtual std::string problem() const { return {}; }

    bool isOpen() const { return isOpen_; }
    const std::string& keyName() const { return keyName_; }

protected:
    bool isOpen_ = false;
    std::string keyName_;
};

// A writer of the system's own form of the store: the settings files on Linux
// (config/FileValueWriter.h), the registry on Windows (WindowsValueWriter, in
// config/WindowsValueWriter.cpp).
std::unique_ptr<ValueWriter> openValueStore(ValueStore store);
// Where that store keeps the program's key, as a message to the user names it: the settings
// file's path on Linux, "HKEY_CURRENT_USER\Software\Horalux" (or the machine's) on Windows.
std::string valueStorePlace(ValueStore store);
