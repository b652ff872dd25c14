/*
 * Holds typed preferences in one sorted map and carries them to and from a JSON file with a
 * section for each type. Open reads the file through Parse and records what it found; that record
 * later decides whether Flush may touch the file. The setters funnel into Set, which marks the
 * store dirty only on a real change, and Flush serializes the whole map when it is dirty. An
 * unusable file has to be moved aside before anything is written in its place, so Flush repeats a
 * move that failed in Open.
 */
#include "platform/engine/PrefStore.h"

#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/JsonFile.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using ValueMap = std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>>;

// These names are the file format: Parse demands exactly these three members and Serialize writes
// them. Renaming one makes existing files fail to parse, so they would be set aside and their
// values not loaded.
constexpr std::string_view kIntSection = "int";
constexpr std::string_view kFloatSection = "float";
constexpr std::string_view kStringSection = "string";
// Doubles below this magnitude round to a finite float; at or above it they round to infinity.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

// Keys from the file or the caller go into log lines quoted and escaped, so a line stays one line.
std::string Quote(std::string_view text) {
    // The replace handler substitutes bytes that are not UTF-8 instead of throwing. Set relies on
    // this, as it quotes keys that have just failed ValidUtf8.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Uses the JSON writer itself as the judge: its default handler throws on malformed UTF-8. Text
// that passes here therefore cannot make the dump in Serialize throw.
bool ValidUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

std::optional<std::int32_t> AsInt32(const Json& value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The parser stores non-negative integers as unsigned and negative ones as signed, and
    // is_number_integer is true for both, so unsigned is tested first. 2147483648 fails the first
    // range check, -2147483648 passes the second, and 3.0 is a floating-point number and matches
    // neither branch.
    if (value.is_number_unsigned()) {
        auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(n);
    } else if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        if (n >= kMin && n <= kMax) return static_cast<std::int32_t>(n);
    }
    return std::nullopt;
}

std::optional<float> AsFloat(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    double n = value.get<double>();
    if (!std::isfinite(n) || std::fabs(n) >= kFloatOverflow) return std::nullopt;
    // A double a little above FLT_MAX still has FLT_MAX as its nearest float. The text
    // 3.4028235e38 is such a value and loads as FLT_MAX, while 1e39 was already refused above.
    if (std::fabs(n) > FLT_MAX) return std::copysign(FLT_MAX, static_cast<float>(n));
    return static_cast<float>(n);
}

// Returns what is wrong with the file, or nothing when `out` holds its contents.
std::optional<std::string> Parse(const std::string& bytes, ValueMap& out) {
    Result<Json> parsed = ParseJson(bytes, "not valid JSON");
    if (!parsed) return parsed.error();
    const Json& doc = parsed.value();
    if (!doc.is_object()) return "the top level is not an object";
    // An unknown member fails the whole file, because Serialize writes only the three sections and
    // the next save would drop it.
    for (const auto& member : doc.items()) {
        const std::string& name = member.key();
        if (name != kIntSection && name != kFloatSection && name != kStringSection) {
            return "unexpected top-level member " + Quote(name);
        }
    }
    for (std::string_view name : {kIntSection, kFloatSection, kStringSection}) {
        auto section = doc.find(name);
        if (section == doc.end()) return "no " + Quote(name) + " member";
        if (!section->is_object()) return "the " + Quote(name) + " member is not an object";
    }

    // Values gather in a local map, so a failure halfway through leaves `out` untouched and Open's
    // store stays empty.
    ValueMap values;
    auto add = [&](std::string_view section, const std::string& key, auto value) -> std::optional<std::string> {
        // All sections share one map, so emplace refuses a key that an earlier section already
        // holds. With "a" under both int and float, the float entry is reported as the second
        // value.
        if (!values.emplace(key, std::move(value)).second) {
            return "key " + Quote(key) + " has a second value in " + Quote(section);
        }
        return std::nullopt;
    };
    for (const auto& entry : doc.at(kIntSection).items()) {
        auto n = AsInt32(entry.value());
        if (!n) return "int value " + Quote(entry.key()) + " is not a 32-bit integer";
        if (auto clash = add(kIntSection, entry.key(), *n)) return clash;
    }
    for (const auto& entry : doc.at(kFloatSection).items()) {
        auto n = AsFloat(entry.value());
        if (!n) return "float value " + Quote(entry.key()) + " is not a finite single-precision number";
        if (auto clash = add(kFloatSection, entry.key(), *n)) return clash;
    }
    for (const auto& entry : doc.at(kStringSection).items()) {
        if (!entry.value().is_string()) return "string value " + Quote(entry.key()) + " is not text";
        if (auto clash = add(kStringSection, entry.key(), entry.value().get<std::string>())) return clash;
    }
    out = std::move(values);
    return std::nullopt;
}

// Floats compare by bits so that writing -0 over 0 counts as a change.
template <class Value>
bool SameValue(const Value& a, const Value& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
    // Variants holding different types compare unequal, so replacing int 1 with float 1 counts as
    // a change.
    return a == b;
}

}  // namespace

std::string UtcStampNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

PrefStore PrefStore::Open(const std::filesystem::path& dataDir, FileLayer& files, Clock clock) {
    assert(clock);
    PrefStore store;
    store.files_ = &files;
    store.dir_ = dataDir;
    store.clock_ = std::move(clock);

    const std::filesystem::path file = dataDir / kFileName;
    if (!files.Exists(file)) return store;
    Result<std::string> bytes = files.Read(file, kMaxFileBytes);
    if (!bytes) {
        store.found_ = Found::Unreadable;
        LogError(file.string() + ": cannot be read: " + bytes.error() +
                 "; it is kept as it is, preferences start empty and are not saved in this run");
        return store;
    }
    // A successful load leaves dirty_ false, so a Flush with no later change does not rewrite the
    // file.
    auto wrong = Parse(*bytes, store.values_);
    if (!wrong) {
        store.found_ = Found::Read;
        return store;
    }

    store.found_ = Found::SetAside;
    Result<std::filesystem::path> moved = store.SetAside();
    if (moved) {
        LogError(file.string() + ": " + *wrong + "; moved aside to " + moved->filename().string() +
                 ", preferences start empty");
    } else {
        // The unusable file still sits under the preferences name; this flag makes Flush move it
        // before writing.
        store.setAsidePending_ = true;
        LogError(file.string() + ": " + *wrong + "; cannot move it aside (" + moved.error() +
                 "), preferences start empty and are not saved until it can be moved");
    }
    return store;
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

void PrefStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        LogWarning("preference " + Quote(key) + ": a float must be finite; not set");
        return;
    }
    Set(key, value);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    if (!ValidUtf8(value)) {
        LogWarning("preference " + Quote(key) + ": text is not valid UTF-8; not set");
        return;
    }
    Set(key, std::string(value));
}

void PrefStore::Set(std::string_view key, Value value) {
    if (!ValidUtf8(key)) {
        LogWarning("preference key " + Quote(key) + " is not valid UTF-8; not set");
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        // Setting an equal value leaves dirty_ as it was, so repeated identical sets cause no disk
        // writes.
        return;
    }
    dirty_ = true;
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key is not a change and must not trigger a save.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PrefStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PrefStore::Flush() {
    // A default-constructed store has no file layer and succeeds here even when dirty.
    if (files_ == nullptr || !dirty_) return true;
    const std::filesystem::path file = dir_ / kFileName;
    if (found_ == Found::Unreadable) {
        if (!unsavedReported_)
            LogError(file.string() + ": preferences not saved: the file could not be read at start and is kept");
        // Logged once per store, though each later Flush with unsaved changes still returns false.
        unsavedReported_ = true;
        return false;
    }
    // The move must come before the write, which would otherwise replace the unusable file and
    // lose its contents.
    if (setAsidePending_) {
        Result<std::filesystem::path> moved = SetAside();
        if (!moved) {
            LogError(file.string() +
                     ": preferences not saved: the unusable file cannot be moved aside: " + moved.error());
            return false;
        }
        // Cleared before the write, so if that write fails the next Flush does not try to move the
        // file again.
        setAsidePending_ = false;
        Log(file.string() + ": moved the unusable file aside to " + moved->filename().string());
    }
    Status written = WriteAtomically(Serialize());
    if (!written) {
        LogError("preferences not saved: " + written.error());
        return false;
    }
    // Cleared only after a successful write; every failure above leaves the changes pending for
    // the next Flush.
    dirty_ = false;
    return true;
}

std::string PrefStore::Serialize() const {
    Json doc = Json::object();
    // These references stay valid while more members are added because nlohmann::json keeps
    // objects in a std::map. All three sections are created even when empty, since Parse rejects a
    // file that lacks one.
    Json& ints = doc[std::string(kIntSection)] = Json::object();
    Json& floats = doc[std::string(kFloatSection)] = Json::object();
    Json& strings = doc[std::string(kStringSection)] = Json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* n = std::get_if<std::int32_t>(&value)) {
            ints[key] = *n;
        } else if (const auto* f = std::get_if<float>(&value)) {
            // A float widens to a double exactly, and doubles are written with enough digits to read
            // back the same double, so the float survives the trip bit for bit.
            floats[key] = static_cast<double>(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    return doc.dump(2) + "\n";
}

Status PrefStore::WriteAtomically(const std::string& bytes) {
    return WriteFileAtomically(*files_, dir_ / kFileName, bytes);
}

// The clock is asked on each attempt, so a retry carries the time of the retry. Only Open sets the
// pending flag, and it also sets clock_, so a default-constructed store never calls an empty clock
// through Flush.
Result<std::filesystem::path> PrefStore::SetAside() { return SetAsideFile(*files_, dir_ / kFileName, clock_()); }

}  // namespace engine
