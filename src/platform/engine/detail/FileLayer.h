// The few file-system operations that loading and durably saving a file need, behind an interface so
// tests can make any step fail or cut the power between steps.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"

namespace engine {

// Errors carry only the system's reason ("No space left on device"); the caller knows which file and
// which step, and names them in its own message.
class FileLayer {
public:
    // The reason Create gives when something is already at the path, so the caller can try another.
    static constexpr std::string_view kAlreadyExists = "File exists";

    // A file opened for writing by Create. Meaningful only to the layer that returned it.
    using Handle = int;

    virtual ~FileLayer() = default;

    // False only when nothing is at the path (a link to nothing counts as something); a path that
    // cannot be examined counts as present so that the following Read reports why.
    virtual bool Exists(const std::filesystem::path& path) = 0;
    // Only a regular file of at most `maxBytes` bytes; anything else (a folder, a pipe, a device,
    // a larger file) is an error saying what it is. A signal during the read does not fail it.
    virtual Result<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes) = 0;

    // Creates a new, empty file and opens it for writing. Fails with kAlreadyExists when anything is
    // at the path, a link included: it never writes through a link or over another file.
    virtual Result<Handle> Create(const std::filesystem::path& path) = 0;
    // Writes every byte or fails; after a failure the file may hold a prefix of them.
    virtual Status Write(Handle file, std::string_view bytes) = 0;
    // Returns once the file's contents are on the disk.
    virtual Status Sync(Handle file) = 0;
    // Releases the handle whether or not it reports an error.
    virtual Status Close(Handle file) = 0;

    // Atomically replaces `to` (if present) with `from`. Lasts a power loss only after SyncDirectory.
    virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Returns once the folder's entries (creations, renames, removals) are on the disk.
    virtual Status SyncDirectory(const std::filesystem::path& folder) = 0;
    // Removes a file, not a folder.
    virtual Status Remove(const std::filesystem::path& path) = 0;
};

// The real file system through POSIX calls.
class PosixFileLayer final : public FileLayer {
public:
    bool Exists(const std::filesystem::path& path) override;
    Result<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes) override;
    Result<Handle> Create(const std::filesystem::path& path) override;
    Status Write(Handle file, std::string_view bytes) override;
    Status Sync(Handle file) override;
    Status Close(Handle file) override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status SyncDirectory(const std::filesystem::path& folder) override;
    Status Remove(const std::filesystem::path& path) override;
};

}  // namespace engine
