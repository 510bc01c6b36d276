#pragma once
// An open host file descriptor, closed when it goes out of scope.

#include <unistd.h>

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

    int get() const { return descriptor_; }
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

} // namespace platform
