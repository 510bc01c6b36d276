#pragma once
// Copies files ahead of a folder walk through an io_uring of one worker's
// own: a few files at a time, each round of system calls (open the sources,
// read their status, make the copies and read the data, write it and close
// the sources) made for all of them with one submission, so that a file
// costs the kernel's work but hardly a system call of its own; only its
// modification time is set with one. Files too large or too sparse to pass
// through memory whole are copied plainly (see AheadFile).
//
// Only with PLATFORM_COPY_URING=1. Where io_uring is missing or refused
// (as containers often refuse it), there is no ring and the worker copies
// plainly; a ring the kernel stops serving is given up and the files are
// copied plainly from then on. A file the ring could not copy is copied by
// the walk itself, so whatever the ring does, a copy is whole or not made.

#include <liburing.h>

#include <memory>
#include <vector>

#include "files/copy/AheadFile.h"

namespace platform {

class UringCopier {
public:
    // A ring for the calling thread, or null.
    static std::unique_ptr<UringCopier> open();
    ~UringCopier();
    UringCopier(const UringCopier&) = delete;
    UringCopier& operator=(const UringCopier&) = delete;

    // Copies the files from the folder from into the folder to.
    void copy(const std::vector<AheadFile*>& files, int from, int to);
    // Submits what is left to submit (closes of finished copies), before the
    // worker waits for more work.
    void flush();

private:
    UringCopier() = default;
    // A request whose result lands in *result (null: no one waits for it).
    io_uring_sqe* request(int* result);
    // Submits the requests and waits for every result waited for; false
    // where the ring no longer works.
    bool complete();
    bool copyThroughRing(const std::vector<AheadFile*>& files, int from, int to);

    io_uring ring_{};
    unsigned waited_ = 0;  // requests whose results are awaited
    bool unsubmitted_ = false;
    bool broken_ = false;
    std::vector<char> buffer_;
};

} // namespace platform
