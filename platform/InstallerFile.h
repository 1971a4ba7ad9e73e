#pragma once
// The downloaded installer on disk, kept out of other users' reach: it lives in a fresh folder of
// the temporary folder that only this user may enter (Linux: made by mkdtemp, mode 0700; Windows:
// a new folder in the user's own temporary folder), is created as a new file that never follows
// or replaces an existing entry, is read back for the signature check through a handle that is
// checked to be that very file (and on Windows keeps anyone from changing it), and the file started
// is the one that was checked. Unless kept, the file and its folder are removed when the object
// goes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class InstallerFile {
public:
    // The local name of the installer, whatever the update host calls it.
    static constexpr const char* kLocalName = "HLDesktopSetup.exe";

    InstallerFile() = default;
    ~InstallerFile();
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;

    // Makes the private folder below `temporaryFolder`. False when it cannot be made, or is not
    // a folder of this user's with mode 0700 afterwards.
    bool createFolder(const std::string& temporaryFolder);
    // Writes `bytes` as the new file `name` in the folder (default kLocalName), mode 0700 while
    // written, then read-only. False when the name exists (of any kind, links included) or
    // writing fails.
    bool save(std::string_view bytes, const std::string& name = kLocalName);
    // The saved file's bytes, read through the descriptor save() kept (reopened read-only from
    // the written one, never by its name), when it is a regular file of this user's with one link
    // that its path still names.
    bool readBack(std::string& bytes, std::size_t maxBytes);
    // Starts the file read back as a child process in a session of its own, with the argument
    // vector {path} and the program's environment, after checking that its path still names the
    // file read back. The kept descriptor holds that file, so its identity cannot pass to another
    // file meanwhile. Nothing else is ever started.
    bool start();
    // Leaves the file and its folder in place (the installer that runs still needs them).
    void keep() { kept_ = true; }

    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }
    // The started child's process id, or -1.
    long childPid() const { return child_; }

private:
    void remove();
    // The kept handle is a regular file of this user's, with one link, named by path_.
    bool stillNamed() const;
    // The kept handle's file size, and a read at an offset of it: bytes read, 0 at the end, -1.
    bool heldSize(std::uint64_t& size) const;
    long readHeldAt(char* into, std::size_t room, std::uint64_t offset) const;

    std::string folder_;
    std::string path_;
    bool saved_ = false;
    bool readBack_ = false;
    // The system's descriptor or handle of the saved file, read-only (-1 is invalid on both).
    std::intptr_t readHandle_ = -1;
    long child_ = -1;
    bool kept_ = false;
};
