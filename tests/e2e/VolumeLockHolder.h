#pragma once
// The lock of one installation or removal at a time on an emulated volume,
// held by the test as another run would hold it, until released.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class VolumeLockHolder {
public:
    static std::string path(const std::string& volume) { return volume + "/private/tmp/DSL Installer Lock"; }

    explicit VolumeLockHolder(const std::string& volume)
    {
        std::filesystem::create_directories(volume + "/private/tmp");
        descriptor = ::open(path(volume).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
            release();
    }
    ~VolumeLockHolder() { release(); }
    VolumeLockHolder(const VolumeLockHolder&) = delete;
    VolumeLockHolder& operator=(const VolumeLockHolder&) = delete;

    bool held() const { return descriptor >= 0; }
    void release()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

private:
    int descriptor = -1;
};
