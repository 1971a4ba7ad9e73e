#pragma once
// The configuration stores as files (see StoreFile.h for the format):
//   per-user:     $XDG_CONFIG_HOME/Horalux/settings.ini  (folder 0700, file 0600)
//   machine-wide: Horalux/settings.ini in the first folder of $XDG_CONFIG_DIRS that holds it
//                 (written by the installation; folder 0755, file 0644 so every user can read it)
// A key is a "[group]" of the file. Every operation reads the file afresh, and every change
// replaces the whole file atomically, so other processes and a crash never see half a store.
#include "config/ValueWriter.h"

#include <memory>
#include <string>

class FileLock;
struct StoreDocument;
struct StoreValue;

// Why the store refused to be used. Like ssh with its folder, the per-user store is not trusted
// when someone else could have changed it; and a change is never written without the lock that
// keeps concurrent writers from losing each other's values.
enum class StoreRefusal : int {
    None = 0,
    FolderOfAnotherUser = 1,    // the per-user folder belongs to another user
    FolderWritableByOthers = 2, // the per-user folder may be written by its group or others
    FileOfAnotherUser = 3,      // the per-user file belongs to another user
    FileWritableByOthers = 4,   // the per-user file may be written by its group or others
    LockFileIsALink = 5,        // the lock file is a symbolic link
    LockUnavailable = 6,        // the lock file could not be opened or locked
    // The machine-wide store names the installation and its update key: it must belong to root
    // or to the user, and no one else may change it.
    InstallationFolderOfAnotherUser = 7,
    InstallationFolderWritableByOthers = 8,
    InstallationFileOfAnotherUser = 9,
    InstallationFileWritableByOthers = 10,
};

// A sentence for the user naming the path, in English (the languages may not be loaded yet when
// start-up shows it). Empty for None.
std::string storeRefusalMessage(StoreRefusal refusal, const std::string& path);

class FileValueWriter : public ValueWriter {
public:
    // The store's file as the environment names it when the writer is made.
    explicit FileValueWriter(ValueStore store);
    // A store kept in the given file (tests, tools).
    FileValueWriter(ValueStore store, std::string filePath);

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

    std::string problem() const override;

    // Empty when the environment names no place for the store.
    const std::string& filePath() const { return filePath_; }
    // Why the last operation refused the store (None when it did not).
    StoreRefusal refusal() const { return refusal_; }

    // Where the store's file is for the current environment.
    static std::string defaultFilePath(ValueStore store);

private:
    // What the writer holds, like a registry key handle: none, a key to read, or a key to change.
    enum class Access { None, Read, Write };

    bool openWith(const std::string& name, Access access);
    // Reads and parses the file; a missing file is an empty document, an unreadable one fails.
    bool load(StoreDocument& document) const;
    bool save(const StoreDocument& document) const;
    // Held while the file is read, changed and written; null (with the refusal noted) when no
    // lock can be had or the store is not to be trusted.
    std::unique_ptr<FileLock> lockForChange() const;
    // Notes and returns why the store's folder or file may not be trusted (None when they may,
    // or do not exist yet).
    StoreRefusal checkOwnership() const;
    // The value in the held key, read afresh into document; null when there is none.
    const StoreValue* findValue(const std::string& valueName, StoreDocument& document) const;
    template <typename Change> bool change(Change&& applyChange);

    ValueStore store_;
    std::string filePath_;
    Access access_ = Access::None;
    std::string heldKey_;
    mutable StoreRefusal refusal_ = StoreRefusal::None;
    mutable std::string refusedPath_;
};
