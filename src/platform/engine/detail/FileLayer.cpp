/*
 * Turns POSIX failures into Error values holding the system's text for errno. To replace a file
 * durably, a caller runs Create, Write, Sync and Close on a new file, then Rename onto the target
 * and SyncDirectory on its folder. No state is kept here, so the descriptor from Create stays the
 * caller's to pass to Close.
 */
#include "platform/engine/detail/FileLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/RegularFile.h"

namespace engine {

namespace {

Error LastError() { return Error{std::strerror(errno)}; }

// fsync on a descriptor, retried when a signal interrupts it.
Status SyncDescriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return LastError();
    }
    return {};
}

}  // namespace

bool PosixFileLayer::Exists(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return true;
    // ENOTDIR means a parent in the path is not a folder, so nothing can be there; EACCES, for
    // one, yields true.
    return errno != ENOENT && errno != ENOTDIR;
}

Result<std::string> PosixFileLayer::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    return ReadRegularFile(path, maxBytes);
}

Result<FileLayer::Handle> PosixFileLayer::Create(const std::filesystem::path& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    // A fixed reason lets the caller compare against it, whatever wording strerror uses.
    if (fd < 0 && errno == EEXIST) return Error{std::string(kAlreadyExists)};
    if (fd < 0) return LastError();
    return fd;
}

Status PosixFileLayer::Write(Handle file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(file, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        // write may take fewer bytes than asked: 4 of 10 leaves 6 for the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Status PosixFileLayer::Sync(Handle file) { return SyncDescriptor(file); }

Status PosixFileLayer::Close(Handle file) {
    // On Linux the descriptor is gone even when close reports EINTR, so it must not be retried.
    if (::close(file) != 0 && errno != EINTR) return LastError();
    return {};
}

Status PosixFileLayer::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    return {};
}

Status PosixFileLayer::SyncDirectory(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    // The status is taken before close, which could overwrite errno.
    Status status = SyncDescriptor(fd);
    ::close(fd);
    return status;
}

Status PosixFileLayer::Remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) return LastError();
    return {};
}

}  // namespace engine
