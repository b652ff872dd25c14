#include "platform/engine/AtomicFile.h"

#include <unistd.h>

namespace engine {

namespace {

// How many numbered names a set-aside or a temporary file tries before giving up on a folder that
// lists every name as taken.
constexpr int kMaxNumberedNames = 1000;

}  // namespace

Status WriteFileAtomically(FileLayer& files, const std::filesystem::path& file, const std::string& bytes) {
    const std::filesystem::path dir = file.parent_path();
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
