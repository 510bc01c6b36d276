#pragma once
// sudo's askpass helper: a program that sudo starts with the prompt as its
// only argument, which shows a password dialog and prints what was typed.
// A program with the Qt backend serves as its own helper: started by sudo
// with the marker variable set, it shows the dialog instead of running.
//
// While this process asks (a Prompting lives), sudo is told to prompt with
// the name of the user whose password it wants, and the helper gets the
// program's texts and caption, and a file where each helper notes the
// prompt it showed: a prompt shown before in the same asking is sudo asking
// again after a wrong password.

#include <string>
#include <vector>

namespace platform {

class Askpass {
public:
    static constexpr const char* markerVariable = "MACPLATFORM_ASKPASS";
    // sudo's prompt that names the user whose password it asks for (%p).
    static constexpr const char* userPrompt = "%p";

    // Whether this program has a password dialog to serve as the helper.
    static bool available();
    static void makeAvailable();
    // Whether this process was started by sudo to ask for a password.
    static bool startedAsHelper(int argc);

    // One asking for the right through this program's dialog.
    class Prompting {
    public:
        Prompting();
        ~Prompting();
        Prompting(const Prompting&) = delete;
        Prompting& operator=(const Prompting&) = delete;

        // The environment entries sudo needs to ask through program.
        std::vector<std::string> environment(const std::string& program) const;

    private:
        std::string asked; // the file of the prompts shown, or "" when none could be made
    };

    // In the helper: notes that the prompt is being shown, and tells whether
    // it was shown before in the same asking.
    static bool askedBefore(const std::string& prompt);
};

} // namespace platform
