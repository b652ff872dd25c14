#include "platform/engine/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Writes all of `bytes` or fails; `written` says how much got out either way.
bool WriteAll(int fd, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

AppendFile::AppendFile(std::filesystem::path path, std::uint64_t maxBytes, GapLine gapLine)
    : path_(std::move(path)), maxBytes_(maxBytes), gapLine_(std::move(gapLine)) {}

AppendFile::~AppendFile() { Close(); }

std::filesystem::path AppendFile::OlderPath() const {
    std::filesystem::path older = path_;
    older.replace_filename(path_.stem().string() + ".1" + path_.extension().string());
    return older;
}

std::optional<std::string> AppendFile::Open() {
    std::optional<std::string> why = OpenDescriptor();
    if (why) outageSaid_ = true;
    return why;
}

std::optional<std::string> AppendFile::OpenDescriptor() {
    if (fd_ >= 0) return std::nullopt;
    // Never through a planted link, never blocking on a pipe put in the file's place, and private
    // whatever the umask: the lines tell what the player did.
    int fd = -1;
    do {
        fd =
            ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) return path_.string() + ": cannot open: it is a symbolic link, which is not followed";
        return path_.string() + ": cannot open: " + std::strerror(error);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return path_.string() + ": cannot open: it is not a regular file";
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return std::nullopt;
}

void AppendFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<std::string> AppendFile::TurnOver() {
    Close();
    const std::filesystem::path older = OlderPath();
    if (::rename(path_.c_str(), older.c_str()) == 0) return OpenDescriptor();
    // Something that cannot be replaced (a folder) holds the older name. The file still may not
    // grow without bound: it starts over in place, and says so.
    std::string problem = path_.string() + ": cannot move to " + older.filename().string() + ": " +
                          std::strerror(errno) + "; the file starts over instead and its older lines are dropped";
    if (auto why = OpenDescriptor()) return problem + "; " + *why;
    if (::ftruncate(fd_, 0) != 0) {
        problem += std::string("; cannot empty it either: ") + std::strerror(errno);
        Close();
        return problem;
    }
    size_ = 0;
    return problem;
}

AppendFile::Outcome AppendFile::Append(std::string_view line) {
    Outcome out;
    auto lose = [&](std::string why) {
        // Said once per outage; the gap line tells the rest once the file works again.
        if (!outageSaid_ && !out.problem) out.problem = std::move(why);
        outageSaid_ = true;
        ++lost_;
        return out;
    };
    if (auto why = OpenDescriptor()) return lose(*why);
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        out.problem = TurnOver();
        if (fd_ < 0) return lose({});
    }
    std::string bytes;
    if (lost_ > 0) bytes = gapLine_(lost_);
    bytes += line;
    std::size_t written = 0;
    const bool whole = WriteAll(fd_, bytes, written);
    size_ += written;
    if (whole) {
        out.written = true;
        out.resumedAfter = std::exchange(lost_, 0);
        outageSaid_ = false;
        return out;
    }
    const int error = errno;
    // A line cut short is ended so the next one starts on a line of its own; the descriptor is
    // opened anew next time, in case the file itself went away.
    if (written > 0 && ::write(fd_, "\n", 1) == 1) ++size_;
    Close();
    return lose(path_.string() + ": cannot write: " + std::strerror(error));
}

}  // namespace engine
