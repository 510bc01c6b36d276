#pragma once
// The whole run of the program: start-up, the wizard, the action its final
// state asks for, and the restart the user chose.
//
// The result is the exit status: kExitSuccess when the run ended where the
// user chose; kExitFailure when it ended on an error panel, with rights
// refused, or with an alert that stopped it (an unreadable Installer.ini, a
// wizard window that could not be opened), whose text then also goes to the
// log and to standard error. A run that relaunched itself ends with the
// status of the process it started, which it waits for once its own window
// is gone.

enum : int { kExitSuccess = 0, kExitFailure = 1 };

int runInstaller(int argc, const char* const* argv);

// The status this process ends with when nothing stops it: kExitFailure
// once the installation or removal has failed.
int exitStatusOfRun();
