/*
 * Replaces files by writing a temporary sibling and renaming it over the target, and reads whole
 * files into strings. Write hands over to the installed writer or else to WriteToDisk, which can
 * also be called directly. When reading, a missing file gives an empty optional, while other
 * failures throw. The atomic counter lets concurrent disk writes in one process pick different
 * temporary names.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {
std::atomic<unsigned> gCounter{0};
AtomicFile::Writer gWriter;

[[noreturn]] void ThrowErrno(const std::string& pWhat, const std::filesystem::path& pPath) {
    throw std::system_error(errno, std::generic_category(), pWhat + " " + pPath.string());
}

// write may take fewer bytes than asked, so the loop moves on by n: if 4096 of 10000 bytes are
// taken, 5904 remain for the next call. An interrupted call is repeated.
void WriteAll(int pFd, std::string_view pBytes, const std::filesystem::path& pPath) {
    const char* data = pBytes.data();
    size_t left = pBytes.size();
    while (left > 0) {
        ssize_t n = ::write(pFd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("Cannot write", pPath);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
}

// Closes the descriptor on every path out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor to the caller and leaves -1 behind, so the destructor does not close it
    // a second time.
    int Release() {
        int released = fd;
        fd = -1;
        return released;
    }
};

const char* KindOf(mode_t pMode) {
    if (S_ISDIR(pMode)) return "a folder";
    if (S_ISFIFO(pMode)) return "a FIFO";
    if (S_ISCHR(pMode) || S_ISBLK(pMode)) return "a device";
    if (S_ISSOCK(pMode)) return "a socket";
    return "not a regular file";
}

[[noreturn]] void ThrowNotRegular(mode_t pMode, const std::filesystem::path& pPath) {
    throw std::runtime_error(pPath.string() + " is " + KindOf(pMode) + ", not a regular file");
}

// A rename changes the folder's entries, so flushing the file does not make it durable; the folder
// has to be flushed itself.
void SyncFolder(const std::filesystem::path& pFolder) {
    FileDescriptor dir{::open(pFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) ThrowErrno("Cannot open folder", pFolder);
    if (::fsync(dir.fd) != 0) ThrowErrno("Cannot flush folder", pFolder);
}
} // namespace

std::string AtomicFile::TemporaryPrefix(const std::filesystem::path& pTarget) {
    return pTarget.filename().string() + ".tmp-";
}

AtomicFile::Writer AtomicFile::SetWriter(Writer pWriter) {
    Writer previous = std::move(gWriter);
    gWriter = std::move(pWriter);
    return previous;
}

bool AtomicFile::HasWriter() { return static_cast<bool>(gWriter); }

void AtomicFile::Write(const std::filesystem::path& pTarget, std::string_view pBytes) {
    if (gWriter)
        gWriter(pTarget, pBytes);
    else
        WriteToDisk(pTarget, pBytes);
}

void AtomicFile::WriteToDisk(const std::filesystem::path& pTarget, std::string_view pBytes) {
    std::filesystem::path folder = pTarget.parent_path();
    if (folder.empty()) folder = ".";
    // The temporary must sit in the target's folder, because rename does not work across file
    // systems. For save.json, process 4242 and counter 0 the name is save.json.tmp-4242-0.
    std::filesystem::path temporary =
        folder / (TemporaryPrefix(pTarget) + std::to_string(::getpid()) + "-" + std::to_string(gCounter++));

    // O_EXCL refuses a name that already exists instead of overwriting it. The 0600 permissions
    // carry over to the target, since rename puts this very file in its place.
    FileDescriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (file.fd < 0) ThrowErrno("Cannot create", temporary);
    // The bytes are flushed before the rename, so the target name does not come to point at
    // contents that a crash could still lose.
    try {
        WriteAll(file.fd, pBytes, temporary);
        if (::fsync(file.fd) != 0) ThrowErrno("Cannot flush", temporary);
        if (::close(file.Release()) != 0) ThrowErrno("Cannot close", temporary);
        if (::rename(temporary.c_str(), pTarget.c_str()) != 0) ThrowErrno("Cannot rename over", pTarget);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // A failure here is thrown with the new file already in place.
    SyncFolder(folder);
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& pFile) {
    FileDescriptor file{::open(pFile.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        ThrowErrno("Cannot open", pFile);
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("Cannot read", pFile);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

std::optional<std::string> AtomicFile::ReadRegular(const std::filesystem::path& pFile, size_t pMaxBytes) {
    struct stat info {};
    if (::stat(pFile.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        ThrowErrno("Cannot open", pFile);
    }
    if (!S_ISREG(info.st_mode)) ThrowNotRegular(info.st_mode, pFile);
    const std::string tooLarge = pFile.string() + " is larger than " + std::to_string(pMaxBytes) + " bytes";
    if (static_cast<unsigned long long>(info.st_size) > pMaxBytes) throw std::runtime_error(tooLarge);
    // Non-blocking and checked again once open: the name may have been replaced since the stat.
    FileDescriptor file{::open(pFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        ThrowErrno("Cannot open", pFile);
    }
    if (::fstat(file.fd, &info) != 0) ThrowErrno("Cannot read", pFile);
    if (!S_ISREG(info.st_mode)) ThrowNotRegular(info.st_mode, pFile);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("Cannot read", pFile);
        }
        if (n == 0) break;
        // A file can grow after its size was checked, so the total is tested before each append.
        // With a limit of 100000, a first 65536 bytes pass, and a further 34465 would make 100001
        // and throw.
        if (bytes.size() + static_cast<size_t>(n) > pMaxBytes) throw std::runtime_error(tooLarge);
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

void AtomicFile::RemoveLeftovers(const std::filesystem::path& pTarget) {
    std::filesystem::path folder = pTarget.parent_path();
    if (folder.empty()) folder = ".";
    std::string prefix = TemporaryPrefix(pTarget);
    std::error_code ec;
    // A folder that cannot be opened sets ec and ends the loop at once. A failed remove does not,
    // because increment overwrites ec before the next test.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The match ignores process id and counter, so a temporary of a write still in progress
        // would be removed too.
        if (name.rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), ec);
    }
}

} // namespace engine
