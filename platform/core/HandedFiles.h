#pragma once
// The files a person's settings name: the action script, the transcript, the
// record of actions, the screenshots folder and the display's key. A process
// opens them by their settings' paths, with the rights of whoever runs it.
// A process started with administrator rights never gets those paths: the
// process that asked for the start opens the files as the person it runs as
// and hands them over open, so the administrator's side reaches exactly what
// the person could reach, whatever is put at the paths afterwards.
//
// The broker that starts a program with the right passes the descriptors on
// and names them in MACPLATFORM_HANDED ("script=4,transcript=5"), and the
// person who asked in MACPLATFORM_PERSON (a user ID). A started process takes
// both over when it starts and removes them from its environment, so that
// nothing it starts in turn inherits them.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

class HandedFiles {
public:
    static constexpr const char* kHandedVariable = "MACPLATFORM_HANDED";
    static constexpr const char* kPersonVariable = "MACPLATFORM_PERSON";

    // What a file is for, and what its descriptor must be to serve.
    struct Role {
        const char* name;     // "script"
        const char* variable; // the setting that names it by path, "PLATFORM_SCRIPT"
        int openFlags;        // how the person's side opens it
        bool folder;          // a folder rather than a regular file
    };
    static const std::vector<Role>& roles();
    static const Role* roleNamed(const std::string& name);

    // A file handed over to this process, open; -1 when none was.
    static int descriptor(const std::string& role);
    // Whether this process was started with the right by the broker, which
    // handed it its files instead of their paths.
    static bool wereHanded();
    // The user who started the run: the one who asked for this process to be
    // started with the right, else the user this process runs as.
    static uid_t person();

    // Takes over what the broker handed this process (once, at its start):
    // checks each descriptor, keeps it from being inherited further, and
    // removes the two variables. "" when all is well, else what is wrong.
    static std::string takeOver();

    // Why a descriptor cannot serve in a role ("" when it can): a file must
    // be a regular file opened for what the role needs, a folder one that
    // belongs to owner. Never O_PATH: such a descriptor grants nothing.
    static std::string unfitness(const Role& role, int descriptor, uid_t owner);

    struct Handover {
        std::string role;
        int descriptor; // owned by the receiver of the list
    };
    // The files to hand to a program started with the right: each handed to
    // this process (a copy of its descriptor), or named by a setting and
    // opened here by its path. A file that cannot be opened is left out.
    static std::vector<Handover> forHandover();
    // Opens the file a setting names for its role, as this process's user;
    // -1 with errno set when that fails. A folder is made first if missing.
    static int openByPath(const Role& role, const std::string& path);
};

} // namespace platform
