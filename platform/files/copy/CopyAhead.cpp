#include "files/copy/CopyAhead.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/Environment.h"
#include "files/copy/AheadFile.h"
#include "files/copy/UringCopier.h"
#include "files/host/FolderListing.h"
#include "files/host/HostErrors.h"
#include "files/metadata/MacDates.h"
#include "files/metadata/PartialItems.h"

namespace platform {

namespace {

// How many files work ahead may hold at once, copied and not yet taken.
constexpr size_t kFilesAhead = 32;
constexpr unsigned kMostWorkers = 2;
// How many files a worker with a ring takes at once; one without takes one.
constexpr size_t kBatch = 8;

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

    std::shared_ptr<Descriptor> from; // the source folder
    std::shared_ptr<Descriptor> to;   // the destination folder
    State state = State::queued;
    bool dropped = false;      // let go while worked on: its worker drops its copies
    bool withMetadata = false; // the listing showed metadata beside it
    AheadFile data;
    AheadFile metadata;        // its metadata file, copied as it is

    Job(const ListedItem& item, std::shared_ptr<Descriptor> sourceFolder, std::shared_ptr<Descriptor> destination,
        bool named)
        : from(std::move(sourceFolder)), to(std::move(destination)), withMetadata(item.hasMetadata)
    {
        data.name = item.diskName;
        data.named = named;
        data.keepsTime = true;
        metadata.name = metadataNameOf(item.diskName);
        metadata.named = named;
    }

    const std::string& diskName() const { return data.name; }
    bool whole() const { return data.whole && (!withMetadata || metadata.whole); }
    void dropCopies()
    {
        data.drop(to->get());
        metadata.drop(to->get());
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

// Each worker makes its ring on its own thread, which alone submits to it;
// the engine is ready once every worker knows whether it has one.
CopyAhead::CopyAhead()
{
    unsigned count = workerCount();
    for (unsigned i = 0; i < count; ++i)
        workers_.emplace_back([this] { work(); });
    Lock lock(mutex_);
    done_.wait(lock, [&] { return started_ == count; });
}

unsigned CopyAhead::workersOnIoUring()
{
    Lock lock(mutex_);
    return onIoUring_;
}

void CopyAhead::work()
{
    std::unique_ptr<UringCopier> ring = UringCopier::open();
    Lock lock(mutex_);
    ++started_;
    onIoUring_ += ring ? 1 : 0;
    done_.notify_all();
    auto isQueued = [](const std::shared_ptr<Job>& job) { return job->state == Job::State::queued; };
    while (true) {
        if (ring && !std::any_of(jobs_.begin(), jobs_.end(), isQueued)) {
            lock.unlock();
            ring->flush();
            lock.lock();
        }
        queued_.wait(lock, [&] { return std::any_of(jobs_.begin(), jobs_.end(), isQueued); });
        std::vector<std::shared_ptr<Job>> batch = takeBatch(lock, ring ? kBatch : 1);
        lock.unlock();
        int from = batch.front()->from->get();
        int to = batch.front()->to->get();
        std::vector<AheadFile*> files;
        for (const auto& job : batch) {
            files.push_back(&job->data);
            if (job->withMetadata)
                files.push_back(&job->metadata);
        }
        if (ring) {
            ring->copy(files, from, to);
        } else {
            for (AheadFile* file : files)
                copyPlainly(*file, from, to);
        }
        // A copy that is not whole is dropped; the walk copies that file
        // itself.
        for (const auto& job : batch) {
            if (!job->whole())
                job->dropCopies();
        }
        lock.lock();
        // A job let go meanwhile stays at work until its copies are gone,
        // so that whoever let it go may wait for its name to be free.
        std::vector<std::shared_ptr<Job>> dropped;
        for (const auto& job : batch) {
            if (job->dropped)
                dropped.push_back(job);
            else
                job->state = job->whole() ? Job::State::ready : Job::State::declined;
        }
        if (!dropped.empty()) {
            lock.unlock();
            for (const auto& job : dropped)
                job->dropCopies();
            lock.lock();
            for (const auto& job : dropped)
                job->state = Job::State::declined;
        }
        busy_ -= unsigned(batch.size());
        done_.notify_all();
    }
}

// The first queued job and those queued after it for the same folders, up to
// most, now being worked on.
std::vector<std::shared_ptr<CopyAhead::Job>> CopyAhead::takeBatch(Lock&, size_t most)
{
    std::vector<std::shared_ptr<Job>> batch;
    for (const auto& job : jobs_) {
        if (job->state != Job::State::queued)
            continue;
        if (!batch.empty() && (job->from != batch.front()->from || job->to != batch.front()->to))
            break;
        job->state = Job::State::working;
        batch.push_back(job);
        if (batch.size() == most)
            break;
    }
    busy_ += unsigned(batch.size());
    return batch;
}

std::optional<OSErr> CopyAhead::place(const Item& source, const MetadataSummary& metadata,
                                      const OpenFolder& destination, const std::string& diskName, bool unseen)
{
    if (workers_.empty() || source.isLink() || source.folderHandle < 0)
        return std::nullopt;
    OpenFolder sourceFolder;
    if (VolumeTable::shared().openFolder(source.vRefNum, source.parID, &sourceFolder) != noErr)
        return std::nullopt;
    Level level{sourceFolder.device, sourceFolder.inode, destination.device, destination.inode, unseen};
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
    bool fits = hasMetadata ? job->withMetadata && !metadata.entries.locked() &&
                                  metadataUnchanged(sourceFolder, diskName, job->metadata.source)
                            : !job->withMetadata && source.hasMetadata == false;
    if (!sameCreation || !fits || !sameFile(job->data.source, source.info)) {
        job->dropCopies();
        return std::nullopt;
    }
    // In a folder no one sees yet, the copy is in place under its name.
    if (unseen)
        return noErr;
    sweepPartialItems(destination);
    if (hasMetadata) {
        if (OSErr err = placeMetadata(job->metadata.copy.get(), destination, diskName))
            return err;
    }
    if (linkUnnamedFile(job->data.copy.get(), destination, diskName) == 0)
        return noErr;
    OSErr err = macErrorOf(errno, HostOperation::create);
    if (hasMetadata)
        unlinkat(destination.handle, metadataNameOf(diskName).c_str(), 0);
    return err;
}

// The job for that name, once its work is over; the jobs before it, which
// the walk passed over, are let go. Nothing where no job was queued for it.
std::shared_ptr<CopyAhead::Job> CopyAhead::takeJob(const Level& level, const std::string& diskName)
{
    Lock lock(mutex_);
    if (!(level == level_))
        return nullptr;
    auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->diskName() == diskName; });
    if (found == jobs_.end())
        return nullptr;
    std::shared_ptr<Job> job = *found;
    std::vector<std::shared_ptr<Job>> passed(jobs_.begin(), found);
    jobs_.erase(jobs_.begin(), found + 1);
    letGo(std::move(passed), lock);
    // A job not yet begun is the walk's own copy to make; one begun is
    // waited for.
    if (job->state == Job::State::queued)
        return nullptr;
    done_.wait(lock, [&] { return job->state == Job::State::ready || job->state == Job::State::declined; });
    return job;
}

// Fills the queue with the files that follow diskName (or the last one
// queued) in the source folder's kept listing.
void CopyAhead::queueAfter(const Level& level, const OpenFolder& sourceFolder, const OpenFolder& destination,
                           const std::string& diskName)
{
    Lock lock(mutex_);
    if (!(level == level_)) {
        std::vector<std::shared_ptr<Job>> others(jobs_.begin(), jobs_.end());
        jobs_.clear();
        level_ = level;
        lastQueued_ = diskName;
        letGo(std::move(others), lock);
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
        jobs_.push_back(std::make_shared<Job>(next, from, to, level.unseen));
    }
    queued_.notify_all();
}

// A named copy being made is waited for until its worker has removed it: the
// walk may come back to its folder and copy that file itself under the same
// name. An unnamed one is no one's to see, and its worker drops it later.
void CopyAhead::letGo(std::vector<std::shared_ptr<Job>> jobs, Lock& lock)
{
    std::vector<std::shared_ptr<Job>> named;
    for (const auto& job : jobs) {
        if (job->state != Job::State::working)
            continue;
        job->dropped = true;
        if (job->data.named)
            named.push_back(job);
    }
    done_.wait(lock, [&] {
        return std::none_of(named.begin(), named.end(),
                            [](const auto& job) { return job->state == Job::State::working; });
    });
    std::erase_if(jobs, [](const auto& job) { return job->state != Job::State::ready; });
    if (jobs.empty())
        return;
    lock.unlock();
    for (const auto& job : jobs)
        job->dropCopies();
    lock.lock();
}

bool CopyAhead::discard()
{
    Lock lock(mutex_);
    bool held = !jobs_.empty();
    std::vector<std::shared_ptr<Job>> all(jobs_.begin(), jobs_.end());
    jobs_.clear();
    level_ = Level{};
    letGo(std::move(all), lock);
    // Work begun is waited for, so that its room is given back now and
    // nothing it made outlives the walk's end.
    done_.wait(lock, [this] { return busy_ == 0; });
    return held;
}

} // namespace platform
