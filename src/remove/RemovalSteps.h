#pragma once
// The steps of the removal sequence. Each writes its trace line and removes
// what its Installer.ini key names inside its system folder. An entry is the
// name of an item directly inside that folder: one that holds ":" (a partial
// path, which could climb out of the folder), is "." or "..", or is longer
// than a name can be, is skipped with an error line and never deleted.
// What a step's way of deleting never takes stays in place without a word
// to the user (a trace line): a locked item, or a folder with items in it,
// named in a list deleted item by item; anything but a folder where a whole
// folder tree is deleted. So does an item that does not exist. An item that
// is still there for another reason (no permission, an I/O error, a file
// system mounted inside it) sets failed, with "Can't remove <name> (<error>)"
// as the error text and an error line.

// The program folder ProgramFilesDir in the applications folder, whole.
void removeAppsDir();
// RemoveDriversOsx, each a whole folder tree in the kernel extensions folder;
// RemoveDriversOs9, files or empty folders in the Extensions folder.
void removeDrivers();
// RemoveModemScriptsOsx or RemoveModemScriptsOs9 in the modem scripts folder.
void removeModemScripts();
// RemovePreferencesOs9 in the preferences folder (Mac OS 9).
void removePreferences();
// RemoveCplOs9 in the control panels folder: 'ctrl' before system 9, 'sctl'
// from system 9 on (Mac OS 9).
void removeCpls();

// How many items the removal sequence will delete as things stand: every
// item of the program folder and of the driver bundles, and each other
// listed entry once. Finds its folders quietly and deletes nothing.
long countItemsToRemove();
