#pragma once
// A new folder that a folder copy makes is built whole under a private
// (partial, see PartialItems) name beside where it goes, and moved under its
// name with one renameat2(RENAME_NOREPLACE) once the copy has finished it: a
// process killed meanwhile leaves nothing of it under a final name, only the
// private folder, which the next copy into that folder sweeps. Only the
// outermost new folder gets a private name; the folders and files inside it
// are made straight under their own, since no one sees them before it. A
// copy into a folder that exists (a merge) still puts its files there one by
// one, each new subfolder built whole.
//
// The copy is known by its calls: it names its source folder (GetDirName)
// right before it creates its copy-name folder, and reads each subfolder by
// index right before it creates the subfolder's copy, with no other lookup in
// between; it finishes a folder by copying the source folder's attributes to
// it (CopyFileMgrAttributes). A read by index of the build or of the folder
// it goes into is a look from outside (a copy into its own source folder
// then goes item by item, as it always did).
//
// The private name never shows: a failure the copy meets (before its error
// callback, which may look at the folder's path, hears of it), and any look
// from outside the copy, first move the folder into place with what the copy
// has put in it, dropping what was copied ahead of the copy; the rest of that
// folder is then copied item by item, as into any existing folder. A
// directory ID given for a folder of the build names the same folder once it
// is in place.

#include <optional>
#include <set>
#include <string>

#include "core/MacTypes.h"
#include "files/host/Descriptor.h"
#include "files/host/ItemLocator.h"

namespace platform {

class FolderBuild {
public:
    static FolderBuild& shared();

    // The calls by which a folder copy shows itself: it named its source
    // folder, or a catalog read by index gave a folder of that Mac name.
    void sourceFolderNamed();
    void folderRead(const std::string& macName);

    // Whether DirCreate of that name inside the folder dirID belongs to a
    // folder copy, and is to be made by make. Asked before DirCreate looks
    // anything up.
    bool makes(SInt16 vRefNum, long parentDirID, const std::string& macName);
    // Makes the folder that DirCreate located (missing, in its parent) and
    // gives its directory ID: a new build under a private name, or a folder
    // inside the build under its own.
    OSErr make(Item& item, long* createdDirID);
    // Whether the folder lies in the build, where no one sees it yet.
    bool holds(SInt16 vRefNum, long dirID) const;
    // Whether a listing of the folder would show the build or what is in
    // it: the folder lies in the build or is the one it goes into.
    bool shows(SInt16 vRefNum, long dirID) const;
    // The copy has finished the folder: the build is moved into place when
    // it is the build's outermost folder.
    OSErr finished(SInt16 vRefNum, long dirID);
    // Moves the build, if there is one, into place with what the copy has
    // put in it; where its name has been taken meanwhile, the build is
    // removed and the error returned.
    OSErr publish();

private:
    struct Build {
        SInt16 vRefNum = 0;
        long topID = 0;
        long parentID = 0;
        std::set<long> folders; // the IDs of the folders of the build
        Descriptor parent;
        dev_t parentDevice = 0;
        ino_t parentInode = 0;
        std::string parentPath;
        std::string privateName; // disk names
        std::string finalName;
    };
    enum class Expected { nothing, copyFolder, subfolder };

    FolderBuild() = default;
    OSErr begin(Item& item);
    OSErr moveIntoPlace(const Build& build);

    std::optional<Build> build_;
    Expected expected_ = Expected::nothing;
    std::string expectedName_;
    unsigned long expectedAt_ = 0; // the count of item lookups when it was expected
};

} // namespace platform
