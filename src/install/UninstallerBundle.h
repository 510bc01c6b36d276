#pragma once
// The uninstaller: a bundle built inside the program folder from the running
// installer's own bundle, whose configuration makes it start at the removal
// confirmation.

// Builds the bundle "<UNINSTALL>.app" in the folder (dstVRefNum, dstDirID)
// from the installer's Contents folder (srcVRefNum, srcDirID). True on
// failure, with failed and errorText set and an error line written; what
// was built up to the failure stays.
bool installUninstaller(short srcVRefNum, long srcDirID, short dstVRefNum, long dstDirID);

// The uninstaller's name is the name of its bundle (with ".app"), of its
// executable and of its process: a plain name of at most 31 bytes.
bool isUninstallerName(const char* name);
// For any other name this sets failed and errorText, writes an error line
// and returns true.
bool checkUninstallerName(const char* name);
