#include "platform/engine/AtomicFile.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// How many numbered names a set-aside or a temporary file tries before giving up on a folder that
// lists every name as taken.
constexpr int kMaxNumberedNames = 1000;

}  // namespace

Status WriteFileAtomically(FileLayer& files, const std::filesystem::path& file, const std::string& bytes) {
    // A bare file name lies in the current folder, which is the one to sync.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // A name of this process's own; another process, a crash's leftovers, a folder or a link in
    // the way only move it on to the next.
    const std::string base = file.filename().string() + ".tmp-" + std::to_string(::getpid());
    std::filesystem::path temp = dir / base;
    Result<FileLayer::Handle> created = files.Create(temp);
    for (int n = 1; !created && created.error() == FileLayer::kAlreadyExists && n <= kMaxNumberedNames; ++n) {
        temp = dir / (base + "-" + std::to_string(n));
        created = files.Create(temp);
    }
    if (!created) return Error{temp.string() + ": cannot create: " + created.error()};
    const FileLayer::Handle handle = *created;

    std::string step = "cannot write";
    Status status = files.Write(handle, bytes);
    if (status) {
        step = "cannot sync";
        status = files.Sync(handle);
    }
    Status closed = files.Close(handle);
    if (status && !closed) {
        step = "cannot close";
        status = closed;
    }
    if (status) {
        step = "cannot rename over " + file.filename().string();
        status = files.Rename(temp, file);
    }
    if (!status) {
        std::string message = temp.string() + ": " + step + ": " + status.error();
        Status removed = files.Remove(temp);
        if (!removed) message += "; left behind: " + removed.error();
        return Error{message};
    }

    // The rename is done; until the folder is synced a power loss may still bring back the old file.
    Status synced = files.SyncDirectory(dir);
    if (!synced)
        return Error{dir.string() + ": cannot sync the folder after replacing " + file.filename().string() + ": " +
                     synced.error()};
    return {};
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// The pid in NAME.tmp-<pid> or NAME.tmp-<pid>-<n>; nothing for any other name.
std::optional<pid_t> TemporaryFileOwner(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() || pid <= 0) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (rest.empty()) return pid;
    if (rest.front() != '-' || rest.size() == 1) return std::nullopt;
    for (char c : rest.substr(1))
        if (c < '0' || c > '9') return std::nullopt;
    return pid;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

int RemoveStaleTemporaryFiles(FileLayer& files, const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<pid_t> owner = TemporaryFileOwner(it->path().filename().native());
        if (!owner || *owner == ::getpid() || !ProcessIsGone(*owner)) continue;
        // The entry itself, not what a link points to.
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (files.Remove(it->path())) ++removed;
    }
    return removed;
}

Result<std::filesystem::path> SetAsideFile(FileLayer& files, const std::filesystem::path& file,
                                           const std::string& stamp) {
    const std::filesystem::path dir = file.parent_path();
    const std::string base = file.filename().string() + ".corrupt-" + stamp;
    std::filesystem::path target = dir / base;
    for (int n = 1; files.Exists(target); ++n) {
        if (n > kMaxNumberedNames) return Error{"no free name like " + base};
        target = dir / (base + "-" + std::to_string(n));
    }
    Status moved = files.Rename(file, target);
    if (!moved) return Error{moved.error()};
    return target;
}

}  // namespace engine
