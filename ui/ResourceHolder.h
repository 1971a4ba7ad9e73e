#pragma once
// The images that many windows share, loaded once.

#include <wx/bitmap.h>

// The holder of the images shared by many windows, loaded once at start-up; the program's is in
// its context (ui/ProgramContext.h). Its images stay empty (not drawn) when used before loading or
// when a file is missing.
class ResourceHolder {
public:
    ResourceHolder() = default;
    ResourceHolder(const ResourceHolder&) = delete;
    ResourceHolder& operator=(const ResourceHolder&) = delete;

    // Loads "Data/Graphics/ButtonIA.png" (relative to the working directory) the first time;
    // later calls do nothing, also after a failed first attempt.
    void load();

    bool loaded() const { return loaded_; }
    // A strip 5 pixels wide, tiled across inactive tabs.
    const wxBitmap& inactiveTabImage() const { return inactiveTabImage_; }

    virtual ~ResourceHolder() = default;

private:
    bool loaded_ = false;
    wxBitmap inactiveTabImage_;
};
