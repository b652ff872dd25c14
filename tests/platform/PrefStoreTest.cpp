/*
 * Checks that stored preferences survive saving and reopening, and that a failed, interrupted or
 * refused save never costs the player the earlier file. The usual path is to set values, call
 * Flush, and open a second store on the same folder, because only that shows what reached
 * prefs.json. File access goes through a FileLayer, so the store can run on the real file system,
 * on one that refuses changes to a folder, or on a disk in memory. That disk numbers its calls, so
 * a test can repeat a save and break it one call later each time. Log lines are captured around an
 * action to check that trouble is reported once.
 */
#include "platform/engine/PrefStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "support/KilledChild.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fixed time makes the name of a file set aside predictable, so tests can look for it exactly.
const PrefStore::Clock kClock = [] { return std::string("20261223T001502Z"); };
const std::string kSetAsideName = "prefs.json.corrupt-20261223T001502Z";

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the folders of one process.
    TempFolder() {
        static int counter = 0;
        path_ =
            fs::temp_directory_path() / ("pella-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // An earlier process with the same id may have been stopped before it cleaned up.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // Taking the error code keeps remove_all from throwing file system errors, which would end
        // the program if one left a destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Binary mode keeps the bytes as they are. A missing file reads as an empty string, so where the
// difference matters tests check existence separately.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so the file is closed and its bytes are written out by the end of the
// statement.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Lines logged while `action` runs.
template <class Action>
std::vector<LogLine> LinesFrom(Action&& action) {
    // Capturing starts just before the action and stops right after it, so lines from a test's own
    // setup are not counted.
    LogSinks::Get().SetStderr(false);
    LogSinks::Get().StartCapture();
    action();
    return LogSinks::Get().StopCapture();
}

// One folder held in memory that keeps apart what the program has done and what would survive a
// power loss. File contents are safe once synced; unsynced contents may be lost or may already have
// been written back. Folder changes (create, rename, remove) reach the disk in order: all of them up
// to the last folder sync, and after a power loss any prefix of the later ones, as a journaling file
// system may have committed some of them already.
class SimulatedDisk final : public FileLayer {
public:
    // Decides whether call number `call` (counted from the disk's creation) fails.
    using FailRule = std::function<bool(int call, std::string_view operation)>;

    // Replaces the rule set before; nullptr removes it, as Begin calls a rule only if there is
    // one.
    void FailWhen(FailRule rule) { failRule_ = std::move(rule); }
    // Call number `call` and every later one find the power gone and change nothing.
    void CutPowerAt(int call) { powerCut_ = call; }
    // Also the number the next call will get, as numbering starts at 0. Tests add an offset to it
    // to pick a call inside the coming flush.
    int Calls() const { return static_cast<int>(callNames_.size()); }
    const std::string& CallName(int call) const { return callNames_.at(static_cast<std::size_t>(call)); }
    std::size_t PendingFolderChanges() const { return pending_.size(); }

    // Power comes back: the first `keptFolderChanges` unsynced folder changes made it to the disk, and
    // every file holds what was last synced into it, or, with `unsyncedDataWritten`, what was last
    // written to it.
    void Reboot(std::size_t keptFolderChanges, bool unsyncedDataWritten) {
        // The changes are replayed in order onto the names already on the disk. A rename needs the
        // link before it, which is why a prefix can be kept but not an arbitrary selection.
        for (std::size_t i = 0; i < keptFolderChanges && i < pending_.size(); ++i) Apply(pending_[i], synced_);
        pending_.clear();
        names_ = synced_;
        if (!unsyncedDataWritten) {
            // A file never synced comes back empty, even if its name made it to the disk.
            for (auto& [id, inode] : inodes_) inode.data = inode.synced;
        }
        // Handles from before the power loss are void, and the faults are cleared so that the
        // store can be opened normally. The call count carries on.
        handles_.clear();
        powerCut_.reset();
        failRule_ = nullptr;
    }

    // A file already safely on the disk, for setting up a test.
    void Put(const fs::path& path, const std::string& bytes) {
        // Fills both the current and the synced side, so the file survives any reboot, and adds
        // nothing to the call count or the pending changes.
        int id = nextInode_++;
        inodes_[id] = {bytes, bytes};
        names_[path.string()] = synced_[path.string()] = id;
    }
    std::string Bytes(const fs::path& path) const {
        auto it = names_.find(path.string());
        // The marker tells a missing file from an empty one. Like Names, this bypasses Begin, so
        // looking at the disk does not shift the call numbers.
        return it == names_.end() ? "(absent)" : inodes_.at(it->second).data;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, id] : names_) names.push_back(fs::path(name).filename().string());
        return names;
    }

    bool Exists(const fs::path& path) override {
        // A bool cannot carry an error, so a check that fails answers that the name is taken.
        if (Begin("Exists")) return true;
        return names_.count(path.string()) != 0;
    }
    Result<std::string> Read(const fs::path& path, std::size_t) override {
        if (auto failure = Begin("Read")) return Error{*failure};
        auto it = names_.find(path.string());
        if (it == names_.end()) return Error{"No such file or directory"};
        // Gives the latest contents, synced or not, as a running program sees its own writes. The
        // size limit is ignored here.
        return inodes_.at(it->second).data;
    }
    Result<Handle> Create(const fs::path& path) override {
        if (auto failure = Begin("Create")) return Error{*failure};
        // Creation never opens an existing file, and this error differs from the others, so a
        // caller can tell a taken name from a real failure.
        if (names_.count(path.string()) != 0) return Error{std::string(kAlreadyExists)};
        const int id = nextInode_++;
        inodes_[id] = {};
        names_[path.string()] = id;
        // The program sees the new name at once, but the disk only learns of it through a folder
        // sync or a reboot that keeps this change.
        pending_.push_back({Change::Kind::Link, "", path.string(), id});
        Handle handle = nextHandle_++;
        handles_[handle] = id;
        return handle;
    }
    Status Write(Handle file, std::string_view bytes) override {
        // The handle is looked up before the call is counted, so writing through a closed one
        // throws even when the call was due to fail.
        std::string& data = inodes_.at(handles_.at(file)).data;
        if (auto failure = Begin("Write")) {
            // A full disk takes part of the write before it refuses the rest.
            if (!PowerLost()) data.append(bytes.substr(0, bytes.size() / 2));
            return Error{*failure};
        }
        data.append(bytes);
        return {};
    }
    Status Sync(Handle file) override {
        if (auto failure = Begin("Sync")) return Error{*failure};
        Inode& inode = inodes_.at(handles_.at(file));
        // Only the contents become durable. A synced file whose creation is still pending can
        // disappear at a reboot.
        inode.synced = inode.data;
        return {};
    }
    Status Close(Handle file) override {
        // The handle is given up before the outcome is decided, so after a failed close the caller
        // must not close it again.
        EXPECT_EQ(handles_.erase(file), 1u) << "closed a handle that is not open";
        if (auto failure = Begin("Close")) return Error{*failure};
        return {};
    }
    Status Rename(const fs::path& from, const fs::path& to) override {
        if (auto failure = Begin("Rename")) return Error{*failure};
        if (names_.count(from.string()) == 0) return Error{"No such file or directory"};
        Change change{Change::Kind::Rename, from.string(), to.string(), 0};
        // The running program sees the rename now, while the synced names still lead to the old
        // file. Its contents stay in inodes_, and that is how a reboot that drops the rename
        // brings the old file back.
        Apply(change, names_);
        pending_.push_back(change);
        return {};
    }
    Status SyncDirectory(const fs::path&) override {
        if (auto failure = Begin("SyncDirectory")) return Error{*failure};
        // The folder argument is not needed, as the disk holds a single folder. After this no
        // reboot can undo the changes.
        for (const Change& change : pending_) Apply(change, synced_);
        pending_.clear();
        return {};
    }
    Status Remove(const fs::path& path) override {
        if (auto failure = Begin("Remove")) return Error{*failure};
        if (names_.count(path.string()) == 0) return Error{"No such file or directory"};
        // Only the name goes; the contents are kept, as the synced names may still lead to them.
        Change change{Change::Kind::Unlink, path.string(), "", 0};
        Apply(change, names_);
        pending_.push_back(change);
        return {};
    }

private:
    // `data` is what the running program reads, `synced` what a power loss leaves for certain.
    struct Inode {
        std::string data;
        std::string synced;
    };
    // A link uses `to` and `inode`, a rename `from` and `to`, an unlink only `from`; the fields a
    // kind does not use are left empty or zero.
    struct Change {
        enum class Kind { Link, Rename, Unlink } kind;
        std::string from, to;
        int inode;
    };
    using NameTable = std::map<std::string, int>;

    // The same steps serve the current and the synced names, so both go through identical changes
    // and differ only in when.
    static void Apply(const Change& change, NameTable& names) {
        switch (change.kind) {
            case Change::Kind::Link:
                names[change.to] = change.inode;
                break;
            case Change::Kind::Rename:
                // An existing target is replaced in one step. A missing source throws, which would
                // reveal changes applied out of order.
                names[change.to] = names.at(change.from);
                names.erase(change.from);
                break;
            case Change::Kind::Unlink:
                names.erase(change.from);
                break;
        }
    }

    // Meant to be asked after Begin has recorded the call, so call n sees a count of n + 1. With
    // the cut at 12, call 11 sees 12 and goes through, while call 12 sees 13 and fails.
    bool PowerLost() const { return powerCut_ && Calls() > *powerCut_; }

    // Counts the call; returns why it fails, if it does.
    std::optional<std::string> Begin(std::string_view operation) {
        // The number is taken before the name is added, and failing calls are recorded too, so
        // CallName can later tell which step was broken.
        int call = Calls();
        callNames_.emplace_back(operation);
        if (PowerLost()) return "power lost";
        if (failRule_ && failRule_(call, operation)) return "No space left on device";
        return std::nullopt;
    }

    std::map<int, Inode> inodes_;
    // `names_` is the folder as the program sees it, `synced_` as the disk has it; `pending_`
    // holds the changes between them in order. All the state is held by value, so copying a disk
    // gives an independent one, which the power loss test relies on.
    NameTable names_, synced_;
    std::vector<Change> pending_;
    std::map<Handle, int> handles_;
    std::vector<std::string> callNames_;
    FailRule failRule_;
    std::optional<int> powerCut_;
    int nextInode_ = 1;
    Handle nextHandle_ = 1;
};

const fs::path kSimDir = "/sim";
const fs::path kSimFile = kSimDir / "prefs.json";

// The old and new contents that the flush tests move between.
void WriteOld(PrefStore& store) {
    // The new contents change both of these keys and add a third, so a mixture of the two saves
    // matches neither description below.
    store.SetInt("a", 1);
    store.SetString("s", "old");
}
void WriteNew(PrefStore& store) {
    store.SetInt("a", 2);
    store.SetString("s", "new");
    store.SetFloat("f", 0.5f);
}
// The fallbacks make missing keys visible: an empty store reads as -1|?|-. The float is printed
// with six decimals, hence 0.500000 in the new state.
std::string Describe(const PrefStore& store) {
    return std::to_string(store.GetInt("a", -1)) + "|" + store.GetString("s", "?") + "|" +
           (store.HasKey("f") ? std::to_string(store.GetFloat("f")) : "-");
}
const std::string kOldState = "1|old|-";
const std::string kNewState = "2|new|0.500000";

TEST(PrefStore, EveryTypeRoundTripsThroughTheFileExactly) {
    const std::vector<std::int32_t> ints = {0, -1, 42, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    // The hard cases are the negative zero, the smallest denormal, and 16777217, which a float
    // cannot hold, so the literal is already 16777216 when it is stored.
    const std::vector<float> floats = {0.0f,        -0.0f,    0.1f,
                                       1.0f / 3.0f, -2.5e-7f, FLT_MAX,
                                       -FLT_MAX,    FLT_MIN,  std::numeric_limits<float>::denorm_min(),
                                       16777217.0f};
    // The string with a NUL inside is given its length of 10, as it would otherwise end at the
    // NUL.
    const std::vector<std::string> strings = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                              std::string("nul\0inside", 10), "\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x99\x82"};
    TempFolder folder;
    PosixFileLayer files;
    {
        PrefStore store = PrefStore::Open(folder.path(), files, kClock);
        // Each type has its own prefix because a key holds one value only; a shared name would
        // overwrite the value of another type.
        for (std::size_t i = 0; i < ints.size(); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < strings.size(); ++i) store.SetString("s" + std::to_string(i), strings[i]);
        ASSERT_TRUE(store.Flush());
    }

    auto doc = nlohmann::json::parse(ReadBytes(folder.path() / "prefs.json"));
    // All three sections have to be there and nothing else, as the reader rejects both a missing
    // and an extra member.
    std::set<std::string> members;
    for (const auto& member : doc.items()) members.insert(member.key());
    EXPECT_EQ(members, (std::set<std::string>{"float", "int", "string"}));

    std::vector<LogLine> lines;
    std::optional<PrefStore> reopened;
    // The store is built inside the captured action and used after it, hence the optional. A sound
    // file must load without a word in the log.
    lines = LinesFrom([&] { reopened.emplace(PrefStore::Open(folder.path(), files, kClock)); });
    EXPECT_TRUE(lines.empty());
    // The fallbacks 7, 7.0 and ? are not among the stored values, so a lost key cannot pass for a
    // kept one.
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(reopened->GetInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        float back = reopened->GetFloat("f" + std::to_string(i), 7.0f);
        // Compares the bits because 0.0 == -0.0 holds, and a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(reopened->GetString("s" + std::to_string(i), "?"), strings[i]);
    }
}

TEST(PrefStore, AKeyHoldsOneValueOfOneTypeAndGettersOfOtherTypesGiveTheFallback) {
    PrefStore store;  // in memory
    store.SetInt("k", 5);
    store.SetString("k", "text");
    EXPECT_TRUE(store.HasKey("k"));
    // The text took the place of the 5, so the int is gone and not merely hidden.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("k", "fallback"), "text");
    store.SetFloat("k", 1.5f);
    EXPECT_EQ(store.GetString("k", "fallback"), "fallback");
    EXPECT_EQ(store.GetFloat("k"), 1.5f);
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    // A store that lives in memory has no file to write, and its Flush still reports success.
    EXPECT_TRUE(store.Flush());
}

// Each change here was made after a flush, so each must itself mark the store as changed, and a type
// replacement must not leave the old value behind in its section of the file.
TEST(PrefStore, ChangesAfterAFlushReachTheFile) {
    TempFolder folder;
    PosixFileLayer files;
    {
        PrefStore store = PrefStore::Open(folder.path(), files, kClock);
        store.SetInt("retyped", 1);
        store.SetFloat("zero", 0.0f);
        store.SetString("deleted", "x");
        ASSERT_TRUE(store.Flush());
        store.SetString("retyped", "now text");
        // 0.0 and -0.0 compare equal, so a store that skipped unchanged values with a plain ==
        // would lose this change.
        store.SetFloat("zero", -0.0f);
        store.DeleteKey("deleted");
        ASSERT_TRUE(store.Flush());
    }
    PrefStore reopened = PrefStore::Open(folder.path(), files, kClock);
    EXPECT_EQ(reopened.GetString("retyped"), "now text");
    // The fallback has no sign bit, so a missing key fails here as well.
    EXPECT_TRUE(std::signbit(reopened.GetFloat("zero", 1.0f)));
    EXPECT_FALSE(reopened.HasKey("deleted"));

    reopened.DeleteAll();
    // Emptying the store has to count as a change too, or the file would keep the old keys.
    ASSERT_TRUE(reopened.Flush());
    PrefStore emptied = PrefStore::Open(folder.path(), files, kClock);
    EXPECT_FALSE(emptied.HasKey("retyped"));
    EXPECT_FALSE(emptied.HasKey("zero"));
}

TEST(PrefStore, ValuesTheFileCannotHoldAreRefusedWithOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> misuse;
    };
    const std::vector<Case> cases = {
        {"NaN", [](PrefStore& s) { s.SetFloat("k", std::numeric_limits<float>::quiet_NaN()); }},
        {"infinity", [](PrefStore& s) { s.SetFloat("k", -std::numeric_limits<float>::infinity()); }},
        {"text not UTF-8", [](PrefStore& s) { s.SetString("k", "\xff\xfe"); }},
        {"key not UTF-8", [](PrefStore& s) { s.SetInt("\xc3", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        PosixFileLayer files;
        PrefStore store = PrefStore::Open(folder.path(), files, kClock);
        // Gives the key a good value first, so the checks can tell a refused value from one that
        // replaced or erased it.
        store.SetInt("k", 3);
        auto lines = LinesFrom([&] { c.misuse(store); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].level, LogLevel::Info);
        EXPECT_EQ(store.GetInt("k"), 3);
        // The refused value must not have entered the store at all, or this save or the next load
        // would trip over it.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(PrefStore::Open(folder.path(), files, kClock).GetInt("k"), 3);
    }
}

// Joins the member lists of the three sections into one document: an int list of "a": 1 and two
// empty lists give {"int": {"a": 1}, "float": {}, "string": {}}.
std::string Doc(std::string_view ints, std::string_view floats, std::string_view strings) {
    return "{\"int\": {" + std::string(ints) + "}, \"float\": {" + std::string(floats) + "}, \"string\": {" +
           std::string(strings) + "}}";
}

TEST(PrefStore, AnUnusableFileIsSetAsideWhole) {
    // Each file has a good entry "a" before the bad one, so loading half of it would show.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated JSON", R"({"int": {"a": 1}, "float": {)"},
        {"empty file", ""},
        {"number beyond a double", Doc(R"("a": 1)", R"("z": 1e400)", "")},
        {"top level not an object", R"([{"int": {"a": 1}}])"},
        {"member missing", R"({"int": {"a": 1}, "float": {}})"},
        {"extra member", R"({"int": {"a": 1}, "float": {}, "string": {}, "bool": {}})"},
        {"section not an object", R"({"int": {"a": 1}, "float": [], "string": {}})"},
        {"int with a fraction", Doc(R"("a": 1, "z": 3.9)", "", "")},
        {"int above 32 bits", Doc(R"("a": 1, "z": 3000000000)", "", "")},
        {"int below 32 bits", Doc(R"("a": 1, "z": -3000000000)", "", "")},
        {"text in an int field", Doc(R"("a": 1, "z": "3")", "", "")},
        {"text in a float field", Doc(R"("a": 1)", R"("z": "0.5")", "")},
        {"float beyond single precision", Doc(R"("a": 1)", R"("z": 1e39)", "")},
        {"number in a string field", Doc(R"("a": 1)", "", R"("z": 5)")},
        {"key in two sections", Doc(R"("a": 1)", "", R"("a": "x")")},
        {"text not UTF-8", Doc(R"("a": 1)", "", "\"z\": \"\xff\"")},
        {"a whole file before a NUL byte", Doc(R"("a": 1)", "", "") + '\0' + "{}"},
    };
    // Some cases differ only in which limit they pass: 1e400 is too large for a double, while 1e39
    // fits a double but not a float, which ends near 3.4e38. 3000000000 is past the 2147483647 of
    // a 32-bit int.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempFolder folder;
        PosixFileLayer files;
        WriteBytes(folder.path() / "prefs.json", bytes);
        std::optional<PrefStore> store;
        auto lines = LinesFrom([&] { store.emplace(PrefStore::Open(folder.path(), files, kClock)); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].level, LogLevel::Info);
        // The line has to name the new file, so that whoever reads the log can find the old
        // contents.
        EXPECT_NE(lines[0].text.find(kSetAsideName), std::string::npos) << lines[0].text;
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(fs::exists(folder.path() / "prefs.json"));
        // The damaged file is moved and not rewritten, so even a NUL or broken text in it is kept
        // byte for byte.
        EXPECT_EQ(ReadBytes(folder.path() / kSetAsideName), bytes);

        // The store stays usable after the move, and its next save must leave the file set aside
        // untouched.
        store->SetInt("b", 2);
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(ReadBytes(folder.path() / kSetAsideName), bytes);
    }
}

TEST(PrefStore, SettingAsideNeverReplacesAnEarlierSetAsideFile) {
    TempFolder folder;
    PosixFileLayer files;
    // With the plain name and -1 taken, the third file has to go to -2.
    WriteBytes(folder.path() / kSetAsideName, "first");
    WriteBytes(folder.path() / (kSetAsideName + "-1"), "second");
    WriteBytes(folder.path() / "prefs.json", "third");
    auto lines = LinesFrom([&] { (void)PrefStore::Open(folder.path(), files, kClock); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find(kSetAsideName + "-2"), std::string::npos) << lines[0].text;
    EXPECT_EQ(ReadBytes(folder.path() / kSetAsideName), "first");
    EXPECT_EQ(ReadBytes(folder.path() / (kSetAsideName + "-1")), "second");
    EXPECT_EQ(ReadBytes(folder.path() / (kSetAsideName + "-2")), "third");
}

TEST(PrefStore, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    SimulatedDisk disk;
    disk.Put(kSimFile, "{ broken");
    // Only renames fail, so the broken file can be read and judged but not moved out of the way.
    disk.FailWhen([](int, std::string_view operation) { return operation == "Rename"; });
    std::optional<PrefStore> store;
    auto lines = LinesFrom([&] { store.emplace(PrefStore::Open(kSimDir, disk, kClock)); });
    EXPECT_EQ(lines.size(), 1u);
    store->SetInt("a", 1);
    // Saving now would destroy the only copy of the broken file, so Flush has to fail and say so.
    lines = LinesFrom([&] { EXPECT_FALSE(store->Flush()); });
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(disk.Bytes(kSimFile), "{ broken");

    // Once renames work again the same store recovers by itself: the flush first moves the broken
    // file aside and then saves the value set meanwhile.
    disk.FailWhen(nullptr);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(disk.Bytes(kSimDir / kSetAsideName), "{ broken");
    EXPECT_EQ(PrefStore::Open(kSimDir, disk, kClock).GetInt("a"), 1);
}

TEST(PrefStore, AFlushFailingAtAnyStepKeepsTheOldFileAndTheNextFlushSucceeds) {
    std::set<std::string> failedSteps;
    // Each round starts on a fresh disk and breaks the flush one call later. The loop has no bound
    // of its own; it ends when the chosen call lies beyond the last one a flush makes.
    for (int step = 0;; ++step) {
        SCOPED_TRACE("failing step " + std::to_string(step));
        SimulatedDisk disk;
        PrefStore store = PrefStore::Open(kSimDir, disk, kClock);
        WriteOld(store);
        ASSERT_TRUE(store.Flush());
        const std::string oldBytes = disk.Bytes(kSimFile);
        WriteNew(store);
        const int failing = disk.Calls() + step;
        // Fails that single call and no other, so the cleanup after it and the second flush can do
        // their work.
        disk.FailWhen([failing](int call, std::string_view) { return call == failing; });

        bool flushed = true;
        auto lines = LinesFrom([&] { flushed = store.Flush(); });
        if (flushed) break;  // past the last step a flush takes
        const std::string failedStep = disk.CallName(failing);
        failedSteps.insert(failedStep);
        SCOPED_TRACE(failedStep);
        EXPECT_EQ(lines.size(), 1u);
        const std::string afterFailure = disk.Bytes(kSimFile);
        // Only prefs.json may remain, so the store has to remove its temporary file whichever step
        // failed.
        EXPECT_EQ(disk.Names(), std::vector<std::string>{"prefs.json"}) << "temporary file left behind";

        // Nothing was set since the failure, so the store itself must remember that its changes
        // are still unsaved.
        ASSERT_TRUE(store.Flush());
        const std::string newBytes = disk.Bytes(kSimFile);
        EXPECT_NE(newBytes, oldBytes);
        // Only a failed folder sync comes after the rename, when the new file is already in place.
        EXPECT_EQ(afterFailure, failedStep == "SyncDirectory" ? newBytes : oldBytes);
        EXPECT_EQ(Describe(PrefStore::Open(kSimDir, disk, kClock)), kNewState);
    }
    // Proves that each of these steps was reached and broken once. A flush that left out a sync
    // would change this set even though every round passed.
    EXPECT_EQ(failedSteps, (std::set<std::string>{"Create", "Write", "Sync", "Close", "Rename", "SyncDirectory"}));
}

TEST(PrefStore, PowerLossAnywhereInAFlushLeavesTheOldOrTheNewFile) {
    std::set<std::string> outcomes;
    bool finished = false;
    // `cut` is how many calls of the flush still go through before the power fails. The last round
    // cuts after the flush is done, which tests that a reported success lasts.
    for (int cut = 0; !finished; ++cut) {
        SimulatedDisk crashed;
        {
            // The store refers to the disk, so it is closed off in its own scope before the disk
            // is copied and rebooted.
            PrefStore store = PrefStore::Open(kSimDir, crashed, kClock);
            WriteOld(store);
            ASSERT_TRUE(store.Flush());
            WriteNew(store);
            crashed.CutPowerAt(crashed.Calls() + cut);
            (void)LinesFrom([&] { finished = store.Flush(); });
        }
        // Tries each state the disk may be in: all prefixes of the pending folder changes, from
        // none to the whole list, each with unsynced contents lost and with them written.
        for (std::size_t kept = 0; kept <= crashed.PendingFolderChanges(); ++kept) {
            for (bool written : {false, true}) {
                SCOPED_TRACE("power cut before step " + std::to_string(cut) + ", keeping " + std::to_string(kept) +
                             " folder changes" + (written ? " and unsynced data" : ""));
                // Reboot uses up the pending changes, so every outcome starts from its own copy of
                // the crashed disk.
                SimulatedDisk rebooted = crashed;
                rebooted.Reboot(kept, written);
                std::optional<PrefStore> store;
                auto lines = LinesFrom([&] { store.emplace(PrefStore::Open(kSimDir, rebooted, kClock)); });
                // A half-written prefs.json would be set aside with a log line, so silence means
                // that the file was whole or absent.
                EXPECT_TRUE(lines.empty()) << lines.front().text;
                const std::string state = Describe(*store);
                if (finished) {
                    EXPECT_EQ(state, kNewState) << "a flush that succeeded did not last";
                } else {
                    EXPECT_TRUE(state == kOldState || state == kNewState) << state;
                }
                outcomes.insert(state);
            }
        }
    }
    // Both outcomes must have turned up, or the cuts never fell on both sides of the rename.
    EXPECT_EQ(outcomes, (std::set<std::string>{kOldState, kNewState}));
}

// The real file system, except that while `refusing` is set the one folder refuses changes to its
// entries as a folder without write permission does. Permissions themselves would not do: root
// ignores them, and the suite runs as root in containers.
class FolderRefusingWrites final : public FileLayer {
public:
    explicit FolderRefusingWrites(fs::path folder) : folder_(std::move(folder)) {}
    // Off at first, so that a test can save its old file before the refusals begin.
    bool refusing = false;

    bool Exists(const fs::path& path) override { return files_.Exists(path); }
    Result<std::string> Read(const fs::path& path, std::size_t maxBytes) override {
        return files_.Read(path, maxBytes);
    }
    Result<Handle> Create(const fs::path& path) override {
        if (Refuses(path)) return Error{kRefusal};
        return files_.Create(path);
    }
    // Let through even while refusing: a folder's permission governs its entries, not writes to a
    // file already open.
    Status Write(Handle file, std::string_view bytes) override { return files_.Write(file, bytes); }
    Status Sync(Handle file) override { return files_.Sync(file); }
    Status Close(Handle file) override { return files_.Close(file); }
    Status Rename(const fs::path& from, const fs::path& to) override {
        // A rename changes the entries of both folders, so either one can refuse it.
        if (Refuses(from) || Refuses(to)) return Error{kRefusal};
        return files_.Rename(from, to);
    }
    Status SyncDirectory(const fs::path& folder) override { return files_.SyncDirectory(folder); }
    Status Remove(const fs::path& path) override {
        if (Refuses(path)) return Error{kRefusal};
        return files_.Remove(path);
    }

private:
    static constexpr const char* kRefusal = "Permission denied";
    // Compares only the direct parent, as written: for the folder /tmp/x, /tmp/x/prefs.json is
    // refused but /tmp/x/sub/a is not. The paths must therefore be spelled as the folder was when
    // it was given.
    bool Refuses(const fs::path& path) const { return refusing && path.parent_path() == folder_; }

    fs::path folder_;
    PosixFileLayer files_;
};

TEST(PrefStore, AFlushIntoAFolderThatRefusesWritesFailsAndKeepsTheOldFile) {
    TempFolder folder;
    FolderRefusingWrites files(folder.path());
    PrefStore store = PrefStore::Open(folder.path(), files, kClock);
    WriteOld(store);
    ASSERT_TRUE(store.Flush());
    const std::string oldBytes = ReadBytes(folder.path() / "prefs.json");
    WriteNew(store);
    files.refusing = true;
    bool flushed = true;
    auto lines = LinesFrom([&] { flushed = store.Flush(); });
    EXPECT_FALSE(flushed);
    ASSERT_EQ(lines.size(), 1u);
    // The layer's own reason has to reach the log and not just the fact that saving failed.
    EXPECT_NE(lines[0].text.find("Permission denied"), std::string::npos) << lines[0].text;
    files.refusing = false;
    EXPECT_EQ(ReadBytes(folder.path() / "prefs.json"), oldBytes);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file left beside it";
    // No value was set after the failure, so this succeeds in saving the new state only if the
    // store still counts it as unsaved.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Describe(PrefStore::Open(folder.path(), files, kClock)), kNewState);
}

// Whatever sits where a temporary file would go (a link to another file, a folder, a leftover
// file) is neither written through nor in the way: the save takes the next free name.
TEST(PrefStore, ThingsInTheTemporaryFilesPlaceAreLeftAloneAndTheSaveGoesAhead) {
    TempFolder folder;
    TempFolder elsewhere;
    const fs::path victim = elsewhere.path() / "victim.txt";
    WriteBytes(victim, "not yours");
    // The name a save by this process tries first; with it, -1 and -2 all taken, the save has to
    // move on to a further number.
    const std::string base = "prefs.json.tmp-" + std::to_string(::getpid());
    // Opening this name without insisting on a new file would follow the link and overwrite the
    // victim.
    fs::create_symlink(victim, folder.path() / base);
    fs::create_directory(folder.path() / (base + "-1"));
    WriteBytes(folder.path() / (base + "-2"), "leftover");

    PosixFileLayer files;
    PrefStore store = PrefStore::Open(folder.path(), files, kClock);
    WriteNew(store);
    // The first round saves 2 and then sets 3; the second saves 3 and then sets 4, which is never
    // flushed. That is why the reopened store reads 3.
    for (int flush = 0; flush < 2; ++flush) {
        EXPECT_TRUE(store.Flush());
        store.SetInt("a", 3 + flush);
    }
    EXPECT_EQ(ReadBytes(victim), "not yours");
    EXPECT_TRUE(fs::is_directory(folder.path() / (base + "-1")));
    EXPECT_EQ(ReadBytes(folder.path() / (base + "-2")), "leftover");
    EXPECT_EQ(PrefStore::Open(folder.path(), files, kClock).GetInt("a"), 3);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
    // Neither save may leave its own temporary file, and the three obstacles must still be there.
    EXPECT_EQ(names, (std::set<std::string>{"prefs.json", base, base + "-1", base + "-2"}));
}

// A file that cannot be read may be the player's progress, intact; only a file that was read and
// is not a preference file is set aside.
TEST(PrefStore, AFileThatCannotBeReadIsKeptAndNeverWrittenOverWhileAPipeOrDeviceNeverBlocks) {
    // Opening a pipe nobody writes to can block forever, and /dev/zero never ends, so either would
    // hang a plain read. The link is judged by what it leads to. The last file is one byte over
    // the limit.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"is a folder, not a file", [](const fs::path& file) { fs::create_directory(file); }},
        {"is not a regular file", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"is not a regular file", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"more than the 4194304 a file here may have",
         [](const fs::path& file) { WriteBytes(file, std::string(PrefStore::kMaxFileBytes + 1, ' ')); }},
    };
    for (const auto& [reason, make] : cases) {
        SCOPED_TRACE(reason);
        TempFolder folder;
        const fs::path file = folder.path() / "prefs.json";
        make(file);
        PosixFileLayer files;
        std::optional<PrefStore> store;
        auto lines = LinesFrom([&] { store.emplace(PrefStore::Open(folder.path(), files, kClock)); });
        // Kept apart from a damaged file, which is set aside: here nothing is known about the
        // contents, so nothing may be moved or replaced.
        EXPECT_EQ(store->found(), PrefStore::Found::Unreadable);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(reason), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("kept as it is"), std::string::npos) << lines[0].text;

        store->SetInt("levelIndex", 4);
        lines = LinesFrom([&] {
            // Both flushes fail, but together they may log only one line.
            EXPECT_FALSE(store->Flush());
            EXPECT_FALSE(store->Flush());
        });
        EXPECT_EQ(lines.size(), 1u) << "said once, not at every autosave";
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
        EXPECT_EQ(entries, 1u) << "nothing written beside it or over it";
    }
}

// A process killed mid-flush has written nothing durable out of order, so this checks that no step
// before the rename touches prefs.json and that the rename replaces it whole.
TEST(PrefStore, KillingAProcessWhileItFlushesLeavesAParseableFileWithOneOfItsValues) {
    // Each value is 6000 times a single letter, so a cut or mixed text equals neither of them.
    const std::string first(6000, 'a');
    const std::string second(6000, 'b');
    TempFolder folder;
    PosixFileLayer files;
    {
        PrefStore store = PrefStore::Open(folder.path(), files, kClock);
        store.SetString("v", first);
        ASSERT_TRUE(store.Flush());
    }
    // The seed differs on each run, and the trace prints it with a failure so that the same delays
    // can be used again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    int killed = 0;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        // The child reports ready only after its store is open, so the random delay of up to 30 ms
        // is spent in the flush loop and not in starting up.
        const support::ChildEnd end = support::KillChildWhenReady(
            [&](const std::function<void()>& ready) {
                PosixFileLayer childFiles;
                PrefStore store = PrefStore::Open(folder.path(), childFiles, kClock);
                ready();
                // A thousand flushes are meant to outlast the delay, so the kill usually finds the
                // child at work. Alternating the values makes each flush replace the file with
                // different contents.
                for (int i = 0; i < 1000; ++i) {
                    store.SetString("v", i % 2 == 0 ? second : first);
                    store.Flush();
                }
            },
            std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_NE(end, support::ChildEnd::Failed);
        if (end == support::ChildEnd::Killed) ++killed;

        std::optional<PrefStore> store;
        auto lines = LinesFrom([&] { store.emplace(PrefStore::Open(folder.path(), files, kClock)); });
        // A truncated or partly replaced file would be set aside with a log line.
        EXPECT_TRUE(lines.empty()) << "round " << round << ": " << lines.front().text;
        const std::string value = store->GetString("v");
        EXPECT_TRUE(value == first || value == second) << "round " << round << ": " << value.substr(0, 20);
    }
    // A child that finished first tests nothing, so at least 5 of the 10 must really have been
    // killed.
    EXPECT_GE(killed, kRounds / 2) << "children finished before the kill; the test proves little";
}

TEST(PrefStore, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    // A child that exits at once supplies the id of a process known to have ended.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // Leaves without running the exit handlers or flushing the buffers that the child inherited
    // from the test program.
    if (gone == 0) ::_exit(0);
    // Until it is waited for, an ended child still occupies its id and would look like a running
    // process.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    TempFolder folder;
    TempFolder elsewhere;
    const fs::path victim = elsewhere.path() / "victim.txt";
    WriteBytes(victim, "not yours");
    // The number after the id is optional, and files other than prefs.json are covered too, as
    // long as the owner is gone.
    const std::vector<std::string> removed = {"prefs.json.tmp-" + dead, "prefs.json.tmp-" + dead + "-3",
                                              "notifications.json.tmp-" + dead};
    // This process's own, one of a process that runs (pid 1), and names that only look alike.
    const std::vector<std::string> kept = {"prefs.json",
                                           "prefs.json.tmp-" + std::to_string(::getpid()),
                                           "prefs.json.tmp-1",
                                           "prefs.json.tmp-" + dead + "x",
                                           "prefs.json.tmp-" + dead + "-",
                                           "prefs.json.tmp-",
                                           ".tmp-" + dead};
    for (const auto& names : {removed, kept})
        for (const std::string& name : names) WriteBytes(folder.path() / name, "x");
    // A folder and a link with fitting names stay as well: only regular files count as leftovers,
    // and the link's target must not be touched.
    fs::create_directory(folder.path() / ("prefs.json.tmp-" + dead + "-1"));
    fs::create_symlink(victim, folder.path() / ("prefs.json.tmp-" + dead + "-2"));

    PosixFileLayer files;
    // The result is the number of files removed, here just the three in `removed`.
    EXPECT_EQ(RemoveStaleTemporaryFiles(files, folder.path()), 3);

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({"prefs.json.tmp-" + dead + "-1", "prefs.json.tmp-" + dead + "-2"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadBytes(victim), "not yours");
}

}  // namespace
}  // namespace engine
