/*
 * Decides where saved data goes and creates that folder, checked without depending on the user's
 * own environment. ResolveDataDirectory takes its variables through a lookup function, which the
 * first test answers from a map. CreateDataDirectory is run on real folders under the system's
 * temporary directory, covering missing parents, obstacles and permissions.
 */
#include "platform/engine/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty option is an error even when HOME is usable, whereas an empty or relative XDG_DATA_HOME
// is passed over in favour of HOME. The option is returned as given, without the subfolder that is
// appended to the variables' paths.
TEST(DataDirectory, ResolvesFromTheOptionThenXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> option;
        std::map<std::string, std::string> environment;
        std::optional<fs::path> expected;  // nothing: an error
    };
    const std::vector<Case> cases = {
        {"option wins", "saves", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, fs::path("saves")},
        {"XDG_DATA_HOME set", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, fs::path("/xdg/pella")},
        {"XDG_DATA_HOME empty falls back to HOME",
         std::nullopt,
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
         fs::path("/home/p/.local/share/pella")},
        {"a relative XDG_DATA_HOME is ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}},
         fs::path("/home/p/.local/share/pella")},
        {"only HOME", std::nullopt, {{"HOME", "/home/p"}}, fs::path("/home/p/.local/share/pella")},
        {"neither", std::nullopt, {}, std::nullopt},
        {"HOME empty", std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", ""}}, std::nullopt},
        {"empty option", "", {{"HOME", "/home/p"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset variable gives nullopt and a variable set to nothing gives an empty string, so
        // the cases can tell the two apart.
        auto lookup = [&](const std::string& name) -> std::optional<std::string> {
            auto it = c.environment.find(name);
            if (it == c.environment.end()) return std::nullopt;
            return it->second;
        };
        Result<fs::path> resolved = ResolveDataDirectory(c.option, lookup);
        if (c.expected) {
            ASSERT_TRUE(resolved.ok()) << resolved.error();
            EXPECT_EQ(*resolved, *c.expected);
        } else {
            ASSERT_FALSE(resolved.ok());
            EXPECT_FALSE(resolved.error().empty());
        }
    }
}

TEST(DataDirectory, CreatesMissingParentsAndReportsWhatStandsInTheWay) {
    // The process id keeps simultaneous runs out of each other's folders, and remove_all clears
    // what an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("pella-datadir-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "file") << "x";

    struct Case {
        const char* name;
        fs::path folder;
        bool ok;
    };
    // The order counts: "already there" repeats the path that the row before it created, and must
    // succeed again.
    const std::vector<Case> cases = {
        {"missing parents", root / "a" / "b" / "pella", true},
        {"already there", root / "a" / "b" / "pella", true},
        {"a file is in the way", root / "file", false},
        {"a file is a parent", root / "file" / "pella", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Status created = CreateDataDirectory(c.folder);
        EXPECT_EQ(created.ok(), c.ok) << created.error();
        if (c.ok) {
            EXPECT_TRUE(fs::is_directory(c.folder));
        } else {
            // The message names the folder that was asked for, even when the obstacle is its
            // parent, as with file/pella.
            EXPECT_NE(created.error().find(c.folder.string()), std::string::npos) << created.error();
        }
    }
    fs::remove_all(root);
}

TEST(DataDirectory, FoldersItCreatesAreTheUsersOnlyWhateverTheUmask) {
    const fs::path root = fs::temp_directory_path() / ("pella-datadir-mode-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // With a mask of 0 the system strips no permission bits, so a folder is private only if its
    // creator asked for that. The mask belongs to the whole process and is put back before the
    // assertions, since a failing ASSERT leaves the test at once.
    const mode_t savedMask = ::umask(0);
    const Status created = CreateDataDirectory(root / "share" / "pella");
    ::umask(savedMask);
    ASSERT_TRUE(created.ok()) << created.error();
    // The parent is checked as well as the last folder, because both were missing. Masking with
    // perms::all leaves the nine access bits, which must be 0700.
    for (const fs::path& folder : {root / "share", root / "share" / "pella"})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
