#pragma once
// A key of the Windows registry, in the program's own terms: UTF-8 names and texts, strings and
// 32-bit numbers, always the 64-bit view. Reading a value of the other kind fails.
#include <cstdint>
#include <string>

enum class RegistryRoot : int { CurrentUser = 0, LocalMachine = 1 };
enum class RegistryAccess : int { Read = 0, Write = 1, All = 2 };

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens the existing key `path` (for example "Software\\Horalux") below the root, closing
    // the one held before.
    bool open(RegistryRoot root, const std::string& path, RegistryAccess access);
    // Creates the key (non-volatile), or opens it when it exists, with write access.
    bool create(RegistryRoot root, const std::string& path);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    // A REG_SZ value, cut at its first NUL. Fails for a missing value and any other kind.
    bool readString(const std::string& name, std::string& out) const;
    // A REG_DWORD value. Fails for a missing value and any other kind.
    bool readNumber(const std::string& name, std::uint32_t& out) const;
    // Stores the text up to its first NUL as REG_SZ.
    bool writeString(const std::string& name, const std::string& text);
    bool writeNumber(const std::string& name, std::uint32_t value);
    bool deleteValue(const std::string& name);

    // Deletes a key without subkeys.
    static bool deleteKey(RegistryRoot root, const std::string& path);

private:
    void* handle_ = nullptr; // the HKEY held
};
