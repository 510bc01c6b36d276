#pragma once
// An open host file descriptor, closed when it goes out of scope, and the
// writing of whole buffers to one.

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    int get() const { return descriptor_; }
    // Gives the descriptor up to the caller, who closes it.
    int release()
    {
        int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }
    void reset(int descriptor)
    {
        if (descriptor_ >= 0)
            close(descriptor_);
        descriptor_ = descriptor;
    }
    bool valid() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

// Writes all the bytes at the descriptor's position: 0 or an errno.
inline int writeWhole(int descriptor, std::string_view bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        ssize_t put = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : EIO;
        done += size_t(put);
    }
    return 0;
}

} // namespace platform
