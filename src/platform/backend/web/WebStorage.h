// The data directory in the browser's persistent storage: emscripten's IndexedDB-backed file
// system, mounted and read back before the program starts (see web/pre.js). Files are written to
// memory as on any file system; this layer makes every durable save (the folder synced after a
// rename) persist the whole folder to IndexedDB, so a saved level outlives the tab.
#pragma once

#include <filesystem>

#include "platform/engine/detail/FileLayer.h"

namespace engine::web {

class PersistentFileLayer final : public FileLayer {
public:
    bool Exists(const std::filesystem::path& path) override { return files_.Exists(path); }
    Result<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes) override {
        return files_.Read(path, maxBytes);
    }
    Result<Handle> Create(const std::filesystem::path& path) override { return files_.Create(path); }
    Status Write(Handle file, std::string_view bytes) override { return files_.Write(file, bytes); }
    Status Sync(Handle file) override { return files_.Sync(file); }
    Status Close(Handle file) override { return files_.Close(file); }
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return files_.Rename(from, to);
    }
    Status SyncDirectory(const std::filesystem::path& folder) override;
    Status Remove(const std::filesystem::path& path) override { return files_.Remove(path); }

private:
    PosixFileLayer files_;
};

// Writes what the data directory holds to IndexedDB now (the log and the analytics, appended
// between saves, go with it). One write at a time; a request during one follows it.
void PersistDataDirectory();

// Whether the data directory was read back from IndexedDB at start (false: the browser refused
// its storage, and this run keeps its files only in memory).
bool DataDirectoryIsPersistent();

}  // namespace engine::web
