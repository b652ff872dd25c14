/*
 * Picks the language a player reads and turns line ids into that language's text, falling back to
 * the English passed by the caller whenever a step yields nothing. The offered list is read once
 * at construction; Choose or SetLanguage then sets the current code, and Apply pushes the change
 * to registered texts before telling listeners. Lookups go through a lazily filled cache of tables
 * shared by Line and LinesOf. Separate helpers collect program-composed lines during static
 * initialisation and read the desktop's language preferences, in the form Choose accepts.
 */
#include "platform/ui/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

using LineTable = Localization::Lines;

// A single static instance, so LinesOf can return a reference for a code that is not offered
// without adding it to the cache.
const LineTable& EmptyTable() {
    static const LineTable empty;
    return empty;
}

std::string Lower(std::string_view s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "pt_BR.UTF-8@euro" -> language "pt", region "br"; "de-AT" -> "de", "at".
std::pair<std::string, std::string> SplitLocale(std::string_view name) {
    // npos is the largest size_t, so min picks whichever mark is present, and with neither the
    // whole name stays.
    name = name.substr(0, std::min(name.find('.'), name.find('@')));
    const std::size_t sep = name.find_first_of("_-");
    if (sep == std::string_view::npos) return {Lower(name), {}};
    // Everything after the first separator counts as region: "zh-Hant-TW" gives "zh" and
    // "hant-tw", which equals only an offered code with that same tail.
    return {Lower(name.substr(0, sep)), Lower(name.substr(sep + 1))};
}

// A table file: one object of id to line, every line a text.
LineTable ReadTable(const std::filesystem::path& file, const std::string& where) {
    // An unreadable file gives an empty table and a non-text entry is left out of it, so in both
    // cases Line finds no id and shows the English.
    LineTable table;
    Result<Json> read = ReadJsonObjectFile(file, where);
    if (!read) {
        LogError(read.error());
        return table;
    }
    for (const auto& [id, line] : read.value().items()) {
        if (!line.is_string()) {
            LogError(where + ": " + id + ": a line must be a text");
            continue;
        }
        table.emplace(id, line.get<std::string>());
    }
    return table;
}

}  // namespace

Localization::Localization(Engine& engine)
    : engine_(engine), languages_(OfferedLanguages(engine.resources().assetsDir())) {}

std::vector<Language> Localization::OfferedLanguages(const std::filesystem::path& assetsDir) {
    // English is placed first before anything is read, so each early return still yields a usable
    // list and languages_.front() is valid everywhere else.
    std::vector<Language> languages = {{kEnglish, "English"}};
    const std::filesystem::path file = assetsDir / "texts" / "languages.json";
    // Passing an error_code keeps exists from throwing; a failed check counts as no file, and only
    // English is offered.
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return languages;
    Result<Json> read = ReadJsonFile(file, "texts/languages.json");
    if (!read) {
        LogError(read.error());
        return languages;
    }
    if (!read.value().is_array()) {
        LogError("texts/languages.json: must be a list of {\"code\", \"name\"}");
        return languages;
    }
    for (const Json& entry : read.value()) {
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string() || !entry.contains("name") ||
            !entry["name"].is_string()) {
            LogError("texts/languages.json: every entry needs a \"code\" and a \"name\" text");
            continue;
        }
        Language language{entry["code"].get<std::string>(), entry["name"].get<std::string>()};
        const bool isNew = std::none_of(languages.begin(), languages.end(),
                                        [&](const Language& l) { return l.code == language.code; });
        // An "en" entry can rename English but not move or repeat it. For other codes the first
        // entry wins, and since a code becomes a file name in ReadLines, one that is not a safe
        // resource path is dropped without a log line.
        if (language.code == kEnglish)
            languages.front().name = language.name;
        else if (isNew && ResourceCache::IsSafeResourcePath(language.code))
            languages.push_back(std::move(language));
    }
    return languages;
}

// Both sides go through SplitLocale, so case and "_" versus "-" do not matter. With "es" and
// "es-MX" offered, "es_MX.UTF-8" matches "es-MX" in the first pass, while "es_AR" fails there and
// takes "es" in the second.
std::optional<std::string> Localization::Match(std::string_view systemLanguage, const std::vector<Language>& offered) {
    const auto [language, region] = SplitLocale(systemLanguage);
    if (language.empty() || language == "c" || language == "posix") return std::nullopt;
    // The exact region first, then the language alone, then any region of the language.
    for (const Language& l : offered) {
        const auto [code, codeRegion] = SplitLocale(l.code);
        if (code == language && codeRegion == region) return l.code;
    }
    for (const Language& l : offered)
        if (SplitLocale(l.code).first == language && SplitLocale(l.code).second.empty()) return l.code;
    for (const Language& l : offered)
        if (SplitLocale(l.code).first == language) return l.code;
    return std::nullopt;
}

void Localization::Choose(const std::vector<std::string>& systemLanguages) {
    // A language matched from the system is not written to the preferences, so the next Choose
    // without a stored choice follows the system again. A stored code that is no longer offered is
    // ignored in the same way, but stays stored.
    std::string chosen = kEnglish;
    const std::string stored = engine_.prefs().GetString(kLanguageKey);
    const bool storedOffered =
        std::any_of(languages_.begin(), languages_.end(), [&](const Language& l) { return l.code == stored; });
    if (storedOffered) {
        chosen = stored;
    } else {
        // The player's order of preference decides: the first system language with any match wins,
        // even if a later one would match its region exactly.
        for (const std::string& system : systemLanguages)
            if (auto match = Match(system, languages_)) {
                chosen = *match;
                break;
            }
    }
    if (chosen == current_) return;
    current_ = chosen;
    Apply();
}

const Language& Localization::currentLanguage() const {
    for (const Language& l : languages_)
        if (l.code == current_) return l;
    return languages_.front();
}

const Language& Localization::NextLanguage() const {
    // The modulo wraps the last entry to the first: with three languages, index 2 gives (2 + 1) %
    // 3 = 0. With English alone it returns English itself.
    for (std::size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i].code == current_) return languages_[(i + 1) % languages_.size()];
    return languages_.front();
}

bool Localization::SetLanguage(std::string_view code) {
    const bool offered =
        std::any_of(languages_.begin(), languages_.end(), [&](const Language& l) { return l.code == code; });
    if (!offered) {
        LogError("language \"" + std::string(code) + "\" is not offered by this build");
        return false;
    }
    // Stored before the comparison, so picking the language already shown turns a system match
    // into a lasting choice, though nothing needs redrawing.
    engine_.prefs().SetString(kLanguageKey, code);
    if (code == current_) return true;
    current_ = std::string(code);
    Apply();
    return true;
}

Localization::Lines Localization::ReadLines(const std::filesystem::path& assetsDir, std::string_view code) {
    const std::string where = "texts/" + std::string(code) + ".json";
    const std::filesystem::path file = assetsDir / "texts" / (std::string(code) + ".json");
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        LogError(where + ": missing; its lines show in English");
        return {};
    }
    return ReadTable(file, where);
}

// Failed reads are cached as empty tables too, so a missing file is logged once and not at every
// lookup. English has no file read, because its lines come from the callers. The returned
// reference survives later loads, since inserting into a std::map does not move existing entries.
const LineTable& Localization::LoadTable(const std::string& code) const {
    if (auto it = tables_.find(code); it != tables_.end()) return it->second;
    if (code == kEnglish) return tables_.emplace(code, LineTable{}).first->second;
    return tables_.emplace(code, ReadLines(engine_.resources().assetsDir(), code)).first->second;
}

const LineTable& Localization::LinesOf(std::string_view code) const {
    const bool offered =
        std::any_of(languages_.begin(), languages_.end(), [&](const Language& l) { return l.code == code; });
    // Checking the offer first keeps arbitrary codes from becoming file paths or cache entries.
    return offered ? LoadTable(std::string(code)) : EmptyTable();
}

std::string Localization::Line(std::string_view id, std::string_view english) const {
    if (id.empty() || current_ == kEnglish) return std::string(english);
    const auto& table = LoadTable(current_);
    // The table's transparent comparator (std::less<>) lets find take the string_view without
    // building a string. A line present but empty is returned empty, not replaced by English.
    auto it = table.find(id);
    return it == table.end() ? std::string(english) : it->second;
}

void Localization::Register(Text* text) {
    if (!text) return;
    texts_.emplace_back(text);
}

void Localization::Unregister(Text* text) {
    // Also sweeps out references whose text is already gone, and removes every entry for this text
    // if it was registered more than once.
    std::erase_if(texts_, [text](const Ref<Text>& r) { return r.Get() == text || !r.Get(); });
}

// current_ must be set before this runs. ShowLanguage must not register or unregister texts, as
// that would change texts_ while the loop walks it.
void Localization::Apply() {
    std::erase_if(texts_, [](const Ref<Text>& r) { return !r.Get(); });
    for (const Ref<Text>& r : texts_)
        if (Text* text = r.Get()) text->ShowLanguage();
    changed_.Emit();
}

Localization& InstallLocalization(Engine& engine) {
    // Safe to call repeatedly: an existing instance keeps its language and registered texts. A new
    // one shows English until Choose or SetLanguage is called.
    if (auto* existing = engine.GetSystem<Localization>()) return *existing;
    return engine.AddSystem(std::make_unique<Localization>(engine));
}

std::string LocalizedLine(std::string_view id, std::string_view english) {
    Engine* engine = Engine::TryCurrent();
    const Localization* localization = engine ? engine->GetSystem<Localization>() : nullptr;
    return localization ? localization->Line(id, english) : std::string(english);
}

std::vector<std::string> LocalizedLines(const std::vector<std::string>& ids, const std::vector<std::string>& english) {
    std::vector<std::string> out;
    out.reserve(english.size());
    // The result always has as many lines as `english`; surplus ids are ignored.
    for (std::size_t i = 0; i < english.size(); ++i)
        out.push_back(i < ids.size() ? LocalizedLine(ids[i], english[i]) : english[i]);
    return out;
}

namespace {
// A function-local static is built on first use, so ProgramText constants in other source files
// can register during static initialisation, whatever order those files are initialised in.
std::vector<const ProgramText*>& ProgramTextList() {
    static std::vector<const ProgramText*> list;
    return list;
}
}  // namespace

ProgramText::ProgramText(const char* lineId, const char* englishLine) : id(lineId), english(englishLine) {
    // The list keeps the object's address and nothing removes it, so a ProgramText must live as
    // long as the program. The two strings are kept as pointers and must outlive it as well;
    // literals do.
    ProgramTextList().push_back(this);
}

const std::vector<const ProgramText*>& ProgramTexts() { return ProgramTextList(); }

std::string FillIn(std::string pattern, std::string_view value) {
    constexpr std::string_view kSlot = "{0}";
    // The search resumes after the inserted value, so a value that itself contains "{0}" is not
    // expanded again and the loop ends. "Stage {0}" with "12" is replaced at 6 and searched on
    // from 8.
    for (std::size_t at = pattern.find(kSlot); at != std::string::npos; at = pattern.find(kSlot, at + value.size()))
        pattern.replace(at, kSlot.size(), value);
    return pattern;
}

std::vector<std::string> SystemLanguagesFromEnvironment() {
    // The locale of messages is the first of these that is set; LANGUAGE, a list of preferences,
    // counts only when that locale is not the plain C one (as the C library reads them).
    const char* locale = nullptr;
    // A variable set to an empty string counts as unset, and the next name is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    if (!locale) return {};
    // Cutting at the dot makes "C.UTF-8" count as plain C too.
    const std::string_view plain = std::string_view(locale).substr(0, std::string_view(locale).find('.'));
    if (plain == "C" || plain == "POSIX") return {};
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // Empty items, as in "es::pt_BR", are skipped.
            if (std::string_view one = rest.substr(0, colon); !one.empty()) out.emplace_back(one);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    // The locale goes last, as the fallback after the list: LANGUAGE "es:pt_BR" with LANG
    // "en_US.UTF-8" gives "es", "pt_BR", "en_US.UTF-8".
    out.emplace_back(locale);
    return out;
}

}  // namespace engine
