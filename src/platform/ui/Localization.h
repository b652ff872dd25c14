// Localization: the language the player reads and the lines of that language.
//
// The texts a player reads are kept in the assets, keyed by stable ids:
//   - data files (scenes, levels, environment pieces) carry the English line where it is shown,
//     with its id beside it (`Text.textId`, a subtitle clip's "textId", a level's "hintIds", ...),
//     so a designer edits one file and sees the English line;
//   - the lines the program composes itself (the ad screens, toasts, "Stage {0}") are
//     `ProgramText` constants, id and English side by side in the code that shows them;
//   - every other language is `assets/texts/<code>.json`, id to its line, and
//     `assets/texts/languages.json` lists the offered languages in the order the settings cycle.
// A line missing from a language shows in English (the level checker reports it). Stored keys,
// analytics event ids, log lines and placement names are never looked up here: they stay the
// same in every language.
//
// The chosen language is stored in the preference store under "Language"; without a stored
// choice the first of the system's languages that the build offers is taken, else English.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace engine {

class Text;

struct Language {
    std::string code;  // "en", "es", "pt-BR", ...
    std::string name;  // as its readers write it: "Español"
};

class Localization final : public EngineSystem {
public:
    using Lines = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* kEnglish = "en";
    static constexpr const char* kLanguageKey = "Language";

    explicit Localization(Engine& engine);

    // Takes the stored language, else the first of `systemLanguages` (locale names such as
    // "es_ES.UTF-8" or browser tags such as "pt-BR") the build offers, else English.
    void Choose(const std::vector<std::string>& systemLanguages);

    // The offered languages; English first, always present.
    const std::vector<Language>& languages() const { return languages_; }
    const std::string& language() const { return current_; }
    const Language& currentLanguage() const;
    // Switches to `code` at once: every shown text with an id is rewritten and `changed` fires;
    // the choice is stored. An unknown code is refused with a log line.
    bool SetLanguage(std::string_view code);
    // The next offered language after the current one, wrapping round.
    const Language& NextLanguage() const;

    // The line `id` of the current language; `english` where the language has none (and for
    // English itself). An empty id gives `english`.
    std::string Line(std::string_view id, std::string_view english) const;
    // The table of a language (id to line) as loaded from its file; empty for an unknown code.
    const Lines& LinesOf(std::string_view code) const;

    // What the assets folder offers, read without an engine (the level checker reads them so):
    // the languages of texts/languages.json, English first and always there, and a language's
    // table from texts/<code>.json. What cannot be read is said in the log.
    static std::vector<Language> OfferedLanguages(const std::filesystem::path& assetsDir);
    static Lines ReadLines(const std::filesystem::path& assetsDir, std::string_view code);

    // Fires after a switch, once every text with an id shows the new language. Whoever composes
    // a line in code (a label with a number in it) sets it again here.
    Sink<> changed() { return changed_.sink(); }

    // Texts with an id register while they are awake, so a switch reaches the ones not shown.
    void Register(Text* text);
    void Unregister(Text* text);

    // Matches one system language against the offered ones: "pt_BR.UTF-8" gives "pt-BR",
    // "de-AT" gives "de", "pt_PT" gives "pt-BR" (the only Portuguese offered); "C" and "POSIX"
    // give nothing.
    static std::optional<std::string> Match(std::string_view systemLanguage, const std::vector<Language>& offered);

private:
    const Lines& LoadTable(const std::string& code) const;
    void Apply();

    Engine& engine_;
    std::vector<Language> languages_;
    std::string current_ = kEnglish;
    // Tables are read when first needed and kept; `current_`'s is read at every switch.
    mutable std::map<std::string, Lines, std::less<>> tables_;
    std::vector<Ref<Text>> texts_;
    Signal<> changed_;
};

// The engine's localization, installed on first use.
Localization& InstallLocalization(Engine& engine);
// The running engine's line `id` (English where there is no engine or no localization).
std::string LocalizedLine(std::string_view id, std::string_view english);
// A list of lines with the list of their ids beside it, in the running engine's language; lines
// past the end of the ids show as they are.
std::vector<std::string> LocalizedLines(const std::vector<std::string>& ids, const std::vector<std::string>& english);

// A line the program composes itself, declared once at namespace scope next to the code that
// shows it: `const ProgramText kNoInternet{"toast.noInternet", "No Internet"};`. Every one is
// listed by ProgramTexts(), so the level checker sees them as it sees the data files' lines.
class ProgramText {
public:
    ProgramText(const char* lineId, const char* englishLine);
    // The line in the running engine's language.
    std::string operator()() const { return LocalizedLine(id, english); }

    const char* id;
    const char* english;
};
const std::vector<const ProgramText*>& ProgramTexts();

// `pattern` with "{0}" replaced by `value` (every occurrence), for program lines with a number or
// a name in them; a translation may put the value anywhere in its line.
std::string FillIn(std::string pattern, std::string_view value);

// The system's languages on a desktop, from the environment as the C library reads it: the
// locale of LC_ALL, LC_MESSAGES or LANG (the first set), after LANGUAGE's list; none for "C".
std::vector<std::string> SystemLanguagesFromEnvironment();

}  // namespace engine
