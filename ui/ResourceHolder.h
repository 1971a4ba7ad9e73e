#pragma once
// The images that many windows share, loaded once.

#include <wx/bitmap.h>

// Process-wide holder of the images shared by many windows, loaded once at start-up. Its
// images stay empty (not drawn) when used before loading or when a file is missing.
class ResourceHolder {
public:
    static ResourceHolder& instance();

    // Loads "Data/Graphics/ButtonIA.png" (relative to the working directory) the first time;
    // later calls do nothing, also after a failed first attempt.
    void load();

    bool loaded() const { return loaded_; }
    // A strip 5 pixels wide, tiled across inactive tabs.
    const wxBitmap& inactiveTabImage() const { return inactiveTabImage_; }

    virtual ~ResourceHolder() = default;

private:
    ResourceHolder() = default;

    bool loaded_ = false;
    wxBitmap inactiveTabImage_;
};
