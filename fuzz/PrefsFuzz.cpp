// The preference file as the store opens it: read, parsed, and set aside when it is unusable, then
// written back, through a file layer that keeps everything in memory.

#include <map>
#include <string>

#include "FuzzTarget.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/FileLayer.h"

namespace {

// Contents are keyed by the path's text, so the object outlives each store that uses it: a second
// Open on the same object finds what the first one flushed.
class MemoryFiles final : public engine::FileLayer {
public:
    std::map<std::string, std::string> files;

    bool Exists(const std::filesystem::path& path) override { return files.count(path.string()) != 0; }
    engine::Result<std::string> Read(const std::filesystem::path& path, std::size_t) override {
        auto it = files.find(path.string());
        if (it == files.end()) return engine::Error{"No such file or directory"};
        return it->second;
    }
    engine::Result<Handle> Create(const std::filesystem::path& path) override {
        if (files.count(path.string()) != 0) return engine::Error{std::string(kAlreadyExists)};
        // One path stands for the open file and each handle is 1, so Write appends to the file
        // created last, whatever handle it gets. Two files cannot be written in turns.
        open_ = path.string();
        files[open_].clear();
        return 1;
    }
    engine::Status Write(Handle, std::string_view bytes) override {
        files[open_].append(bytes);
        return {};
    }
    engine::Status Sync(Handle) override { return {}; }
    engine::Status Close(Handle) override { return {}; }
    engine::Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        auto it = files.find(from.string());
        if (it == files.end()) return engine::Error{"No such file or directory"};
        // Inserting into a std::map leaves `it` valid, so the target is created or overwritten
        // before the source entry goes.
        files[to.string()] = std::move(it->second);
        files.erase(from.string());
        return {};
    }
    engine::Status SyncDirectory(const std::filesystem::path&) override { return {}; }
    engine::Status Remove(const std::filesystem::path& path) override {
        files.erase(path.string());
        return {};
    }

private:
    std::string open_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogSinks::Get().SetStderr(false);
    MemoryFiles disk;
    disk.files["/data/prefs.json"] = std::string(reinterpret_cast<const char*>(data), size);
    // The fixed time text keeps a run dependent on the input bytes alone, so a crash input
    // repeats.
    engine::PrefStore store = engine::PrefStore::Open("/data", disk, [] { return std::string("20261224T000000Z"); });
    // Whatever was read must write back and read again to the same values.
    store.SetInt("levelIndex", store.GetInt("levelIndex", 0));
    store.SetString("fuzz", "written");
    if (!store.Flush()) __builtin_trap();
    engine::PrefStore again = engine::PrefStore::Open("/data", disk, [] { return std::string("20261224T000001Z"); });
    // "fuzz" has a known value, but levelIndex may come from the input, so it is compared with
    // what the first store holds.
    if (again.GetString("fuzz") != "written" || again.GetInt("levelIndex") != store.GetInt("levelIndex"))
        __builtin_trap();
    return 0;
}
