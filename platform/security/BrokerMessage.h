#pragma once
// One message between a process and its privileged broker: texts, each with
// a one-letter tag, and open descriptors, each with the role it serves,
// sent whole over a packet socket (the descriptors as SCM_RIGHTS). A
// descriptor crosses as itself: the receiver gets the very open file the
// sender had, with the access it was opened for and no more.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class BrokerMessage {
public:
    BrokerMessage() = default;
    // Closes the descriptors it received.
    ~BrokerMessage();
    BrokerMessage(BrokerMessage&& other) noexcept;
    BrokerMessage& operator=(BrokerMessage&&) = delete;
    BrokerMessage(const BrokerMessage&) = delete;
    BrokerMessage& operator=(const BrokerMessage&) = delete;

    void add(char tag, const std::string& text);
    // Sends descriptor along, for role; the caller keeps it and closes it.
    void attach(const std::string& role, int descriptor);

    std::vector<std::string> texts(char tag) const;
    // The descriptor sent for role, or -1; owned by the message.
    int descriptor(const std::string& role) const;

    // False when the message could not be sent whole.
    bool sendTo(int socket) const;
    // The next message, or nothing at the end of the conversation (the
    // other side is gone), after timeoutMilliseconds (-1: no limit), or for
    // a message that cannot be read.
    static std::optional<BrokerMessage> receiveFrom(int socket, int timeoutMilliseconds = -1);

    // The largest message and the most descriptors one carries.
    static constexpr size_t kMaxSize = 128 * 1024;
    static constexpr size_t kMaxDescriptors = 16;

private:
    std::vector<std::pair<char, std::string>> fields_;
    std::vector<std::pair<std::string, int>> descriptors_;
    bool owns_ = false;
};

} // namespace platform
