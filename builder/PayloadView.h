#pragma once
// The payload folders of a source folder (OSX and OS9, and what lies in
// them), as far as the checks look at them. Paths are relative to the source
// folder and use "/".

#include <string>
#include <vector>

class PayloadView {
public:
    virtual ~PayloadView() = default;
    virtual bool isFolder(const std::string& path) const = 0;
    // The names of the items directly inside the folder, hidden ones left out.
    virtual std::vector<std::string> itemsIn(const std::string& path) const = 0;
};
