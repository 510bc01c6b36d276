/*
 * Builds the property list as fixed text, one key line and one string line per entry, with each
 * value escaped for XML.
 */
#include "builder/InfoPlist.h"

namespace {

// Only &, < and > are replaced; quotes need no escaping in element text.
std::string escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string entry(const char* key, const std::string& value)
{
    return std::string("    <key>") + key + "</key>\n    <string>" + escaped(value) + "</string>\n";
}

} // namespace

std::string infoPlist(const std::string& bundleName)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n" +
           entry("CFBundleExecutable", "Installer") + entry("CFBundleName", bundleName) +
           entry("CFBundleIconFile", "Uninstall.icns") + entry("CFBundlePackageType", "APPL") +
           entry("CFBundleShortVersionString", DSL_VERSION) +
           "</dict>\n"
           "</plist>\n";
}
