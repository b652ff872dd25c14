/*
 * Gathers the lines a player can read from the program's own texts and the JSON data, then checks
 * them in two ways. CheckTexts compares ids: lines without one, ids shared by different lines, and
 * translation tables that lack a line, hold an unused one or disagree about {0}. CheckTextsFit
 * loads the splash scene and then each level in an engine, and measures the translated lines
 * against the boxes they are drawn in. Both start from CollectPlayerLines, which walks each data
 * file with a LineWalker, and both append what they find to the caller's list of problems.
 */
#include "tools/levelcheck/TextCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/ComfortSettings.h"
#include "platform/engine/detail/DataFile.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeasure.h"
#include "presentation/TimelineTextTypeWriter.h"

namespace levelcheck {

namespace fs = std::filesystem;
using engine::DataValue;

namespace {

// Stands in the file field of lines that come from code, so that a problem about one still names a
// place.
constexpr const char* kProgram = "the program";

// The lists of lines in the data, each with the list of their ids beside it.
constexpr std::pair<const char*, const char*> kLineLists[] = {{"hints", "hintIds"},
                                                              {"messages", "messageIds"},
                                                              {"sceneryLines", "sceneryLineIds"},
                                                              {"lines", "lineIds"},
                                                              {"refusedDropLines", "refusedDropLineIds"}};

// Texts that code writes over (their data text is a placeholder) need no id.
bool CodeWritten(const std::string& object) { return object == "stageCount" || object == "levelCount"; }

// Walks one data file recursively and appends a PlayerLine for each text it recognises. It
// recognises texts by the shape of a node, not by its path, so a text is found at whatever depth
// it is nested.
class LineWalker {
public:
    // The vector is held by reference and appended to, so one vector can gather the lines of many
    // files; it must outlive the walker.
    LineWalker(std::string file, std::vector<PlayerLine>& lines) : file_(std::move(file)), lines_(lines) {}

    // `owner` is the name of the nearest enclosing object, handed down so that a line deep inside
    // a component is reported under the object that holds it.
    void Walk(const DataValue& node, const std::string& owner) {
        if (node.is_array()) {
            for (const DataValue& item : node) Walk(item, owner);
            return;
        }
        // Numbers, strings and nulls end the recursion here; a string counts as a line only when
        // the object around it says so.
        if (!node.is_object()) return;
        std::string name = owner;
        // A name counts only beside a "components" member; other named nodes keep the owner they
        // were given.
        if (node.contains("name") && node["name"].is_string() && node.contains("components"))
            name = node["name"].get<std::string>();
        // A Text component is a leaf: its line is taken, if it has one, and nothing below it is
        // walked.
        if (Text(node, "type") == "Text" && node.contains("fields") && node["fields"].is_object()) {
            const DataValue& fields = node["fields"];
            if (!Text(fields, "text").empty() && !CodeWritten(name))
                Add(name, Text(fields, "textId"), Text(fields, "text"));
            return;
        }
        // A subtitle track is a leaf too. A clip without a textId is still added, with an empty
        // id, which CheckTexts then reports.
        if (Text(node, "kind") == "SubtitleTrack" && node.contains("clips") && node["clips"].is_array()) {
            for (const DataValue& clip : node["clips"])
                if (clip.is_object() && clip.contains("data") && clip["data"].is_object() &&
                    !Text(clip["data"], "text").empty())
                    Add(name, Text(clip["data"], "textId"), Text(clip["data"], "text"));
            return;
        }
        // A single string with a single id, unlike the lists below. There is no return, since the
        // same node may hold lists and children as well.
        if (node.contains("tutorial1lines") && node["tutorial1lines"].is_string())
            Add(name, Text(node, "lineId"), Text(node, "tutorial1lines"));
        for (const auto& [key, ids] : kLineLists) List(node, key, ids, name);
        // The strings under the list keys were taken just above, so those members are passed over,
        // and objects nested in them are not visited. The key is copied into the lambda by name
        // because a structured binding cannot be captured directly before C++20.
        for (const auto& [key, value] : node.items()) {
            if (std::none_of(std::begin(kLineLists), std::end(kLineLists),
                             [id = key](const auto& l) { return id == l.first; }))
                Walk(value, name);
        }
    }

private:
    // A missing member and one that is not a string both read as empty, so callers need only test
    // for emptiness.
    static std::string Text(const DataValue& node, const char* key) {
        return node.contains(key) && node[key].is_string() ? node[key].get<std::string>() : std::string();
    }

    void List(const DataValue& node, const char* key, const char* idsKey, const std::string& owner) {
        if (!node.contains(key) || !node[key].is_array()) return;
        // Ids that are not a list count as none (an absent member is null, of size 0).
        const DataValue& ids = node[idsKey].is_array() ? node[idsKey] : DataValue::Null();
        // Line and id are paired by position. With three hints and two ids, the third hint gets an
        // empty id. An entry that is not a string is skipped but still uses up its index, so the
        // later pairs stay aligned.
        for (std::size_t i = 0; i < node[key].size(); ++i) {
            if (!node[key][i].is_string()) continue;
            const std::string id = i < ids.size() && ids[i].is_string() ? ids[i].get<std::string>() : std::string();
            Add(owner, id, node[key][i].get<std::string>());
        }
    }

    void Add(const std::string& owner, const std::string& id, const std::string& english) {
        lines_.push_back({file_, owner, id, english});
    }

    std::string file_;
    std::vector<PlayerLine>& lines_;
};

// Looks for {0} alone; other placeholders are not compared.
bool FillsIn(const std::string& line) { return line.find("{0}") != std::string::npos; }

}  // namespace

// The order is fixed: program texts, notices, then the folders as listed. It matters because
// CheckTexts keeps the first line it meets for an id and names that line's file in its messages.
std::vector<PlayerLine> CollectPlayerLines(const fs::path& assets, std::vector<Problem>& out) {
    std::vector<PlayerLine> lines;
    for (const engine::ProgramText* text : engine::ProgramTexts())
        lines.push_back({kProgram, "", text->id, text->english});
    // The headings of the notices shown when the game's own data fails.
    const std::string notices = "assets/config/notices.json";
    if (engine::Result<engine::DataDocument> read = engine::ReadDataFile(assets / "config" / "notices.json", notices))
        for (const auto& [key, english] : read.value().root().items())
            if (english.is_string())
                lines.push_back({notices, "", "notice." + std::string(key), english.get<std::string>()});
    // Only files directly inside these folders are read; subfolders are not entered.
    for (const char* folder : {"scenes", "Levels", "Environment", "Ads"}) {
        std::vector<fs::path> files;
        std::error_code error;
        // With the error code overload, a folder that cannot be opened gives an empty range
        // instead of an exception, so it adds no lines.
        for (const auto& entry : fs::directory_iterator(assets / folder, error))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory order is unspecified; sorting keeps the reports the same from one run to the
        // next.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string name = "assets/" + std::string(folder) + "/" + file.filename().string();
            engine::Result<engine::DataDocument> read = engine::ReadDataFile(file, name);
            // An unreadable file becomes a problem of its own and the remaining files are still
            // read.
            if (!read) {
                out.push_back({name, "", "", read.error()});
                continue;
            }
            LineWalker(name, lines).Walk(read.value().root(), "");
        }
    }
    return lines;
}

void CheckTexts(const fs::path& assets, std::vector<Problem>& out) {
    const std::vector<PlayerLine> lines = CollectPlayerLines(assets, out);
    // Holds pointers into `lines`, which is const here and so cannot reallocate under them.
    std::map<std::string, const PlayerLine*> byId;
    for (const PlayerLine& line : lines) {
        if (line.id.empty()) {
            out.push_back({line.file, line.object, "",
                           "the line \"" + line.english +
                               "\" has no id, so no language can show it: tools/texts.py assign gives it one"});
            continue;
        }
        // The first line with an id stays in the map. Later ones may repeat the id as long as
        // their English is identical, as when the same label appears in two scenes.
        auto [it, fresh] = byId.emplace(line.id, &line);
        if (!fresh && it->second->english != line.english)
            out.push_back({line.file, line.object, "",
                           "the id \"" + line.id + "\" is also \"" + it->second->english + "\" in " + it->second->file +
                               ": one id, one line"});
    }

    for (const engine::Language& language : engine::Localization::OfferedLanguages(assets)) {
        // English is what the data itself holds, so there is no table to compare.
        if (language.code == engine::Localization::kEnglish) continue;
        const std::string file = "assets/texts/" + language.code + ".json";
        const engine::Localization::Lines table = engine::Localization::ReadLines(assets, language.code);
        for (const auto& [id, line] : byId) {
            auto found = table.find(id);
            if (found == table.end()) {
                // A gap in a table is reported with the English text, which is what
                // Languages::Line falls back to as well.
                out.push_back(
                    {file, "", "",
                     "no line \"" + id + "\"; it shows in English: \"" + line->english + "\" (" + line->file + ")"});
            } else if (FillsIn(line->english) != FillsIn(found->second)) {
                // Reported in both directions: a translation that drops {0} would lose the value
                // filled in, and one that adds it has no counterpart in the English.
                out.push_back({file, "", "",
                               "the line \"" + id + "\" must keep the {0} of its English: \"" + line->english + "\""});
            }
        }
        // The reverse pass finds table entries whose id no collected line uses.
        for (const auto& [id, translated] : table)
            if (!byId.count(id)) out.push_back({file, "", "", "the line \"" + id + "\" is shown nowhere"});
    }
}

namespace {

// Captions taller than this stop reading as a line of speech, however far the bubble grows.
constexpr int kMostCaptionLines = 3;

// The offered languages with their tables, read once so that the fit checks need not read them
// again for each level.
struct Languages {
    std::vector<engine::Language> offered;
    std::map<std::string, engine::Localization::Lines> tables;

    // English gets no table, which is how Line comes to return the English text for it.
    explicit Languages(const fs::path& assets) : offered(engine::Localization::OfferedLanguages(assets)) {
        for (const engine::Language& language : offered)
            if (language.code != engine::Localization::kEnglish)
                tables[language.code] = engine::Localization::ReadLines(assets, language.code);
    }
    // The line `id` reads in `code`, its English where the table has none.
    std::string Line(const std::string& code, const std::string& id, const std::string& english) const {
        auto table = tables.find(code);
        if (table == tables.end()) return english;
        auto it = table->second.find(id);
        return it == table->second.end() ? english : it->second;
    }
};

// Height of the line once wrapped to `width`: a line that wraps to three rows of 20 px needs 60.
float Height(const std::string& line, float fontSize, float width) {
    return static_cast<float>(engine::WrappedLineCount(line, fontSize, width)) * engine::TextLineHeight(fontSize);
}

// Every text with an id in the engine's scenes, shown or not, against its own box.
void CheckBoxes(engine::Engine& engine, const std::string& file, const Languages& languages,
                std::set<std::string>& seen, std::vector<Problem>& out) {
    engine.ForEachObject([&](engine::GameObject& go) {
        auto* text = go.GetComponent<engine::Text>();
        auto* box = go.GetComponent<engine::RectTransform>();
        // The insertion into `seen` comes last, so an id is marked only when its text really gets
        // measured. After that, other objects with the same id are skipped, in this scene and in
        // later ones.
        if (!text || !box || text->textId.empty() || !seen.insert(text->textId).second) return;
        const engine::Rect rect = box->rect();
        for (const engine::Language& language : languages.offered) {
            const std::string line = languages.Line(language.code, text->textId, text->englishText());
            // In a box 60 px high, 60.4 passes and 60.6 is reported. The message rounds the need
            // up and the box down, giving 61 against 60, so the two numbers never look equal.
            const float needs = Height(line, text->fontSize, rect.width);
            // Half a pixel of room for rounding: the painter lays lines out on whole pixels.
            if (needs > rect.height + 0.5f)
                out.push_back({file, go.Path(), "",
                               language.name + " \"" + line + "\" (" + text->textId + ") needs " +
                                   std::to_string(static_cast<int>(std::ceil(needs))) + " px of height at size " +
                                   std::to_string(static_cast<int>(text->fontSize)) + "; its box has " +
                                   std::to_string(static_cast<int>(rect.height))});
        }
    });
}

// A level's captions against its subtitle bubble's text box, at both caption sizes.
void CheckCaptions(LevelSession& session, const std::vector<PlayerLine>& lines, const Languages& languages,
                   std::vector<Problem>& out) {
    auto* writer = engine::FindObjectOfType<TimelineTextTypeWriter>(true);
    engine::Text* text = writer ? writer->text.Get() : nullptr;
    auto* box = text ? text->GetComponent<engine::RectTransform>() : nullptr;
    // Covers a missing writer, text or box at once, since each lookup above passes null on; such a
    // level has no captions checked.
    if (!box) return;
    const float width = box->rect().width;
    for (const PlayerLine& caption : lines) {
        // `lines` covers the whole game, so only this level's file is kept, and of it only ids
        // containing ".line.".
        if (caption.file != session.levelFile() || caption.id.empty() || caption.id.find(".line.") == std::string::npos)
            continue;
        for (const engine::Language& language : languages.offered)
            for (const float size : {text->fontSize, text->fontSize * ComfortSettings::kLargeCaptionScale}) {
                const std::string line = languages.Line(language.code, caption.id, caption.english);
                const int count = engine::WrappedLineCount(line, size, width);
                // Rows are counted rather than pixels, because the limit is about reading and not
                // the bubble's height: three rows pass, four are reported at the size that caused
                // them.
                if (count > kMostCaptionLines)
                    out.push_back({caption.file, caption.object, "",
                                   language.name + " caption \"" + line + "\" (" + caption.id + ") takes " +
                                       std::to_string(count) + " lines at size " +
                                       std::to_string(static_cast<int>(size)) + "; at most " +
                                       std::to_string(kMostCaptionLines) + " read as one line of speech"});
            }
    }
}

}  // namespace

void CheckTextsFit(const fs::path& assets, int levels, const WorldSetup& setup, std::vector<Problem>& out) {
    const Languages languages(assets);
    // CheckTexts already reports the files that cannot be read; passing `out` here would list them
    // a second time.
    std::vector<Problem> ignored;
    const std::vector<PlayerLine> lines = CollectPlayerLines(assets, ignored);
    // Shared by the splash scene and all levels, so a text that appears in each level is measured
    // and reported once.
    std::set<std::string> seen;
    {
        // The splash scene, its consent popup and the ad kit's panels.
        engine::EngineOptions options;
        options.assetsDir = assets;
        // The inner block ends this engine's life before the first level session is created.
        engine::Engine engine(std::move(options));
        if (setup) setup(engine);
        engine.LoadSceneAsync(0);
        // The frame is run after the load is requested and before any box is read.
        engine.RunFrame();
        CheckBoxes(engine, "assets/scenes/0.json", languages, seen, out);
    }
    for (int level = 0; level < levels; ++level) {
        // Levels count from 0 up to but not including `levels`, each in a session of its own that
        // is gone before the next begins.
        LevelSession session(assets, level, setup);
        // The gameplay scene's texts once, with the first level; each level's own as it comes.
        CheckBoxes(session.engine(), level == 0 ? "assets/scenes/1.json" : session.levelFile(), languages, seen, out);
        CheckCaptions(session, lines, languages, out);
    }
}

}  // namespace levelcheck
