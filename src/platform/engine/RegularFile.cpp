/*
 * Reads a whole regular file into a string under a byte limit. The opened descriptor is checked
 * first for its kind and then for its reported size, and the limit is checked again on each chunk
 * read. System failures come back as the strerror text.
 */
#include "platform/engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

Error SystemError(int error) { return Error{std::strerror(error)}; }

// Closes the descriptor on each way out of the reader. Copying is deleted because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Result<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::size_t spareCapacity) {
    // Non-blocking, so a pipe in the file's place is refused below instead of holding the open.
    int raw = -1;
    do {
        raw = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return SystemError(errno);
    Descriptor fd(raw);

    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file read
    // below even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) return SystemError(errno);
    if (S_ISDIR(info.st_mode)) return Error{"is a folder, not a file"};
    if (!S_ISREG(info.st_mode)) return Error{"is not a regular file"};
    const auto tooLarge = [&](std::uint64_t size) {
        return Error{"is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                     " a file here may have"};
    };
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return tooLarge(static_cast<std::uint64_t>(info.st_size));

    std::string bytes;
    // A file that keeps its reported size is appended without reallocating.
    bytes.reserve(static_cast<std::size_t>(info.st_size) + spareCapacity);
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        // Zero marks the end of the file, so the reported size never decides where reading stops.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno);
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge(bytes.size() + n);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace engine
