#include "ui/ActionScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/LockedAppend.h"

namespace {

// A line longer than this is no action: only its head is kept to say so.
constexpr size_t kMaxLine = 4096;
constexpr size_t kChunk = 4096;
// What is shown of a line that is no action.
constexpr size_t kShownLength = 200;

std::string trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<SInt32> number(const std::string& token)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(token.c_str(), &end, 10);
    // A number past the 32 bits of a pane ID or command would name another.
    if (token.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return SInt32(value);
}

// Reads a file's lines from an offset on, a chunk at a time, keeping at
// most kMaxLine bytes of a line.
class LineReader {
public:
    LineReader(int descriptor, off_t from) : descriptor(descriptor), chunkStart(from) {}

    // The next line (its line end not included), or nothing at the end of
    // the file; offset() is then just past it.
    std::optional<std::string> next()
    {
        std::string line;
        bool any = false;
        for (;;) {
            if (used == chunk.size() && !fill())
                return any ? std::optional<std::string>(line) : std::nullopt;
            any = true;
            size_t end = chunk.find('\n', used);
            size_t stop = end == std::string::npos ? chunk.size() : end;
            if (line.size() < kMaxLine + 1)
                line.append(chunk, used, std::min(stop - used, kMaxLine + 1 - line.size()));
            used = end == std::string::npos ? chunk.size() : end + 1;
            if (end != std::string::npos)
                return line;
        }
    }
    off_t offset() const { return chunkStart + off_t(used); }

private:
    bool fill()
    {
        chunkStart += off_t(chunk.size());
        chunk.resize(kChunk);
        ssize_t got;
        do {
            got = ::pread(descriptor, chunk.data(), kChunk, chunkStart);
        } while (got < 0 && errno == EINTR);
        chunk.resize(got > 0 ? size_t(got) : 0);
        used = 0;
        return !chunk.empty();
    }

    int descriptor;
    off_t chunkStart;
    std::string chunk;
    size_t used = 0;
};

bool writeAt(int descriptor, const char* data, size_t size, off_t at)
{
    while (size > 0) {
        ssize_t put = ::pwrite(descriptor, data, size, at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= size_t(put);
        at += put;
    }
    return true;
}

// Moves the bytes from `from` to the end of the file to its head.
bool moveToHead(int descriptor, off_t from, off_t size)
{
    std::string chunk(kChunk, '\0');
    for (off_t at = from; at < size;) {
        ssize_t got = ::pread(descriptor, chunk.data(), kChunk, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !writeAt(descriptor, chunk.data(), size_t(got), at - from))
            return false;
        at += got;
    }
    return ::ftruncate(descriptor, size - from) == 0;
}

bool blankOut(int descriptor, off_t from, off_t to)
{
    const std::string blanks(kChunk, '\n');
    for (off_t at = from; at < to; at += off_t(kChunk)) {
        if (!writeAt(descriptor, blanks.data(), size_t(std::min(to - at, off_t(kChunk))), at))
            return false;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

ActionScript* ActionScript::current()
{
    static std::unique_ptr<ActionScript> handed;
    static std::unique_ptr<ActionScript> named;
    if (int descriptor = platform::HandedFiles::descriptor("script"); descriptor >= 0) {
        if (!handed)
            handed = std::make_unique<ActionScript>(descriptor);
        return handed.get();
    }
    std::string path = platform::Environment::script();
    if (path.empty())
        return nullptr;
    if (!named || named->path != path)
        named = std::make_unique<ActionScript>(path);
    return named.get();
}

std::optional<std::string> ActionScript::takeNext()
{
    return take([](const std::string&) { return true; });
}

std::optional<std::string> ActionScript::take(const Acceptance& accept)
{
    int file = descriptor;
    if (file < 0)
        file = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (file >= 0 && file != descriptor)
            ::close(file);
        return std::nullopt;
    }
    platform::lockForWriting(file);
    ::fstat(file, &status);
    std::optional<std::string> action = takeFrom(file, status, accept);
    platform::unlock(file);
    if (file != descriptor)
        ::close(file);
    return action;
}

std::optional<std::string> ActionScript::takeFrom(int file, const struct stat& status, const Acceptance& accept)
{
    // Where this reader left the file, unless someone else has written it since.
    off_t from = left && sameFile(left->status, status) ? left->offset : 0;
    LineReader lines(file, from);
    std::optional<std::string> action;
    while (!action) {
        std::optional<std::string> line = lines.next();
        if (!line)
            break;
        std::string trimmed = trim(*line);
        if (!trimmed.empty() && trimmed.front() != '#' && accept(trimmed))
            action = trimmed;
    }
    // Taken lines are left empty; once they outweigh the rest, the rest is
    // moved to the head of the file. Each byte is thus written a bounded
    // number of times, however long the script.
    off_t end = lines.offset();
    off_t rest = status.st_size - end;
    bool kept = !action || rest <= end ? moveToHead(file, end, status.st_size) : blankOut(file, from, end);
    off_t offset = !action || rest <= end ? 0 : end;
    if (!kept)
        action.reset(); // an action that cannot be removed would repeat for ever
    struct stat now {};
    if (kept && ::fstat(file, &now) == 0)
        left = Position{now, offset};
    else
        left.reset();
    return action;
}

// Lines that are no action are taken out in the same pass as the action
// after them.
std::optional<InputEvent> ActionScript::takeNextInput()
{
    std::optional<InputEvent> input;
    take([&](const std::string& line) {
        input = parse(line);
        if (!input)
            std::fprintf(stderr, "Action script: not an action: %s\n", line.substr(0, kShownLength).c_str());
        return input.has_value();
    });
    return input;
}

namespace {

const std::map<std::string, UInt8> scriptKeys = {{"return", 13}, {"enter", 3}, {"tab", 9}, {"escape", 27}};

} // namespace

std::optional<std::string> ActionScript::format(const InputEvent& input)
{
    switch (input.kind) {
    case InputEvent::Kind::Click:
        return "click " + std::to_string(input.paneID);
    case InputEvent::Kind::Command:
        return input.command == cmd_Quit ? std::string("quit") : "command " + std::to_string(input.command);
    case InputEvent::Kind::Key:
        if (input.event.what != keyDown)
            return std::nullopt;
        for (const auto& [name, code] : scriptKeys) {
            if (code == UInt8(input.event.message & charCodeMask))
                return "key " + name;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void ActionScript::record(const InputEvent& input)
{
    int handed = platform::HandedFiles::descriptor("record");
    std::string path = platform::Environment::record();
    if (handed < 0 && path.empty())
        return;
    std::optional<std::string> action = format(input);
    if (!action)
        return;
    int error = handed >= 0 ? platform::appendLocked(handed, *action) : platform::appendLocked(path, *action);
    if (error != 0)
        platform::reportUnwritable("record of actions", error);
}

std::optional<InputEvent> ActionScript::parse(const std::string& action)
{
    const std::map<std::string, UInt8>& keys = scriptKeys;
    std::istringstream words(action);
    std::string verb, argument, extra;
    words >> verb >> argument >> extra;
    if (!extra.empty())
        return std::nullopt;
    if (verb == "quit" && argument.empty())
        return InputEvent::menuCommand(cmd_Quit);
    if (verb == "key" && keys.count(argument))
        return InputEvent::key(keys.at(argument));
    std::optional<SInt32> value = number(argument);
    if (verb == "click" && value)
        return InputEvent::click(*value);
    if (verb == "command" && value)
        return InputEvent::menuCommand(*value);
    return std::nullopt;
}
