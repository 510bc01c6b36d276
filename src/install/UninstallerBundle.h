#pragma once
// The uninstaller: a bundle built inside the program folder from the running
// installer's own bundle, whose configuration makes it start at the removal
// confirmation.

// Builds the bundle "<UNINSTALL>.app" in the folder (dstVRefNum, dstDirID)
// from the installer's Contents folder (srcVRefNum, srcDirID). True on
// failure, with failed and errorText set and an error line written; what
// was built up to the failure stays. A bundle of that name already there
// (the payload brought one along) is left as it is and builds nothing: an
// error line, but no failure of the installation.
bool installUninstaller(short srcVRefNum, long srcDirID, short dstVRefNum, long dstDirID);

// The uninstaller's name is the name of its bundle (with ".app"), of its
// executable and of its resource file (with ".rsrc"): a plain name short
// enough for each of them, and the metadata kept beside each, to be a name.
// (Its process is known by the first 31 bytes, as the Process Manager cuts
// every process name.)
bool isUninstallerName(const char* name);
// For any other name this sets failed and errorText, writes an error line
// and returns true.
bool checkUninstallerName(const char* name);
