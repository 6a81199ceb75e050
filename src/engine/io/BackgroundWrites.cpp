#include "engine/io/BackgroundWrites.h"

#include <pthread.h>
#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "engine/io/AtomicFile.h"

namespace engine {

namespace {
// What identifies a file's version on disk: replaced by a rename, it is another inode; written in place, its size or
// modification time moves.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::filesystem::path& pFile) {
    struct stat info {};
    if (::stat(pFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec),
                     static_cast<long long>(info.st_mtim.tv_nsec)};
}

class Writer;
Writer& TheWriter();

class Writer {
public:
    ~Writer() {
        {
            std::unique_lock lock(mMutex);
            mStopping = true;
        }
        mChanged.notify_all();
        // A forked child's copy of the worker is no thread of its own: it is left alone.
        if (mThread) {
            mThread->join();
            delete mThread;
        }
    }

    void Write(const std::filesystem::path& pFile, std::string pBytes) {
        std::unique_lock lock(mMutex);
        if (!mThread) {
            static const bool registered = [] {
                ::pthread_atfork(&Writer::BeforeFork, &Writer::AfterForkInParent, &Writer::AfterForkInChild);
                return true;
            }();
            (void)registered;
            mThread = new std::thread([this] { Run(); });
        }
        mChanged.wait(lock, [&] { return mQueue.size() < BackgroundWrites::kMaxQueued; });
        mQueue.push_back({pFile, std::move(pBytes)});
        mChanged.notify_all();
    }

    void Flush() {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [&] { return mQueue.empty() && !mBusy; });
    }

    bool IsWriting(const std::filesystem::path& pFile) {
        std::unique_lock lock(mMutex);
        if (mBusy && mBusyFile == pFile) return true;
        for (const Job& job : mQueue)
            if (job.file == pFile) return true;
        return false;
    }

    std::vector<BackgroundWrites::Failure> TakeFailures(const std::filesystem::path& pFile) {
        std::unique_lock lock(mMutex);
        std::vector<BackgroundWrites::Failure> failures;
        std::erase_if(mFailures, [&](BackgroundWrites::Failure& pFailure) {
            if (pFailure.file != pFile) return false;
            failures.push_back(std::move(pFailure));
            return true;
        });
        return failures;
    }

    std::pair<size_t, size_t> Counts() {
        std::unique_lock lock(mMutex);
        return {mWritten, mSkipped};
    }

private:
    // A fork waits for the queue's lock, so that the child's copy of the queue is whole.
    static void BeforeFork() { TheWriter().mMutex.lock(); }
    static void AfterForkInParent() { TheWriter().mMutex.unlock(); }
    static void AfterForkInChild() { TheWriter().ForgetInChild(); }
    // In a forked child (called with the mutex held by the fork's prepare step): the worker did not come along; the
    // parent's queue is the parent's to write, and the child starts its own worker when it writes.
    void ForgetInChild() {
        // The parent's worker may have been waiting on the condition: the child starts from a fresh one (the copy is
        // neither used nor destroyed, as destroying a condition with waiters may wait for them).
        new (&mChanged) std::condition_variable;
        mThread = nullptr;
        mQueue.clear();
        mBusy = false;
        mBusyFile.clear();
        mKnown.clear();
        mMutex.unlock();
    }

    struct Job {
        std::filesystem::path file;
        std::string bytes;
    };
    // What the worker last wrote to a file, and the file's stamp just after.
    struct Known {
        std::string bytes;
        FileStamp stamp;
    };

    // Drains the queue until the writer is destroyed; the queue is written out before it stops. The queue and what
    // is known of the files change only under the lock, so that a fork copies them whole.
    void Run() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [&] { return mStopping || !mQueue.empty(); });
            if (mQueue.empty()) return; // stopping with nothing left
            Job job = std::move(mQueue.front());
            mQueue.pop_front();
            mBusy = true;
            mBusyFile = job.file;
            std::optional<FileStamp> knownStamp;
            if (auto known = mKnown.find(job.file); known != mKnown.end() && known->second.bytes == job.bytes)
                knownStamp = known->second.stamp;
            mChanged.notify_all();
            lock.unlock();

            const bool skip = knownStamp && StampOf(job.file) == knownStamp;
            std::optional<BackgroundWrites::Failure> failure;
            std::optional<FileStamp> stamp;
            if (!skip) {
                try {
                    AtomicFile::WriteToDisk(job.file, job.bytes);
                    stamp = StampOf(job.file);
                } catch (const std::exception& e) { failure = BackgroundWrites::Failure{job.file, e.what()}; }
            }

            lock.lock();
            if (!skip) {
                if (stamp)
                    mKnown[job.file] = {std::move(job.bytes), *stamp};
                else
                    mKnown.erase(job.file);
            }
            if (failure) mFailures.push_back(std::move(*failure));
            ++(skip ? mSkipped : mWritten);
            mBusy = false;
            mBusyFile.clear();
            mChanged.notify_all();
        }
    }

    std::condition_variable mChanged;
    std::deque<Job> mQueue;
    std::vector<BackgroundWrites::Failure> mFailures;
    std::map<std::filesystem::path, Known> mKnown;
    std::filesystem::path mBusyFile;
    bool mBusy = false;
    bool mStopping = false;
    size_t mWritten = 0, mSkipped = 0;
    std::mutex mMutex;
    std::thread* mThread = nullptr;
};

Writer& TheWriter() {
    static Writer writer; // destroyed at exit, after writing what is queued
    return writer;
}
} // namespace

void BackgroundWrites::Write(const std::filesystem::path& pFile, std::string pBytes) {
    TheWriter().Write(pFile, std::move(pBytes));
}

void BackgroundWrites::Flush() { TheWriter().Flush(); }

bool BackgroundWrites::IsWriting(const std::filesystem::path& pFile) { return TheWriter().IsWriting(pFile); }

std::vector<BackgroundWrites::Failure> BackgroundWrites::TakeFailures(const std::filesystem::path& pFile) {
    return TheWriter().TakeFailures(pFile);
}

size_t BackgroundWrites::Written() { return TheWriter().Counts().first; }

size_t BackgroundWrites::Skipped() { return TheWriter().Counts().second; }

} // namespace engine
