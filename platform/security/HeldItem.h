#pragma once
// The item a privileged tool acts on, held open from the moment it is checked
// until the tool has it, so that nothing put at its path afterwards is
// reached. It is reached one name at a time without following a symbolic
// link anywhere on the way, from the volume's root folder held open for an
// item of the volume, else from "/", and it must be a real folder, or a file
// with one link, owned by the user this program runs as, by the
// administrator, or by the user who gave it the right through sudo or pkexec:
// anything else may be another user's doing.

#include <string>

namespace platform {

class HeldItem {
public:
    // Opens the item at an absolute host path; isHeld() tells whether it
    // passed, refusal() why not.
    explicit HeldItem(const std::string& path);
    ~HeldItem();
    HeldItem(const HeldItem&) = delete;
    HeldItem& operator=(const HeldItem&) = delete;

    bool isHeld() const { return handle >= 0; }
    bool isFolder() const { return folder; }
    // An O_PATH descriptor of the item, owned by this object.
    int descriptor() const { return handle; }
    const std::string& refusal() const { return reason; }

private:
    // Opens the item into handle; the refusal, or "" when it passed.
    std::string open(const std::string& path);

    int handle = -1;
    bool folder = false;
    std::string reason;
};

} // namespace platform
