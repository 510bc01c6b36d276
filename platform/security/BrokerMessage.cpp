/*
 * Encodes a message as fields, each a tag byte, a four-byte big-endian length and the text, and
 * sends it in one sendmsg call. Each attached descriptor goes as a 'D' field carrying its role,
 * while the descriptors themselves travel in a single SCM_RIGHTS block in the same order.
 * receiveFrom reads one packet, gathers the arriving descriptors, then pairs each 'D' field with
 * the next one, so roles match descriptors by position. Only a received message owns its
 * descriptors and closes them when destroyed; moving hands that ownership on.
 */
#include "security/BrokerMessage.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr char kDescriptorTag = 'D';

// Most significant byte first: a length of 300 becomes the bytes 0, 0, 1, 44.
void putLength(std::string& bytes, uint32_t length)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((length >> shift) & 0xFF);
}

// Retries when a signal interrupts poll; false on timeout or error, and a timeout of -1 waits
// without limit.
bool waitForInput(int socket, int timeoutMilliseconds)
{
    pollfd wanted{socket, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wanted, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

BrokerMessage::~BrokerMessage()
{
    if (!owns_)
        return;
    for (const auto& [role, descriptor] : descriptors_)
        ::close(descriptor);
}

// The source keeps no descriptors and no ownership, so its destructor closes nothing the new
// object now holds.
BrokerMessage::BrokerMessage(BrokerMessage&& other) noexcept
    : fields_(std::move(other.fields_)), descriptors_(std::move(other.descriptors_)), owns_(other.owns_)
{
    other.descriptors_.clear();
    other.owns_ = false;
}

void BrokerMessage::add(char tag, const std::string& text)
{
    fields_.emplace_back(tag, text);
}

void BrokerMessage::attach(const std::string& role, int descriptor)
{
    // A negative descriptor is skipped, so no role field is sent for it.
    if (descriptor >= 0)
        descriptors_.emplace_back(role, descriptor);
}

std::vector<std::string> BrokerMessage::texts(char tag) const
{
    std::vector<std::string> found;
    for (const auto& [fieldTag, text] : fields_) {
        if (fieldTag == tag)
            found.push_back(text);
    }
    return found;
}

int BrokerMessage::descriptor(const std::string& role) const
{
    for (const auto& [name, descriptor] : descriptors_) {
        if (name == role)
            return descriptor;
    }
    return -1;
}

bool BrokerMessage::sendTo(int socket) const
{
    // Checked first because the control buffer below has room for at most kMaxDescriptors.
    if (descriptors_.size() > kMaxDescriptors)
        return false;
    std::string bytes;
    auto field = [&](char tag, const std::string& text) {
        bytes += tag;
        putLength(bytes, uint32_t(text.size()));
        bytes += text;
    };
    for (const auto& [tag, text] : fields_)
        field(tag, text);
    for (const auto& [role, descriptor] : descriptors_)
        field(kDescriptorTag, role);
    // The limit counts the encoded bytes, which add five to each text.
    if (bytes.size() > kMaxSize)
        return false;

    iovec data{bytes.data(), bytes.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    if (!descriptors_.empty()) {
        message.msg_control = control;
        // Sized for the descriptors actually sent; two of them take CMSG_SPACE(8).
        message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors_.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors_.size());
        for (size_t i = 0; i < descriptors_.size(); ++i)
            std::memcpy(CMSG_DATA(header) + i * sizeof(int), &descriptors_[i].second, sizeof(int));
    }
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a vanished peer into an error rather than SIGPIPE.
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(bytes.size());
}

std::optional<BrokerMessage> BrokerMessage::receiveFrom(int socket, int timeoutMilliseconds)
{
    if (!waitForInput(socket, timeoutMilliseconds))
        return std::nullopt;
    // One byte beyond kMaxSize, so that an oversized packet shows up as got above kMaxSize.
    std::string bytes(kMaxSize + 1, '\0');
    iovec data{bytes.data(), bytes.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        // MSG_CMSG_CLOEXEC keeps the received descriptors from passing into programs this process
        // executes.
        got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);

    BrokerMessage received;
    received.owns_ = true;
    std::vector<int> descriptors;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // The payload after the header, divided by the size of an int; twelve bytes give three
        // descriptors.
        size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            descriptors.push_back(descriptor);
        }
    }
    // Whatever arrived is closed again if the message cannot be read.
    size_t next = 0;
    auto closeTheRest = [&] {
        for (; next < descriptors.size(); ++next)
            ::close(descriptors[next]);
    };
    // A result of 0 means the other side has closed; a truncated packet or control block has lost
    // part of the message.
    if (got <= 0 || size_t(got) > kMaxSize || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
        closeTheRest();
        return std::nullopt;
    }
    size_t at = 0;
    while (at < size_t(got)) {
        // Fewer than five bytes cannot hold a tag and a length.
        if (size_t(got) - at < 5) {
            closeTheRest();
            return std::nullopt;
        }
        char tag = bytes[at];
        uint32_t length = 0;
        for (int i = 1; i <= 4; ++i)
            length = (length << 8) | uint8_t(bytes[at + size_t(i)]);
        at += 5;
        // A length running past the received bytes makes the message unreadable.
        if (length > size_t(got) - at) {
            closeTheRest();
            return std::nullopt;
        }
        std::string text = bytes.substr(at, length);
        at += length;
        if (tag != kDescriptorTag)
            received.add(tag, text);
        else if (next < descriptors.size())
            received.descriptors_.emplace_back(text, descriptors[next++]);
        else
            return std::nullopt;
    }
    // Closes any descriptors that arrived without a 'D' field naming them.
    closeTheRest();
    return received;
}

} // namespace platform
