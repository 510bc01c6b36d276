/*
 * Apple Event descriptors whose dataHandle points to a heap-allocated DescPayload. AECreateDesc
 * copies caller bytes into a DescData, and AECreateAppleEvent copies an address descriptor's
 * DescData into a new EventData. AESend finds the target in ProcessTable, writes a transcript
 * line, and acts on two events: a restart sent to a system process runs the configured command,
 * and a quit sent to a host process sends SIGTERM. AEDisposeDesc frees whichever payload a
 * descriptor holds and nulls it, so each created descriptor needs one dispose.
 */
#include "process/AppleEvents.h"

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/DetachedProcess.h"
#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/Transcript.h"
#include "process/ProcessTable.h"

namespace {

// What a descriptor's data handle points to.
struct DescPayload {
    // The virtual destructor makes the hierarchy polymorphic, so dynamic_cast can tell payload
    // kinds apart and AEDisposeDesc can delete through the base pointer.
    virtual ~DescPayload() = default;
};

struct DescData : DescPayload {
    std::vector<char> bytes;
};

struct EventData : DescPayload {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    DescType targetType = typeNull;
    // Held by value, so the address descriptor may be disposed before the event is sent.
    DescData target;
};

// Spells out a four-character code for the transcript, high byte first.
std::string fourChars(OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((code >> shift) & 0xFF);
    return text;
}

// The process an address descriptor names, if it runs.
bool resolveTarget(DescType type, const DescData& data, platform::ProcessEntry* entry)
{
    // The size checks keep memcpy within the stored bytes; a descriptor of any other type or size
    // resolves to nothing.
    if (type == typeProcessSerialNumber && data.bytes.size() == sizeof(ProcessSerialNumber)) {
        ProcessSerialNumber psn;
        std::memcpy(&psn, data.bytes.data(), sizeof psn);
        return platform::ProcessTable::find(psn, entry);
    }
    if (type == typeApplSignature && data.bytes.size() == sizeof(OSType)) {
        OSType signature;
        std::memcpy(&signature, data.bytes.data(), sizeof signature);
        // The list is sorted by serial number, so the lowest-numbered process with the signature
        // wins.
        for (const platform::ProcessEntry& candidate : platform::ProcessTable::list()) {
            if (candidate.signature == signature) {
                *entry = candidate;
                return true;
            }
        }
    }
    return false;
}

bool isRestart(const EventData& event)
{
    // A restart counts under either event class.
    return (event.eventClass == kCoreEventClass || event.eventClass == kAEFinderEvents) && event.eventID == kAERestart;
}

// The command runs as the person who started the run, also in a process
// relaunched with administrator rights: it is the person's setting, and the
// person's own rights are all it gets.
void restartComputer()
{
    std::string command = platform::Environment::restartCommand();
    // An empty setting turns restart events into nothing at all.
    if (command.empty())
        return;
    uid_t person = platform::HandedFiles::person();
    if (!platform::DetachedProcess::startAs(person, {"/bin/sh", "-c", command},
                                            platform::DetachedProcess::currentEnvironment()))
        std::fprintf(stderr, "The restart command was not run as user %u\n", unsigned(person));
}

} // namespace

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result)
{
    // A null data pointer is accepted only with a size of zero, which gives an empty descriptor.
    if (!result || dataSize < 0 || (dataSize > 0 && !dataPtr))
        return paramErr;
    auto* data = new DescData;
    data->bytes.assign(static_cast<const char*>(dataPtr), static_cast<const char*>(dataPtr) + dataSize);
    *result = {typeCode, static_cast<DescPayload*>(data)};
    return noErr;
}

OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID, const AEAddressDesc* target,
                         SInt16 /*returnID*/, SInt32 /*transactionID*/, AppleEvent* result)
{
    if (!target || !result)
        return paramErr;
    // dynamic_cast rejects an Apple event, or any non-DescData payload, as the target.
    auto* targetData = dynamic_cast<DescData*>(static_cast<DescPayload*>(target->dataHandle));
    if (!targetData)
        return paramErr;
    auto* event = new EventData;
    event->eventClass = theAEEventClass;
    event->eventID = theAEEventID;
    event->targetType = target->descriptorType;
    event->target = *targetData;
    *result = {typeAppleEvent, static_cast<DescPayload*>(event)};
    return noErr;
}

OSErr AESend(const AppleEvent* theAppleEvent, AppleEvent* reply, AESendMode /*sendMode*/,
             AESendPriority /*sendPriority*/, SInt32 /*timeOutInTicks*/, void* /*idleProc*/, void* /*filterProc*/)
{
    // The reply is always set to a null descriptor, even when the send fails.
    if (reply)
        *reply = {typeNull, nullptr};
    auto* payload = theAppleEvent ? static_cast<DescPayload*>(theAppleEvent->dataHandle) : nullptr;
    auto* eventData = dynamic_cast<EventData*>(payload);
    if (!eventData)
        return paramErr;
    const EventData& event = *eventData;
    platform::ProcessEntry entry;
    // A target that no longer runs or a malformed address gives procNotFound before anything is
    // logged.
    if (!resolveTarget(event.targetType, event.target, &entry))
        return procNotFound;
    platform::Transcript::write("appleevent " + fourChars(event.eventClass) + " " + fourChars(event.eventID) + " " +
                                platform::Transcript::quote(entry.name));
    // pid 0 marks the system's own entries; any event other than restart sent to them succeeds
    // without effect.
    if (entry.pid == 0) {
        if (isRestart(event))
            restartComputer();
        return noErr;
    }
    if (entry.pid > 0 && event.eventClass == kCoreEventClass && event.eventID == kAEQuitApplication)
        ::kill(entry.pid, SIGTERM);
    return noErr;
}

OSErr AEDisposeDesc(AEDesc* theAEDesc)
{
    if (!theAEDesc)
        return paramErr;
    // Deleting a null dataHandle is a no-op, so a descriptor disposed twice is left null.
    delete static_cast<DescPayload*>(theAEDesc->dataHandle);
    *theAEDesc = {typeNull, nullptr};
    return noErr;
}
