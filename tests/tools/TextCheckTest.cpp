// The level checker's rules for the player's lines, on copies of the shipped assets each broken in
// one way: each break is found with a line naming the file and what to do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/LocalServices.h"
#include "support/SourceTree.h"
#include "tools/levelcheck/TextCheck.h"

namespace {

namespace fs = std::filesystem;

// Runs the level checker over the source tree's assets and over broken copies of them, then looks
// for the expected words in the joined problem lines. A test that breaks something takes its own
// directory from FreshCopy, edits it with Replace, gathers problems from CheckTexts or
// CheckTextsFit and removes the directory at its end. The directory name holds the case's name and
// the process id, so cases and test processes running side by side do not share one, and a
// leftover of the same name is cleared before the copy.
fs::path FreshCopy(const std::string& name) {
    const fs::path out = fs::temp_directory_path() / ("pella-texts-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::copy(support::SourceDir() / "assets", out, fs::copy_options::recursive);
    return out;
}

// Changes only the first occurrence of `from`. When there is none, the assertion returns before
// the write and leaves the file as it was; it ends this helper, not the test that called it.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // Opening for output empties the file, so the whole text has to be read and edited in memory
    // before this point.
    std::ofstream(file) << text;
}

// No problems give an empty string, so a test can compare with "" and have the full list printed
// when it fails.
std::string Lines(const std::vector<levelcheck::Problem>& problems) {
    std::string all;
    for (const levelcheck::Problem& p : problems) all += p.Line() + "\n";
    return all;
}

TEST(TextCheck, TheShippedLinesPassInEveryLanguage) {
    std::vector<levelcheck::Problem> problems;
    const fs::path assets = support::SourceDir() / "assets";
    levelcheck::CheckTexts(assets, problems);
    levelcheck::CheckTextsFit(
        assets, 1, [](engine::Engine& e) { app::InstallLocalServices(e, std::nullopt); }, problems);
    EXPECT_EQ(Lines(problems), "");
}

TEST(TextCheck, EachBrokenTableOrLineIsReported) {
    struct Case {
        const char* name;
        const char* file;
        const char* from;
        const char* to;
        // Only a part of the report, searched for among all its lines, so further problems that
        // the same break causes do not fail the case.
        const char* expected;
    } cases[] = {
        {"missing", "texts/es.json", "\"game.SuccessTitle\": \"¡Muy bien!\",", "",
         "assets/texts/es.json: no line \"game.SuccessTitle\"; it shows in English: \"Well done!\""},
        {"unused", "texts/fr.json", "{", "{\n \"game.gone\": \"Disparu\",", "the line \"game.gone\" is shown nowhere"},
        {"slot", "texts/de.json", "\"hud.stage\": \"Level {0}\"", "\"hud.stage\": \"Level\"",
         "the line \"hud.stage\" must keep the {0} of its English"},
        {"noId", "scenes/1.json", "\"textId\": \"game.SuccessTitle\",", "",
         "assets/scenes/1.json: object 'SuccessTitle': the line \"Well done!\" has no id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = FreshCopy(c.name);
        // In the "unused" case the first "{" is the one that opens the table, so the extra line
        // becomes its first entry.
        Replace(assets / c.file, c.from, c.to);
        std::vector<levelcheck::Problem> problems;
        levelcheck::CheckTexts(assets, problems);
        EXPECT_NE(Lines(problems).find(c.expected), std::string::npos) << Lines(problems);
        fs::remove_all(assets);
    }
}

TEST(TextCheck, ALineTooLongForItsBoxOrTooLongForACaptionIsReported) {
    const fs::path assets = FreshCopy("long");
    // Both breaks go into one copy but into different languages, so the language name in each
    // report tells them apart.
    Replace(assets / "texts/ru.json", "\"game.successNextLabel\": \"Дальше\"",
            "\"game.successNextLabel\": \"Дальше, дальше и ещё дальше по коридору\"");
    Replace(assets / "texts/es.json", "\"level0.line.the_gate_is_open\": \"¡La verja está abierta! ¡A clase!\"",
            "\"level0.line.the_gate_is_open\": \"¡La verja está abierta! ¡A clase! Corre, corre, que el timbre ya "
            "ha sonado y la profe no espera a nadie esta mañana, ni siquiera a ti, Pella, ni a Dezo\"");
    std::vector<levelcheck::Problem> problems;
    levelcheck::CheckTextsFit(
        assets, 1, [](engine::Engine& e) { app::InstallLocalServices(e, std::nullopt); }, problems);
    const std::string all = Lines(problems);
    EXPECT_NE(all.find("successNextLabel': Русский"), std::string::npos) << all;
    EXPECT_NE(all.find("Español caption"), std::string::npos) << all;
    fs::remove_all(assets);
}

}  // namespace
