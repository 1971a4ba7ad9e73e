/*
 * Keeps a key-and-value store in one settings file, behind the ValueWriter interface. Reads load
 * and parse the whole file afresh; changes take a lock file in the store's folder, reload, edit
 * the held key in memory and replace the file atomically through change(). Before a read or a
 * lock, checkOwnership checks the folder and then the file, recording the refusal that problem()
 * turns into a message. access_ and heldKey_ track the held key, isOpen_ and keyName_ whether it
 * is open; a write needs both an open key and Write access.
 */
#include "config/FileValueWriter.h"

#include "config/StoreFile.h"
#include "platform/Files.h"
#include "platform/XdgFolders.h"

#include <ostream>

namespace {

const char kStoreFile[] = "/Horalux/settings.ini";

// The store holds credentials: only the user may read the per-user file. The machine-wide file
// is the installation's and must be readable by every user.
FileAccess accessOf(ValueStore store) {
    return store == ValueStore::PerUser ? FileAccess::OwnerOnly : FileAccess::EveryoneReads;
}

bool fileExists(const std::string& path) {
    // Any answer but Missing, even an untrusted one, counts as existing; root may own the path
    // since this only probes the installation folders.
    return trustOfPath(path, true) != PathTrust::Missing;
}

std::string cutAtNul(const std::string& text) {
    // find gives npos when there is no NUL, and substr then keeps the whole text.
    return text.substr(0, text.find('\0'));
}

// Missing is fine (it is made with the right owner and mode); otherwise it must be the user's own
// (or, for the installation's store, root's) and writable by nobody else.
StoreRefusal trustOf(const std::string& path, bool rootMayOwn, StoreRefusal otherUser,
                     StoreRefusal writable) {
    switch (trustOfPath(path, rootMayOwn)) {
    case PathTrust::Missing:
    case PathTrust::Trusted:
        return StoreRefusal::None;
    case PathTrust::OtherOwner:
        return otherUser;
    case PathTrust::WritableByOthers:
        return writable;
    }
    // Reached only by a value outside the enumeration.
    return StoreRefusal::None;
}

} // namespace

// Each refusal names whether the per-user or installation folder or file, or the lock file, was at
// fault; the trailing return covers values outside the enumeration.
std::string storeRefusalMessage(StoreRefusal refusal, const std::string& path) {
    switch (refusal) {
    case StoreRefusal::None:
        return {};
    case StoreRefusal::FolderOfAnotherUser:
        return "The settings folder " + path + " belongs to another user, so it is not used.";
    case StoreRefusal::FolderWritableByOthers:
        return "The settings folder " + path +
               " may be changed by other users, so it is not used. Make it writable by you only "
               "(chmod go-w).";
    case StoreRefusal::FileOfAnotherUser:
        return "The settings file " + path + " belongs to another user, so it is not used.";
    case StoreRefusal::FileWritableByOthers:
        return "The settings file " + path +
               " may be changed by other users, so it is not used. Make it writable by you only "
               "(chmod go-w).";
    case StoreRefusal::LockFileIsALink:
        return "The settings lock file " + path + " is a link, so the settings are not changed.";
    case StoreRefusal::LockUnavailable:
        return "The settings lock file " + path +
               " cannot be used, so the settings are not changed.";
    case StoreRefusal::InstallationFolderOfAnotherUser:
        return "The installation settings folder " + path +
               " belongs neither to root nor to you, so it is not used.";
    case StoreRefusal::InstallationFolderWritableByOthers:
        return "The installation settings folder " + path +
               " may be changed by other users, so it is not used. Only its owner may write it "
               "(chmod go-w).";
    case StoreRefusal::InstallationFileOfAnotherUser:
        return "The installation settings file " + path +
               " belongs neither to root nor to you, so it is not used.";
    case StoreRefusal::InstallationFileWritableByOthers:
        return "The installation settings file " + path +
               " may be changed by other users, so it is not used. Only its owner may write it "
               "(chmod go-w).";
    }
    return {};
}

std::string FileValueWriter::problem() const {
    // Empty when the last checked operation found nothing to refuse, since checkOwnership clears
    // the recorded refusal first.
    return storeRefusalMessage(refusal_, refusedPath_);
}

StoreRefusal FileValueWriter::checkOwnership() const {
    refusal_ = StoreRefusal::None;
    refusedPath_.clear();
    if (filePath_.empty()) {
        return StoreRefusal::None;
    }
    // The per-user store may belong only to the user; the installation's may also belong to root,
    // through the rootMayOwn argument.
    const bool perUser = store_ == ValueStore::PerUser;
    const std::string folder = parentFolder(filePath_);
    StoreRefusal found = perUser
                             ? trustOf(folder, false, StoreRefusal::FolderOfAnotherUser,
                                       StoreRefusal::FolderWritableByOthers)
                             : trustOf(folder, true, StoreRefusal::InstallationFolderOfAnotherUser,
                                       StoreRefusal::InstallationFolderWritableByOthers);
    std::string path = folder;
    // The file is checked only when its folder passes, and path follows whichever failed: a
    // trusted folder with a group-writable per-user file gives FileWritableByOthers and the file's
    // path.
    if (found == StoreRefusal::None) {
        found = perUser ? trustOf(filePath_, false, StoreRefusal::FileOfAnotherUser,
                                  StoreRefusal::FileWritableByOthers)
                        : trustOf(filePath_, true, StoreRefusal::InstallationFileOfAnotherUser,
                                  StoreRefusal::InstallationFileWritableByOthers);
        path = filePath_;
    }
    if (found != StoreRefusal::None) {
        refusal_ = found;
        refusedPath_ = path;
    }
    return found;
}

std::string FileValueWriter::defaultFilePath(ValueStore store) {
    if (store == ValueStore::PerUser) {
        std::string base = xdgConfigHome();
        // No configuration home gives an empty path, which makes load and lockForChange refuse.
        return base.empty() ? std::string() : base + kStoreFile;
    }
    std::vector<std::string> dirs = xdgConfigDirs();
    // The first folder of the list that already holds the file wins, so an earlier folder shadows
    // a later one.
    for (const std::string& dir : dirs) {
        if (fileExists(dir + kStoreFile)) {
            return dir + kStoreFile;
        }
    }
    // None holds it yet: an installation creates it in the first folder.
    return dirs.front() + kStoreFile;
}

FileValueWriter::FileValueWriter(ValueStore store)
    : FileValueWriter(store, defaultFilePath(store)) {}

FileValueWriter::FileValueWriter(ValueStore store, std::string filePath)
    : store_(store), filePath_(std::move(filePath)) {}

std::unique_ptr<FileLock> FileValueWriter::lockForChange() const {
    // Another process may change the store between our read and our write; the lock makes
    // read-change-write one step, as setting a single registry value is. Without a lock (a folder
    // we may not write) the write that follows fails anyway.
    std::string folder = parentFolder(filePath_);
    // Ownership is checked before makeFolders and again after, so a folder that makeFolders found
    // or made is itself checked before the lock file goes into it.
    if (filePath_.empty() || checkOwnership() != StoreRefusal::None ||
        !makeFolders(folder, accessOf(store_)) || checkOwnership() != StoreRefusal::None) {
        return nullptr;
    }
    const std::string lockPath = folder + "/.settings.lock";
    auto lock = std::make_unique<FileLock>(lockPath, accessOf(store_));
    if (lock->locked()) {
        return lock;
    }
    // A lock file that is a symbolic link is reported apart from one that merely cannot be opened
    // or locked; both give null, so no change is written.
    refusal_ = lock->isLink() ? StoreRefusal::LockFileIsALink : StoreRefusal::LockUnavailable;
    refusedPath_ = lockPath;
    return nullptr;
}

bool FileValueWriter::load(StoreDocument& document) const {
    if (filePath_.empty() || checkOwnership() != StoreRefusal::None) {
        return false;
    }
    std::string bytes;
    switch (readWholeFile(filePath_, bytes)) {
    case FileReadResult::Ok:
        // Only the parsed document is kept; anything else parseStoreFile returns is dropped.
        document = parseStoreFile(bytes).document;
        return true;
    case FileReadResult::Missing:
        // A missing file is an empty store, so the first change creates it.
        document = StoreDocument{};
        return true;
    case FileReadResult::Failed:
        break;
    }
    // Never treat an unreadable store as empty: a following write would wipe it.
    return false;
}

bool FileValueWriter::save(const StoreDocument& document) const {
    // Folders first, then the whole printed document replaces the file atomically, both with the
    // store's access mode from accessOf.
    return makeFolders(parentFolder(filePath_), accessOf(store_)) &&
           replaceFileAtomically(filePath_, printStoreFile(document), accessOf(store_));
}

template <typename Change> bool FileValueWriter::change(Change&& applyChange) {
    // Refused unless a key is open for writing.
    if (!isOpen_ || access_ != Access::Write) {
        return false;
    }
    // Without the lock a concurrent writer could lose this change, or this one its change,
    // while both are told they succeeded: no lock, no write.
    auto lock = lockForChange();
    StoreDocument document;
    if (!lock || !load(document)) {
        return false;
    }
    StoreKey* key = document.find(heldKey_);
    // A key deleted behind our back stays deleted, as a registry key handle would.
    if (key == nullptr || !applyChange(*key)) {
        return false;
    }
    return save(document);
}

bool FileValueWriter::createKey(const std::string& name) {
    // The held key is dropped first, so a failed create leaves nothing held.
    access_ = Access::None;
    heldKey_.clear();
    auto lock = lockForChange();
    StoreDocument document;
    if (!lock || !load(document)) {
        return false;
    }
    // An existing key is not rewritten, so creating it twice succeeds without touching the file.
    if (document.find(name) == nullptr) {
        document.findOrAdd(name);
        if (!save(document)) {
            return false;
        }
    }
    // isOpen_ is left as it was, so writing still needs openKey; openOrCreateKey calls it next.
    access_ = Access::Write;
    heldKey_ = name;
    return true;
}

bool FileValueWriter::deleteKey(const std::string& name) {
    // The open key is closed before it is deleted, even when the deletion then fails.
    if (isOpen_ && keyName_ == name) {
        closeKey();
    }
    auto lock = lockForChange();
    StoreDocument document;
    // Deleting a key the file does not hold fails through remove, without a write.
    if (!lock || !load(document) || !document.remove(name) || !save(document)) {
        return false;
    }
    access_ = Access::None;
    heldKey_.clear();
    return true;
}

bool FileValueWriter::openWith(const std::string& name, Access access) {
    access_ = Access::None;
    heldKey_.clear();
    StoreDocument document;
    // The key must exist in the file as it is now; a refused or unreadable store opens nothing.
    if (!load(document) || document.find(name) == nullptr) {
        return false;
    }
    access_ = access;
    heldKey_ = name;
    isOpen_ = true;
    keyName_ = name;
    return true;
}

bool FileValueWriter::openKey(const std::string& name) {
    return openWith(name, Access::Write);
}

bool FileValueWriter::openKeyReadOnly(const std::string& name) {
    return openWith(name, Access::Read);
}

bool FileValueWriter::openOrCreateKey(const std::string& name) {
    if (openKey(name)) {
        return true;
    }
    // Open again whatever createKey says: another process may have made the key meanwhile.
    createKey(name);
    return openKey(name);
}

bool FileValueWriter::closeKey() {
    if (!isOpen_) {
        // Closing with nothing open succeeds, so closeKey may be called twice.
        return true;
    }
    isOpen_ = false;
    keyName_.clear();
    access_ = Access::None;
    heldKey_.clear();
    return true;
}

const StoreValue* FileValueWriter::findValue(const std::string& valueName,
                                             StoreDocument& document) const {
    // The caller owns document because the returned pointer points into it; the pointer is valid
    // only while that document lives.
    if (!isOpen_ || access_ == Access::None || !load(document)) {
        return nullptr;
    }
    const StoreKey* key = document.find(heldKey_);
    return key ? key->find(valueName) : nullptr;
}

bool FileValueWriter::readString(const std::string& valueName, std::string& out) {
    StoreDocument document;
    const StoreValue* value = findValue(valueName, document);
    // A value of the wrong kind reads as missing, so an integer is not returned as text.
    if (value == nullptr || value->kind != StoreValue::Kind::String) {
        return false;
    }
    // Text is cut at its first NUL here and in writeString alike.
    out = cutAtNul(value->text);
    return true;
}

bool FileValueWriter::readInt(const std::string& valueName, int& out) {
    StoreDocument document;
    const StoreValue* value = findValue(valueName, document);
    if (value == nullptr || value->kind != StoreValue::Kind::Integer) {
        return false;
    }
    out = value->number;
    return true;
}

bool FileValueWriter::writeString(const std::string& valueName, const std::string& text) {
    return change([&](StoreKey& key) {
        // Overwriting changes the kind as well: a former integer becomes text, and its number is
        // reset to 0.
        StoreValue& value = key.findOrAdd(valueName);
        value.kind = StoreValue::Kind::String;
        value.text = cutAtNul(text);
        value.number = 0;
        return true;
    });
}

bool FileValueWriter::writeInt(const std::string& valueName, int number) {
    return change([&](StoreKey& key) {
        StoreValue& value = key.findOrAdd(valueName);
        value.kind = StoreValue::Kind::Integer;
        value.text.clear();
        value.number = number;
        return true;
    });
}

bool FileValueWriter::deleteValue(const std::string& valueName) {
    // remove reports whether the value was there, so deleting an absent value returns false.
    return change([&](StoreKey& key) { return key.remove(valueName); });
}

const char* storeRefusalName(StoreRefusal value) {
    switch (value) {
    case StoreRefusal::None:
        return "None";
    case StoreRefusal::FolderOfAnotherUser:
        return "FolderOfAnotherUser";
    case StoreRefusal::FolderWritableByOthers:
        return "FolderWritableByOthers";
    case StoreRefusal::FileOfAnotherUser:
        return "FileOfAnotherUser";
    case StoreRefusal::FileWritableByOthers:
        return "FileWritableByOthers";
    case StoreRefusal::LockFileIsALink:
        return "LockFileIsALink";
    case StoreRefusal::LockUnavailable:
        return "LockUnavailable";
    case StoreRefusal::InstallationFolderOfAnotherUser:
        return "InstallationFolderOfAnotherUser";
    case StoreRefusal::InstallationFolderWritableByOthers:
        return "InstallationFolderWritableByOthers";
    case StoreRefusal::InstallationFileOfAnotherUser:
        return "InstallationFileOfAnotherUser";
    case StoreRefusal::InstallationFileWritableByOthers:
        return "InstallationFileWritableByOthers";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// Prints name and number, e.g. "LockUnavailable (6)".
void PrintTo(StoreRefusal value, std::ostream* out) {
    *out << storeRefusalName(value) << " (" << static_cast<int>(value) << ")";
}

std::unique_ptr<ValueWriter> openValueStore(ValueStore store) {
    // Every store is file-backed here; the writer takes its path from the environment when it is
    // made.
    return std::make_unique<FileValueWriter>(store);
}

std::string valueStorePlace(ValueStore store) {
    // The path a writer made now would use, recomputed from the environment on each call.
    return FileValueWriter::defaultFilePath(store);
}
