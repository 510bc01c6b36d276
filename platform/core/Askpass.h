#pragma once
// sudo's askpass helper: a program that sudo starts with the prompt as its
// only argument, which shows a password dialog and prints what was typed.
// A program with the Qt backend serves as its own helper: started by sudo
// with the marker variable set, it shows the dialog instead of running.

namespace platform {

class Askpass {
public:
    static constexpr const char* markerVariable = "MACPLATFORM_ASKPASS";

    // Whether this program has a password dialog to serve as the helper.
    static bool available();
    static void makeAvailable();
    // Whether this process was started by sudo to ask for a password.
    static bool startedAsHelper(int argc);
};

} // namespace platform
