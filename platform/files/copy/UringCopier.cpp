/*
 * Copies a batch of files from one folder into another through one io_uring in four rounds, each
 * queued with request() and submitted and awaited by complete(): open the sources, statx them,
 * create the copies while reading small files into the shared buffer, then write that data and
 * close the sources. Every request that has a result slot is counted in waited_, and complete()
 * fills each slot from its completion. A round that fails sets broken_, after which copy() hands
 * each file not yet whole to copyPlainly. Closes queued without a slot wait for flush() or the
 * next round's submission.
 */
#include "files/copy/UringCopier.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/Environment.h"
#include "files/host/HostStatus.h"

namespace platform {

namespace {

constexpr unsigned kRingEntries = 64;
// A file passes through memory whole up to this size, and the files of one
// round together up to the buffer's.
constexpr size_t kLargestFile = 256 << 10;
constexpr size_t kBufferSize = 1 << 20;

// O_NOFOLLOW makes the open of a symbolic link fail instead of copying its target, and O_NONBLOCK
// keeps the open of a FIFO from hanging the round.
constexpr int kSourceFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The operations every round needs.
bool servesEveryOperation(io_uring& ring)
{
    io_uring_probe* probe = io_uring_get_probe_ring(&ring);
    if (!probe)
        return false;
    bool all = true;
    // A kernel lacking any one of these five would fail a round midway, so open() gives up the
    // ring instead.
    for (int operation : {IORING_OP_OPENAT, IORING_OP_STATX, IORING_OP_READ, IORING_OP_WRITE, IORING_OP_CLOSE})
        all = all && io_uring_opcode_supported(probe, operation);
    io_uring_free_probe(probe);
    return all;
}

} // namespace

std::unique_ptr<UringCopier> UringCopier::open()
{
    if (!Environment::copyWithIoUring())
        return nullptr;
    std::unique_ptr<UringCopier> copier(new UringCopier());
    // Work is submitted only by this thread, which runs the kernel's part
    // of it when it waits: the cheapest way where the kernel has it.
    if (io_uring_queue_init(kRingEntries, &copier->ring_, IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN) !=
            0 &&
        io_uring_queue_init(kRingEntries, &copier->ring_, 0) != 0)
        return nullptr;
    if (!servesEveryOperation(copier->ring_)) {
        io_uring_queue_exit(&copier->ring_);
        return nullptr;
    }
    // The one buffer is shared by every round, and its size caps the total data a round holds in
    // memory.
    copier->buffer_.resize(kBufferSize);
    return copier;
}

UringCopier::~UringCopier()
{
    io_uring_queue_exit(&ring_);
}

io_uring_sqe* UringCopier::request(int* result)
{
    io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
    // With all 64 entries queued, submitting them empties the queue; their results are still
    // collected by the next complete(), since waited_ already counts them.
    if (!sqe) {
        // Full: what is there goes first.
        io_uring_submit(&ring_);
        sqe = io_uring_get_sqe(&ring_);
    }
    io_uring_sqe_set_data(sqe, result);
    // Only requests with a slot are counted, so complete() waits for exactly those; for the
    // others, a success is not even posted where the kernel can skip it.
    if (result)
        ++waited_;
    else if (ring_.features & IORING_FEAT_CQE_SKIP)
        io_uring_sqe_set_flags(sqe, IOSQE_CQE_SKIP_SUCCESS);
    unsubmitted_ = true;
    return sqe;
}

bool UringCopier::complete()
{
    int submitted = io_uring_submit_and_wait(&ring_, waited_);
    // An interrupted or briefly refused submission is not fatal: the loop below still waits for
    // each awaited result.
    if (submitted < 0 && submitted != -EINTR && submitted != -EAGAIN && submitted != -EBUSY) {
        broken_ = true;
        return false;
    }
    unsubmitted_ = false;
    // Completions without a slot are consumed but not counted, so the loop ends when every awaited
    // result has arrived.
    while (waited_ > 0) {
        io_uring_cqe* cqe = nullptr;
        int error = io_uring_wait_cqe(&ring_, &cqe);
        if (error == -EINTR || error == -EAGAIN)
            continue;
        if (error != 0) {
            broken_ = true;
            return false;
        }
        if (int* result = static_cast<int*>(io_uring_cqe_get_data(cqe))) {
            *result = cqe->res;
            --waited_;
        }
        io_uring_cqe_seen(&ring_, cqe);
    }
    return true;
}

void UringCopier::flush()
{
    if (unsubmitted_ && !broken_ && io_uring_submit(&ring_) >= 0)
        unsubmitted_ = false;
}

void UringCopier::copy(const std::vector<AheadFile*>& files, int from, int to)
{
    if (broken_ || !copyThroughRing(files, from, to)) {
        for (AheadFile* file : files) {
            if (!file->whole) {
                file->drop(to);
                copyPlainly(*file, from, to);
            }
        }
    }
}

// False where the ring stopped working; the files it did not finish are then
// left to the caller, every named one marked as made.
bool UringCopier::copyThroughRing(const std::vector<AheadFile*>& files, int from, int to)
{
    size_t count = files.size();
    std::vector<int> opened(count, -1);
    for (size_t i = 0; i < count; ++i)
        io_uring_prep_openat(request(&opened[i]), from, files[i]->name.c_str(), kSourceFlags, 0);
    // Results are wrapped before the round is checked, so sources opened before a failure are
    // still closed; a failed open holds a negative errno, which Descriptor treats as invalid.
    bool working = complete();
    std::vector<Descriptor> sources;
    for (int source : opened)
        sources.emplace_back(source);
    if (!working)
        return false;

    std::vector<struct statx> found(count);
    std::vector<int> looked(count, -1);
    for (size_t i = 0; i < count; ++i) {
        // A source that did not open gets no statx, so looked stays -1 and no later round touches
        // that file.
        if (sources[i].valid())
            io_uring_prep_statx(request(&looked[i]), sources[i].get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
                                STATX_BASIC_STATS, &found[i]);
    }
    if (!complete())
        return false;

    // Those that pass through memory are made and read in one round and
    // written in the next; the others are copied plainly afterwards.
    std::vector<size_t> offsets(count, 0);
    std::vector<bool> inMemory(count, false);
    std::vector<int> made(count, -1);
    std::vector<int> read(count, -1);
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        if (looked[i] != 0)
            continue;
        HostStatus status;
        hostStatusFrom(found[i], &status);
        AheadFile& file = *files[i];
        file.source = status.info;
        size_t length = size_t(status.info.st_size);
        // A file that does not fit is skipped, not the loop ended: with four 200 KiB files taken
        // (800 KiB), a 250 KiB fifth is left out since 1050 KiB exceeds 1024 KiB, yet a later 100
        // KiB file still fits.
        if (!fitsInMemory(status.info, kLargestFile) || used + length > buffer_.size())
            continue;
        inMemory[i] = true;
        offsets[i] = used;
        used += length;
        // O_EXCL makes the create fail where an item of that name already exists; an unnamed file
        // is made with O_TMPFILE inside to instead.
        if (file.named)
            io_uring_prep_openat(request(&made[i]), to, file.name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        else
            io_uring_prep_openat(request(&made[i]), to, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // An empty file needs no read; setting read to 0 lets it pass the size check before
        // writing.
        if (length > 0)
            io_uring_prep_read(request(&read[i]), sources[i].get(), buffer_.data() + offsets[i], unsigned(length), 0);
        else
            read[i] = 0;
    }
    working = complete();
    for (size_t i = 0; i < count; ++i) {
        AheadFile& file = *files[i];
        if (made[i] >= 0)
            file.copy.reset(made[i]);
        // After a failed round a create may have happened unseen, so a named file taken into
        // memory counts as made.
        file.made = file.named && (made[i] >= 0 || (!working && inMemory[i]));
    }
    if (!working)
        return false;

    std::vector<int> written(count, -1);
    for (size_t i = 0; i < count; ++i) {
        // A short or failed read (the file changed after its statx) leaves the file unwritten
        // here.
        if (!inMemory[i] || made[i] < 0 || read[i] != files[i]->source.st_size)
            continue;
        if (read[i] > 0)
            io_uring_prep_write(request(&written[i]), made[i], buffer_.data() + offsets[i], unsigned(read[i]), 0);
        else
            written[i] = 0;
        // release() hands the source to the close request so its Descriptor does not close it a
        // second time.
        io_uring_prep_close(request(nullptr), sources[i].release());
    }
    if (!complete()) {
        for (size_t i = 0; i < count; ++i)
            files[i]->made = files[i]->named && inMemory[i];
        return false;
    }

    for (size_t i = 0; i < count; ++i) {
        AheadFile& file = *files[i];
        // The whole data must land in the one write; a partial write leaves the file unfinished.
        if (inMemory[i] && written[i] == file.source.st_size) {
            file.finish();
            // A copy finished under its name is closed with the next round.
            if (file.whole && file.named)
                io_uring_prep_close(request(nullptr), file.copy.release());
        } else if (!inMemory[i] && looked[i] == 0) {
            // Files kept out of memory are copied from the source the first round opened.
            copyOpened(file, sources[i].get(), to);
        }
    }
    return true;
}

} // namespace platform
