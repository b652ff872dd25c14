// The player's preferences: typed values by key, kept in prefs.json in the data folder and saved so
// that a crash or power loss at any moment leaves either the previous file or the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/detail/FileLayer.h"

namespace engine {

// The current UTC time as compact text, e.g. "20261223T001502Z".
std::string UtcStampNow();

// Each key holds one value of one type; setting a value of another type replaces it, and getting a
// key as a type it does not hold gives the fallback. Keys and text must be valid UTF-8. Not safe to
// use from two threads at once. Nothing is written until Flush, and the destructor does not flush
// (the engine flushes a changed store every few seconds of play, when it pauses and when it quits).
class PrefStore {
public:
    // Returns UTC time text for naming set-aside files; UtcStampNow outside tests.
    using Clock = std::function<std::string()>;

    static constexpr std::string_view kFileName = "prefs.json";

    // Purely in memory: Flush writes nothing and succeeds.
    PrefStore() = default;

    // The largest preference file read; a larger one is not the game's.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // What Open found.
    enum class Found {
        Nothing,     // no file: the store starts empty
        Read,        // the file's values
        SetAside,    // a file that is not a preference file, moved aside (or to be): starts empty
        Unreadable,  // a file that could not be read, kept as it is: starts empty and never saves
    };

    // Loads dataDir/prefs.json through `files`, which must outlive the store. No file gives an empty
    // store. A file that is read but is not a preferences file is renamed to
    // prefs.json.corrupt-<clock()> (with a numeric suffix if that name is taken), reported in one
    // log line, and the store starts empty. If it cannot be renamed it stays where it is, and every
    // flush tries again to move it aside and writes nothing until that works. A file that cannot
    // be read at all (no permission, not a regular file, too large, a failing disk) may hold the
    // player's progress intact: it is left alone, said in one log line, and no flush of this store
    // writes anything, so it is never overwritten unseen.
    static PrefStore Open(const std::filesystem::path& dataDir, FileLayer& files, Clock clock = UtcStampNow);

    Found found() const { return found_; }

    PrefStore(PrefStore&&) = default;
    PrefStore& operator=(PrefStore&&) = default;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    void SetInt(std::string_view key, std::int32_t value);
    // Rejects NaN and infinities with a log line: the file could not hold them.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    bool HasKey(std::string_view key) const;
    // Every key held, in order.
    std::vector<std::string> Keys() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Replaces prefs.json with the whole store: a new temporary file in the same folder (under a
    // name no other file has, never through a link) is written and synced, renamed over it, and
    // the folder synced. On failure logs one line and returns false;
    // the previous file is untouched unless the rename already happened, and the next Flush tries
    // again. Does nothing and succeeds when nothing changed since the last successful flush.
    bool Flush();
    // Something changed since the last successful flush.
    bool dirty() const { return dirty_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void Set(std::string_view key, Value value);
    std::string Serialize() const;
    Status WriteAtomically(const std::string& bytes);
    // Renames the unusable file out of the way; the result is where it went.
    Result<std::filesystem::path> SetAside();

    std::map<std::string, Value, std::less<>> values_;
    FileLayer* files_ = nullptr;
    std::filesystem::path dir_;
    Clock clock_;
    bool dirty_ = false;
    bool setAsidePending_ = false;
    Found found_ = Found::Nothing;
    bool unsavedReported_ = false;
};

}  // namespace engine
