#pragma once
// The update manifest the publisher's update host offers at "/desktop_app/manifest.xml":
//
//   <app><version>1.2.0.0</version><date>2026-12-01</date><filename>setup.run</filename>
//        <size>1234</size><description>...</description></app>
//
// "version", "date" and "size" are required; "filename" and "description" are not. Only the first
// element of each name counts, its value is its text (empty when the element is empty), and other
// elements are ignored.
#include <string>
#include <string_view>

// The installer's name on the update host when the manifest names none.
inline constexpr const char* kDefaultInstallerName = "HLDesktopSetup.exe";

struct UpdateManifest {
    std::string version;     // dotted version of the offered release
    std::string date;        // release date, free text
    std::string fileName;    // the installer under "/desktop_app/"; may be empty
    int size = 0;            // as the C library reads a decimal integer; kept, not used
    std::string description; // free text; kept, not shown
};

// Reads a manifest document. False (record untouched) when the bytes are not XML with a root
// element "app" holding the required elements, or are nested too deep to parse safely.
bool readManifest(std::string_view bytes, UpdateManifest& record);

// The installer's path on the update host: "/desktop_app/" + the manifest's file name, or the
// default name when it names none.
std::string installerPath(const UpdateManifest& record);
