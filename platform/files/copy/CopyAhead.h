#pragma once
// Copies ahead of a folder walk. While the walk copies one file of a folder
// into another folder, worker threads copy the files that follow it in the
// folder's listing into the destination: into unnamed files (O_TMPFILE),
// each ready to be linked under its name, or, in a new folder that no one
// sees until it is whole (see FolderBuild), under their names. A file is the
// walk's only when the walk's own FileCopy reaches it, on the walk's thread
// and in the walk's order; work the walk does not take is dropped (an
// unnamed file closed, a named one removed) before anyone sees it, however
// the walk ends, and a killed process leaves unnamed files nothing and named
// ones only inside the unseen folder, which is swept.
//
// Workers only open, copy and close host files through descriptors of their
// own; the File Manager's tables stay with the walk's thread. A file's
// metadata file is copied ahead with it, for a copy that keeps it as it is;
// a file whose copy needs its metadata written anew is left to the walk's
// own copy. Each worker copies with one system call after the other, or,
// with PLATFORM_COPY_URING=1 where the kernel allows it, takes a few files
// at a time and makes and fills them through an io_uring of its own (see
// UringCopier). PLATFORM_COPY_WORKERS sets the number of workers: 0 for
// none, by default one per processor, at most two.

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/MacTypes.h"
#include "files/host/Descriptor.h"
#include "files/host/ItemLocator.h"
#include "files/host/VolumeTable.h"
#include "files/metadata/MacMetadata.h"

namespace platform {

class CopyAhead {
public:
    static CopyAhead& shared();

    // The copy of the file source (as a catalog read by index just gave it,
    // with its metadata) into destination under diskName, where work ahead
    // has one ready: noErr once it is in place there, or the error of putting
    // it there. Nothing where none fits; the caller then copies the file
    // itself. Either way, work goes on ahead of it. unseen tells that no one
    // sees the destination before it is whole.
    std::optional<OSErr> place(const Item& source, const MetadataSummary& metadata, const OpenFolder& destination,
                               const std::string& diskName, bool unseen);
    // Drops every piece of work ahead, finished or not, once the work begun
    // is over; whether there was any.
    bool discard();
    // How many workers copy through io_uring (for the tests).
    unsigned workersOnIoUring();

private:
    struct Job;
    // What work ahead is for: a source folder and a destination folder.
    struct Level {
        dev_t fromDevice = 0;
        ino_t fromInode = 0;
        dev_t toDevice = 0;
        ino_t toInode = 0;
        bool unseen = false;
        bool operator==(const Level&) const = default;
    };
    using Lock = std::unique_lock<std::mutex>;

    CopyAhead();
    void work();
    std::vector<std::shared_ptr<Job>> takeBatch(Lock& lock, size_t most);
    std::shared_ptr<Job> takeJob(const Level& level, const std::string& diskName);
    void queueAfter(const Level& level, const OpenFolder& sourceFolder, const OpenFolder& destination,
                    const std::string& diskName);
    // Lets jobs go under the lock: one being worked on is dropped by its
    // worker when done (and waited for where its copy bears its name), the
    // others are dropped by the caller once it has let go of the lock.
    void letGo(std::vector<std::shared_ptr<Job>> jobs, Lock& lock);

    std::mutex mutex_;
    std::condition_variable queued_; // workers wait here for work
    std::condition_variable done_;   // the walk waits here for jobs' ends, the engine for its workers' start
    unsigned started_ = 0;
    unsigned onIoUring_ = 0;
    unsigned busy_ = 0; // jobs being worked on
    std::deque<std::shared_ptr<Job>> jobs_; // in the walk's order
    Level level_;
    std::string lastQueued_;
    std::vector<std::thread> workers_; // never joined: they serve the process to its end
};

} // namespace platform
