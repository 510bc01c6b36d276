#pragma once
// Makes the calling process refuse io_uring, as container runtimes often do:
// a seccomp filter answers io_uring_setup with EPERM for every thread the
// process starts from then on. Only for a child that does nothing else.

#include <seccomp.h>

#include <cerrno>

inline bool refuseIoUring()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    bool refused = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(io_uring_setup), 0) == 0 &&
                   seccomp_load(filter) == 0;
    seccomp_release(filter);
    return refused;
}
