// The privileged broker's messages: the bytes as one message from the
// asking side, which the administrator's side reads. A message that cannot
// be read is refused whole; one that can is made of tagged texts that, sent
// again, read back the same.

#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "FuzzTarget.h"
#include "security/BrokerMessage.h"

namespace {

int ends[2] = {-1, -1};

// Every text of the message, with its tag, in order of the tags tried.
std::vector<std::pair<char, std::string>> textsOf(const platform::BrokerMessage& message)
{
    std::vector<std::pair<char, std::string>> texts;
    for (int tag = 0; tag < 256; ++tag) {
        if (tag == 'D')
            continue;
        for (const std::string& text : message.texts(char(tag)))
            texts.emplace_back(char(tag), text);
    }
    return texts;
}

} // namespace

void prepareFuzzTarget()
{
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        fuzz::fail("no socket pair");
    int size = 1 << 20;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

void fuzzOneInput(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() > platform::BrokerMessage::kMaxSize)
        return;
    if (::send(ends[0], bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        fuzz::fail("the message could not be sent");
    std::optional<platform::BrokerMessage> received = platform::BrokerMessage::receiveFrom(ends[1], 0);
    if (!received)
        return;
    // No descriptor came along: a role names none.
    for (const char* role : {"program", "output", "item", "script", "transcript"}) {
        if (received->descriptor(role) >= 0)
            fuzz::fail(std::string("a descriptor for ") + role + " came from nowhere");
    }
    std::vector<std::pair<char, std::string>> texts = textsOf(*received);
    platform::BrokerMessage again;
    for (const auto& [tag, text] : texts)
        again.add(tag, text);
    if (!again.sendTo(ends[0]))
        fuzz::fail("a message read could not be sent again");
    std::optional<platform::BrokerMessage> back = platform::BrokerMessage::receiveFrom(ends[1], 0);
    if (!back || textsOf(*back) != texts)
        fuzz::fail("a message sent again reads back otherwise");
}
