#pragma once
// Copying payload folders into folders of the system, finding those folders by
// type, and listing a folder's items.

#include <vector>

#include "core/MacTypes.h"
#include "text/String.h"

// Copies the folder srcName (a name or a partial path from srcDirID, of any
// length) into the folder dstDirID: into a new folder copyName, or, with
// copyName null, straight into dstDirID beside what is there. True on
// failure, with Options.failed and Options.errorText set.
bool installDirectory(short srcVRefNum, long srcDirID, const char* srcName, short dstVRefNum, long dstDirID,
                      const char* copyName);

// The folder copy's error callback: a file named ".DS_Store" or "CVS" that
// cannot be copied is skipped with a warning (false: go on), and so is an
// item whose name the File Manager refuses because it begins with "._"; every
// other failure stops the copy (true).
Boolean dirCopyErrCallback(OSErr error, SInt16 failedOperation, SInt16 srcVRefNum, long srcDirID,
                           ConstStr255Param srcName, SInt16 dstVRefNum, long dstDirID, ConstStr255Param dstName);

// Appends the names of all items directly inside the folder name of dirID (or
// of dirID itself when name is null). A name that is missing or not a folder
// appends nothing.
void getFilenamesInDir(std::vector<String>& names, short vRefNum, long dirID, const char* name);

// The location of the system folder of folderType ('apps', 'kext', ...). True
// on failure, with Options.failed and Options.errorText set.
bool getSystemFolder(short* vRefNum, long* dirID, unsigned long folderType);
// The same without a trace of a failure: true when the folder is not there.
bool findSystemFolder(short* vRefNum, long* dirID, unsigned long folderType);

// The directory ID of the folder that path names inside dirID: a name, or a
// partial path of names (":a:b") of any length. The File Manager takes at
// most 255 bytes at once, so a longer path is followed one name at a time.
// noErr, or the error of the lookup that failed (dirNFErr where an item on
// the way is no folder).
OSErr findFolderOfPath(short vRefNum, long dirID, const char* path, long* folderID);

// The number of items at every depth inside the folder name of dirID (or
// inside dirID itself when name is null); 0 when it is missing or no folder.
long countItemsInDir(short vRefNum, long dirID, const char* name);
