#include "files/copy/CopyAhead.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/Environment.h"
#include "files/host/FileRanges.h"
#include "files/host/FolderListing.h"
#include "files/host/HostErrors.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/PartialItems.h"

namespace platform {

namespace {

// How many files work ahead may hold at once, unnamed and open.
constexpr size_t kFilesAhead = 32;
constexpr unsigned kMostWorkers = 2;

unsigned workerCount()
{
    int setting = Environment::copyWorkers();
    return setting >= 0 ? unsigned(setting) : std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
}

// A descriptor of a folder for the workers, apart from the table's own.
std::shared_ptr<Descriptor> folderFor(int handle)
{
    return std::make_shared<Descriptor>(fcntl(handle, F_DUPFD_CLOEXEC, 0));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether the metadata file beside a source is still the one copied.
bool metadataUnchanged(const OpenFolder& sourceFolder, const std::string& diskName, const struct stat& copied)
{
    struct stat now {};
    return fstatat(sourceFolder.handle, metadataNameOf(diskName).c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(now, copied);
}

// Puts a copied metadata file in place for the item of that name: never
// beside an existing item, and in place of metadata an item of that name
// left behind.
OSErr placeMetadata(int file, const OpenFolder& folder, const std::string& diskName)
{
    struct stat existing {};
    if (fstatat(folder.handle, diskName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return dupFNErr;
    std::string name = metadataNameOf(diskName);
    int linked = linkUnnamedFile(file, folder, name);
    if (linked != 0 && errno == EEXIST) {
        unlinkat(folder.handle, name.c_str(), 0);
        linked = linkUnnamedFile(file, folder, name);
    }
    int error = linked == 0 ? 0 : errno;
    forgetFolderListing(folder.device, folder.inode);
    return error ? macErrorOf(error, HostOperation::create) : OSErr(noErr);
}

} // namespace

struct CopyAhead::Job {
    enum class State { queued, working, ready, declined };

    std::string diskName;
    std::shared_ptr<Descriptor> from; // the source folder
    std::shared_ptr<Descriptor> to;   // the destination folder
    State state = State::queued;
    Descriptor copy;         // the unnamed copy, once ready
    struct stat source {};   // the source as it was copied
    bool withMetadata = false; // the listing showed metadata beside it
    Descriptor metadataCopy;   // its metadata file, copied as it is
    struct stat metadata {};   // that file as it was copied

    // Copies the source's data and modification date, and its metadata file
    // where it has one, into unnamed files of the destination; declined
    // where the source is no regular file or anything fails (the walk's own
    // copy then meets the failure itself).
    void run()
    {
        Descriptor made = copyOf(diskName, &source);
        if (!made.valid())
            return;
        struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        if (futimens(made.get(), times) != 0)
            return;
        if (withMetadata && !(metadataCopy = copyOf(metadataNameOf(diskName), &metadata)).valid())
            return;
        copy = std::move(made);
    }

    // An unnamed copy of the regular file of that name in the source folder;
    // status receives the source's.
    Descriptor copyOf(const std::string& name, struct stat* status) const
    {
        Descriptor file(openat(from->get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.valid() || fstat(file.get(), status) != 0 || !S_ISREG(status->st_mode))
            return Descriptor();
        Descriptor made(openat(to->get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        off_t length = status->st_size;
        if (!made.valid() || (length > 0 && (isSparse(length, status->st_blocks)
                                                 ? copyFileRange(file.get(), 0, made.get(), 0, length)
                                                 : copyDataRange(file.get(), 0, made.get(), 0, length)) != 0))
            return Descriptor();
        return made;
    }
};

// A process made by fork has none of its parent's workers: it starts an
// engine of its own and leaves the one it inherited alone, whose lock a
// worker that is not there may hold. Engines live as long as their process.
CopyAhead& CopyAhead::shared()
{
    static CopyAhead* engine = nullptr;
    static bool forked = false;
    if (!engine) {
        engine = new CopyAhead();
        pthread_atfork(nullptr, nullptr, [] { forked = true; });
    } else if (forked) {
        static std::vector<CopyAhead*> inherited;
        inherited.push_back(engine);
        forked = false;
        engine = new CopyAhead();
    }
    return *engine;
}

CopyAhead::CopyAhead()
{
    for (unsigned i = workerCount(); i > 0; --i)
        workers_.emplace_back([this] { work(); });
}

void CopyAhead::work()
{
    auto isQueued = [](const std::shared_ptr<Job>& job) { return job->state == Job::State::queued; };
    std::unique_lock lock(mutex_);
    while (true) {
        queued_.wait(lock, [&] { return std::any_of(jobs_.begin(), jobs_.end(), isQueued); });
        std::shared_ptr<Job> job = *std::find_if(jobs_.begin(), jobs_.end(), isQueued);
        job->state = Job::State::working;
        lock.unlock();
        job->run();
        lock.lock();
        job->state = job->copy.valid() ? Job::State::ready : Job::State::declined;
        if (job == awaited_ || draining_)
            done_.notify_all();
    }
}

std::optional<OSErr> CopyAhead::place(const Item& source, const MetadataSummary& metadata,
                                      const OpenFolder& destination, const std::string& diskName)
{
    if (workers_.empty() || source.isLink() || source.folderHandle < 0)
        return std::nullopt;
    OpenFolder sourceFolder;
    if (VolumeTable::shared().openFolder(source.vRefNum, source.parID, &sourceFolder) != noErr)
        return std::nullopt;
    Level level{sourceFolder.device, sourceFolder.inode, destination.device, destination.inode};
    std::shared_ptr<Job> job = takeJob(level, diskName);
    queueAfter(level, sourceFolder, destination, diskName);
    if (!job || job->state != Job::State::ready)
        return std::nullopt;
    // The copy stands for the source only where it is the very file the
    // catalog read gave, and where the walk's own copy would take the same
    // metadata: none where the source has none, else its metadata file as
    // it is (which the walk's copy takes where the copy, born now, shows the
    // source's creation date and the source is not locked).
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    bool sameCreation = creationDateOf(source.birth, source.info) == creationDateOf(now, source.info);
    bool hasMetadata = !metadata.entries.empty() || metadata.resourceForkLength;
    bool fits = hasMetadata ? job->metadataCopy.valid() && !metadata.entries.locked() &&
                                  metadataUnchanged(sourceFolder, diskName, job->metadata)
                            : !job->metadataCopy.valid() && source.hasMetadata == false;
    if (!sameCreation || !fits || !sameFile(job->source, source.info))
        return std::nullopt;
    sweepPartialItems(destination);
    if (hasMetadata) {
        if (OSErr err = placeMetadata(job->metadataCopy.get(), destination, diskName))
            return err;
    }
    if (linkUnnamedFile(job->copy.get(), destination, diskName) == 0)
        return noErr;
    OSErr err = macErrorOf(errno, HostOperation::create);
    if (hasMetadata)
        unlinkat(destination.handle, metadataNameOf(diskName).c_str(), 0);
    return err;
}

// The job for that name, once its work is over; the jobs before it, which
// the walk passed over, are dropped. Nothing where no job was queued for it.
std::shared_ptr<CopyAhead::Job> CopyAhead::takeJob(const Level& level, const std::string& diskName)
{
    std::unique_lock lock(mutex_);
    if (!(level == level_))
        return nullptr;
    auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->diskName == diskName; });
    if (found == jobs_.end())
        return nullptr;
    std::shared_ptr<Job> job = *found;
    jobs_.erase(jobs_.begin(), found + 1);
    // A job not yet begun is the walk's own copy to make; one begun is
    // waited for.
    if (job->state == Job::State::queued)
        return nullptr;
    awaited_ = job;
    done_.wait(lock, [&] { return job->state == Job::State::ready || job->state == Job::State::declined; });
    awaited_ = nullptr;
    return job;
}

// Fills the queue with the files that follow diskName (or the last one
// queued) in the source folder's kept listing.
void CopyAhead::queueAfter(const Level& level, const OpenFolder& sourceFolder, const OpenFolder& destination,
                           const std::string& diskName)
{
    std::lock_guard lock(mutex_);
    if (!(level == level_)) {
        jobs_.clear();
        level_ = level;
        lastQueued_ = diskName;
    } else if (jobs_.empty()) {
        lastQueued_ = diskName;
    }
    if (jobs_.size() >= kFilesAhead / 2)
        return;
    std::shared_ptr<Descriptor> from = jobs_.empty() ? folderFor(sourceFolder.handle) : jobs_.back()->from;
    std::shared_ptr<Descriptor> to = jobs_.empty() ? folderFor(destination.handle) : jobs_.back()->to;
    if (!from->valid() || !to->valid())
        return;
    for (const ListedItem& next : folderItemsAfter(sourceFolder, lastQueued_, kFilesAhead - jobs_.size())) {
        lastQueued_ = next.diskName;
        auto job = std::make_shared<Job>();
        job->diskName = next.diskName;
        job->withMetadata = next.hasMetadata;
        job->from = from;
        job->to = to;
        jobs_.push_back(std::move(job));
    }
    queued_.notify_all();
}

bool CopyAhead::discard()
{
    std::unique_lock lock(mutex_);
    bool held = !jobs_.empty();
    // Work begun is waited for, so that its room is given back now.
    draining_ = true;
    done_.wait(lock, [this] {
        return std::none_of(jobs_.begin(), jobs_.end(),
                            [](const auto& job) { return job->state == Job::State::working; });
    });
    draining_ = false;
    jobs_.clear();
    level_ = Level{};
    return held;
}

} // namespace platform
