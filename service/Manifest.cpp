/*
 * Turns the update host's manifest bytes into an UpdateManifest and derives from it the request
 * path of the installer to download. readManifest checks the root and the required elements before
 * it reads any value. installerPath percent-encodes the file name byte by byte.
 */
#include "service/Manifest.h"

#include "service/Serializer.h"
#include "service/XmlReading.h"

#include <tinyxml.h>

#include <cstring>

bool readManifest(std::string_view bytes, UpdateManifest& record) {
    TiXmlDocument document;
    if (!parseXml(bytes, document)) {
        return false;
    }
    const TiXmlElement* app = document.RootElement();
    if (!app || std::strcmp(app->Value(), "app") != 0) {
        return false;
    }
    const TiXmlElement* version = app->FirstChildElement("version");
    const TiXmlElement* date = app->FirstChildElement("date");
    const TiXmlElement* size = app->FirstChildElement("size");
    if (!version || !date || !size) {
        return false;
    }
    UpdateManifest read;
    using Models::elementText;
    using Models::textToNumber;
    read.version = elementText(version);
    read.date = elementText(date);
    // Only the leading digits count: "1234" gives 1234, "12kb" gives 12 and an empty element gives
    // 0.
    read.size = textToNumber(elementText(size));
    // An absent optional element reaches elementText as null and gives an empty text.
    read.fileName = elementText(app->FirstChildElement("filename"));
    read.description = elementText(app->FirstChildElement("description"));
    record = std::move(read);
    return true;
}

std::string installerPath(const UpdateManifest& record) {
    const std::string& name =
        record.fileName.empty() ? std::string(kDefaultInstallerName) : record.fileName;
    // Blanks, control bytes and bytes beyond ASCII cannot stand on a request line as they are: a
    // line break in a hostile manifest would otherwise add headers to the request.
    static const char kHex[] = "0123456789ABCDEF";
    std::string path = "/desktop_app/";
    for (unsigned char c : name) {
        // Each such byte becomes "%" and two upper-case hex digits: a blank gives "%20", a line
        // feed "%0A" and byte 0xC3 "%C3".
        if (c <= 0x20 || c >= 0x7f) {
            path += '%';
            path += kHex[c >> 4];
            path += kHex[c & 0x0f];
        } else {
            path += static_cast<char>(c);
        }
    }
    return path;
}
