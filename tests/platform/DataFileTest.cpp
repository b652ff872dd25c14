/*
 * Feeds good and broken JSON to the template loader and to the parsers beneath it, and checks the
 * objects, references and error messages that come out. Three small components give the files
 * something to fill in, and Tree and Chain build the text around them. The loading tests write a
 * file into a temporary assets folder, load it through Resources and, when it is good, instantiate
 * the template to inspect live objects. The parser tests need no engine: they hold ParseJson and
 * ParseData against the JSON library's own result, in values, kinds and error text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/RegularFile.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"
#include "support/SourceTree.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::TempAssets;

// Has no data of its own; it exists so that a typed reference can succeed on the root, which has
// one, and fail on Kid, which has not.
class Partner : public Behaviour {
    PELLA_COMPONENT(Partner, Behaviour)
};
PELLA_REFLECT(Partner) {}

// Offers a field for each kind of value under test: unsigned, signed, fractional, text, and
// references to an object, to a component and to a transform. In a file all three references are
// written as an object's id.
class Stock : public Behaviour {
    PELLA_COMPONENT(Stock, Behaviour)

public:
    std::uint32_t count = 0;
    int lives = 0;
    float speed = 0;
    std::string label;
    Ref<GameObject> target;
    Ref<Partner> partner;
    Ref<Transform> anchor;
};
class Spawner : public Behaviour {
    PELLA_COMPONENT(Spawner, Behaviour)

public:
    // Filled from a whole document nested inside the field. It remains a template until something
    // instantiates it.
    std::shared_ptr<Template> piece;
};
PELLA_REFLECT(Spawner) { t.Field(PELLA_FIELD(Spawner, piece)); }

// These registrations are what a file's "fields" are matched against; a name that is not
// registered is refused as unknown.
PELLA_REFLECT(Stock) {
    t.Field(PELLA_FIELD(Stock, count));
    t.Field(PELLA_FIELD(Stock, lives));
    t.Field(PELLA_FIELD(Stock, speed));
    t.Field(PELLA_FIELD(Stock, label));
    t.Field(PELLA_FIELD(Stock, target));
    t.Field(PELLA_FIELD(Stock, partner));
    t.Field(PELLA_FIELD(Stock, anchor));
}

// A root (id 1, with a Partner) holding "Kid" (id 2) whose Stock has the given fields; `kidExtra`
// goes into Kid's entry, `kidComponent` replaces its component type.
std::string Tree(const std::string& fields, const std::string& kidExtra = "",
                 const std::string& kidComponent = "Stock") {
    // The arguments are pasted in as raw text, so kidExtra has to begin with its own comma. It
    // also lets kidComponent close its quotes early: passing ", "x": "y gives "type": "", "x":
    // "y", which is how the unknown-member case is made.
    return R"({"objects": [{"name": "Root", "id": 1, "components": [{"type": "Partner"}], "children": [)"
           R"({"name": "Kid", "id": 2)" +
           kidExtra + R"(, "components": [{"type": ")" + kidComponent + R"(", "fields": )" + fields + "}]}]}]}";
}

// Objects nested `depth` levels deep through "children".
std::string Chain(int depth) {
    // Each step opens an object and a list, so it costs two levels of JSON. Chain(40) is 2 x 40
    // levels, plus the outer object, its list and the leaf: 83, well over the limit of 64.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "n", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + R"({"name": "leaf"})" + close + "]}";
}

struct BadFile {
    const char* name;
    std::string text;
    // Pieces rather than whole messages, so the wording between them may change without breaking
    // the test.
    std::vector<std::string> fragments;  // every one is in the message, besides the file's path
    bool validJson = true;               // also fed to Template::FromJson as a parsed document
    // Googletest finds this overload and prints the name for a failing case. Otherwise it would
    // print the members, and one text here is two million characters long.
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
};

// Some rows depend on how the text is assembled. DuplicateIds gives Kid "id": 2 and then "id": 1;
// the later one counts, so it collides with the root. The NUL row appends '\0' as a single char,
// because a string literal would end there; the 15 characters of the good document put it at byte
// 15, counting from zero. Rows whose text the library's parser throws on must set validJson to
// false, or Json::parse would end the test before any check.
const BadFile kBadFiles[] = {
    {"InvalidJson", R"({"objects": [)", {"parse error"}, false},
    {"NumberTooBigForAnyType", Tree(R"({"speed": 1e400})"), {"1e400"}, false},
    {"NegativeIntoUnsigned",
     Tree(R"({"count": -1})"),
     {"object 'Root/Kid'", "component 'Stock'", "field count", "expected a non-negative integer, found -1"}},
    {"FractionIntoInteger",
     Tree(R"({"lives": 3.9})"),
     {"object 'Root/Kid'", "field lives", "expected an integer, found a number with a fraction 3.9"}},
    {"IntegerOutOfRange", Tree(R"({"lives": 3000000000})"), {"field lives", "out of range"}},
    {"FloatOutOfRange", Tree(R"({"speed": 1e300})"), {"field speed", "out of range"}},
    {"TextIntoNumber", Tree(R"({"speed": "fast"})"), {"field speed", "expected a number, found a text"}},
    {"UnknownField", Tree(R"({"sped": 1})"), {"object 'Root/Kid'", "field sped", "unknown field"}},
    {"UnknownMemberOfObjectEntry",
     Tree("{}", R"(, "colour": "red")"),
     {"object 'Root/Kid'", "unknown member \"colour\""}},
    {"UnknownComponentType",
     Tree("{}", "", "Stok"),
     {"object 'Root/Kid'", "component 0", "unknown component type \"Stok\""}},
    {"DuplicateIds", Tree("{}", R"(, "id": 1)"), {"object 'Root/Kid'", "id 1 is used twice"}},
    {"ReferenceToMissingId", Tree(R"({"target": 9})"), {"field target", "no object with id 9 in this file"}},
    {"ReferenceToObjectWithoutTheComponent", Tree(R"({"partner": 2})"), {"field partner", "object 2 has no Partner"}},
    {"ReferenceThatIsNotAnId", Tree(R"({"target": "Root"})"), {"field target", "expected the id of an object"}},
    {"NestedDeeperThanTheBound", Chain(40), {"nested deeper than 64 levels"}},
    // Far deeper than any recursion could walk: refused without exhausting the stack.
    {"NestedAMillionLevels",
     std::string(1'000'000, '[') + std::string(1'000'000, ']'),
     {"nested deeper than 64 levels"},
     false},
    // The library's parser stops at a NUL and would take the document before it.
    {"NulByteAfterAGoodDocument",
     std::string(R"({"objects": []})") + '\0' + "{{{",
     {"a NUL byte at byte 15, which JSON text may not hold"},
     false},
    {"TopLevelIsAList", "[]", {"expected an object with \"objects\", found a list"}},
    {"ObjectsIsNotAList", R"({"objects": {}})", {"needs an \"objects\" list"}},
    {"UnknownTopLevelMember", R"({"objects": [], "scene": 1})", {"unknown member \"scene\""}},
    {"ObjectEntryIsNotAnObject", R"({"objects": [3]})", {"an object entry must be a JSON object"}},
    {"ObjectEntryWithoutName", R"({"objects": [{"id": 1}]})", {"needs a \"name\" text"}},
    {"TruncatedText", Tree(R"({"lives": 3})").substr(0, 60), {"parse error"}, false},
    // Of a member named twice the later value is the one read, bad or good.
    {"FieldNamedTwiceWithTheLaterValueWrong",
     Tree(R"({"lives": 3, "lives": "x"})"),
     {"field lives", "expected an integer, found a text"}},
    // Members are read in the order of their names, so the bad value comes before the unknown.
    {"BadValueBeforeAnUnknownField", Tree(R"({"zz": 1, "lives": "x"})"), {"field lives", "found a text"}},
    {"FieldsThatAreNotAnObject", Tree("3"), {"object 'Root/Kid'", "component 0", "\"fields\" must be an object"}},
    {"ItemOfAVectorOfTheWrongKind",
     Tree("{}", R"(, "transform": {"position": [0, "x", 0]})"),
     {"object 'Root/Kid'", "transform position[1]", "expected a number, found a text"}},
    {"ComponentWithAnUnknownMember", Tree("{}", "", "\", \"x\": \"y"), {"component 0", "unknown member \"x\""}},
    {"TemplateInPlaceWithABadField",
     R"({"objects": [{"name": "S", "components": [{"type": "Spawner", "fields": {"piece": )" +
         Tree(R"({"lives": true})") + "}}]}]}",
     {"object 'S'", "field piece", "the template in place", "object 'Root/Kid'", "field lives",
      "expected an integer, found a boolean"}},
};

class BadDataFile : public ::testing::TestWithParam<BadFile> {
protected:
    // Looks for the place of origin and then for all of the row's fragments, so that the file path
    // and the parsed-document path are held to the same message.
    void Expect(const std::string& message, const std::string& where) {
        EXPECT_NE(message.find(where), std::string::npos) << message;
        for (const std::string& f : GetParam().fragments) EXPECT_NE(message.find(f), std::string::npos) << message;
    }
};

TEST_P(BadDataFile, IsAnErrorNamingTheFileAndThePlace) {
    // Declared before the engine, and therefore destroyed after it.
    TempAssets assets;
    Engine engine(testing::AssetsAt(assets.path()));
    const std::string path = std::string("bad/") + GetParam().name;
    // The extension is added here but not in the call to Load, which takes the resource path
    // without it.
    assets.Write(path + ".json", GetParam().text);

    auto loaded = Resources::Load<Template>(path);
    ASSERT_FALSE(loaded);
    Expect(loaded.error(), "assets/" + path + ".json");

    if (GetParam().validJson) {
        // The same text enters as a document that is already parsed, so the checks cannot rest on
        // the file reader alone. The second argument stands where the file's path would be in the
        // message.
        auto parsed = Template::FromJson(Json::parse(GetParam().text), "given.json");
        ASSERT_FALSE(parsed);
        Expect(parsed.error(), "given.json");
    }
    EXPECT_EQ(engine.objects().LiveCount(), 0u) << "checking a file leaves no objects behind";
}

// Googletest puts the returned name into the test's name, so names must be unique and made of
// letters, digits or underscores. The same name is used for the file on disk.
INSTANTIATE_TEST_SUITE_P(Cases, BadDataFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& p) { return p.param.name; });

// Every object has a transform, though no file lists it among the components.
TEST(DataFile, GoodFileBuildsWithReferencesToItsOwnFreshObjects) {
    TempAssets assets;
    Engine engine(testing::AssetsAt(assets.path()));
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so it survives only if
    // count is read as unsigned. The three references share id 1 and differ in what they resolve
    // to.
    assets.Write("good.json", Tree(R"({"count": 4000000000, "lives": -3, "speed": 2.5, "label": "x",
                                       "target": 1, "partner": 1, "anchor": 1})"));
    auto loaded = Resources::Load<Template>("good");
    ASSERT_TRUE(loaded) << loaded.error();

    GameObject* first = Instantiate(*loaded.value());
    // A second copy from the same template shows that ids are resolved anew for each copy: its Kid
    // must point at second, not at first.
    GameObject* second = Instantiate(*loaded.value());
    ASSERT_TRUE(first && second);
    auto* stock = first->transform().Find("Kid")->gameObject().GetComponent<Stock>();
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->count, 4000000000u);
    EXPECT_EQ(stock->lives, -3);
    EXPECT_EQ(stock->speed, 2.5f);
    EXPECT_EQ(stock->label, "x");
    EXPECT_EQ(stock->target.Get(), first);
    // The id names an object; the type of the field decides which of its components is stored.
    EXPECT_EQ(stock->partner.Get(), first->GetComponent<Partner>());
    EXPECT_EQ(stock->anchor.Get(), &first->transform());
    auto* other = second->transform().Find("Kid")->gameObject().GetComponent<Stock>();
    EXPECT_EQ(other->target.Get(), second);
}

// Of a member named twice the later value is the one read; a template given in place is read
// and checked as a file of its own.
TEST(DataFile, GoodFileReadsTheLaterOfTwiceNamedFieldsAndTemplatesInPlace) {
    TempAssets assets;
    Engine engine(testing::AssetsAt(assets.path()));
    // The first "lives" is a text, which would be an error if it were read. Only the later 7 may
    // be looked at.
    const std::string piece = Tree(R"({"lives": "x", "lives": 7, "label": "inner"})");
    assets.Write("twice.json", R"({"objects": [{"name": "S", "components": [{"type": "Spawner", "fields": {"piece": )" +
                                   piece + R"(}}]}, {"name": "T", "components": [{"type": "Stock", "fields": )" +
                                   R"({"label": "a", "count": 1, "label": "b"}}]}]})");
    auto loaded = Resources::Load<Template>("twice");
    ASSERT_TRUE(loaded) << loaded.error();
    // The file has two roots, S and T, so it is built into the scene and the objects are then
    // found by name.
    InstantiateInto(*loaded.value(), engine.activeScene());
    GameObject* s = FindObjectByName("S");
    GameObject* t = FindObjectByName("T");
    ASSERT_TRUE(s && t);
    EXPECT_EQ(t->GetComponent<Stock>()->label, "b");
    EXPECT_EQ(t->GetComponent<Stock>()->count, 1u);
    const std::shared_ptr<Template>& inner = s->GetComponent<Spawner>()->piece;
    ASSERT_NE(inner, nullptr);
    // The inner document has ids 1 and 2 of its own and is built separately from the file that
    // held it.
    GameObject* built = Instantiate(*inner);
    ASSERT_NE(built, nullptr);
    auto* stock = built->transform().Find("Kid")->gameObject().GetComponent<Stock>();
    EXPECT_EQ(stock->lives, 7);
    EXPECT_EQ(stock->label, "inner");
}

// Object i has id i + 1 and points at id 20000 - i. So o0 refers to id 20000, an object that comes
// last in the file, and o19999 refers back to id 1, which is o0. References must therefore work
// forwards as well as backwards.
TEST(DataFile, AFileOfTwentyThousandObjectsLoadsWhole) {
    TempAssets assets;
    Engine engine(testing::AssetsAt(assets.path()));
    constexpr int kObjects = 20000;
    std::string text = R"({"objects": [)";
    for (int i = 0; i < kObjects; ++i) {
        if (i > 0) text += ',';
        text += R"({"name": "o)" + std::to_string(i) + R"(", "id": )" + std::to_string(i + 1) +
                R"(, "components": [{"type": "Stock", "fields": {"lives": )" + std::to_string(-i) + R"(, "target": )" +
                std::to_string(kObjects - i) + "}}]}";
    }
    assets.Write("big.json", text + "]}");
    auto loaded = Resources::Load<Template>("big");
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_EQ(loaded.value()->roots().size(), static_cast<std::size_t>(kObjects));
    InstantiateInto(*loaded.value(), engine.activeScene());
    GameObject* last = FindObjectByName("o" + std::to_string(kObjects - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetComponent<Stock>()->lives, -(kObjects - 1));
    EXPECT_EQ(last->GetComponent<Stock>()->target.Get(), FindObjectByName("o0"));
}

// What a file may hold, a document made elsewhere may hold too, and no more.
TEST(DataFile, FilesAndParsedDocumentsShareOneNestingBound) {
    // One level below the bound, exactly at it and one above, where an off-by-one error would
    // show.
    for (int depth : {kMaxJsonDepth - 1, kMaxJsonDepth, kMaxJsonDepth + 1}) {
        SCOPED_TRACE(depth);
        // The brackets alone make up the depth; the 0 in the middle is a plain value and adds no
        // level.
        const std::string text =
            std::string(static_cast<std::size_t>(depth), '[') + "0" + std::string(static_cast<std::size_t>(depth), ']');
        const bool fileAccepted = ParseJson(text, "x.json").ok();
        EXPECT_EQ(fileAccepted, depth <= kMaxJsonDepth);
        EXPECT_EQ(ParseData(text, "x.json").ok(), fileAccepted);
        // The check on an already parsed document has to agree with what the two text parsers
        // decided.
        EXPECT_EQ(NestedDeeperThan(Json::parse(text), kMaxJsonDepth), !fileAccepted);
    }
}

// The same value and the same kind of value at every place (a signed and an unsigned 1 are equal
// but read differently), and members in the same order.
void ExpectSameDocument(const Json& got, const Json& want, const std::string& where) {
    // A failed ASSERT returns from this call alone, so the caller goes on to compare the remaining
    // siblings.
    ASSERT_EQ(got.type(), want.type()) << where;
    if (got.is_structured()) {
        // Equal sizes are required first, because the loop moves both iterators together and tests
        // only want's for the end.
        ASSERT_EQ(got.size(), want.size()) << where;
        auto g = got.begin();
        for (auto w = want.begin(); w != want.end(); ++w, ++g) {
            // Builds a path such as /a/c for the failure message, using the index for items of a
            // list. The library's key() may be called only on iterators over objects, hence the
            // is_object() tests.
            const std::string at =
                where + "/" + (got.is_object() ? w.key() : std::to_string(std::distance(want.begin(), w)));
            if (got.is_object()) {
                ASSERT_EQ(g.key(), w.key()) << at;
            }
            ExpectSameDocument(*g, *w, at);
        }
    } else {
        EXPECT_EQ(got, want) << where;
    }
}

// Documents come out as the library's own parser makes them, whichever parser read them.
TEST(DataFile, ParsedDocumentsAreTheLibrarysValueForValueAndKindForKind) {
    // The integers sit at the edges of 64 bits: 18446744073709551615 still fits an unsigned
    // integer and one more becomes a floating-point number, and likewise on either side of
    // -9223372036854775808. 2e-400 is too small for a double and is accepted as zero, unlike
    // 1e400, which is refused.
    std::vector<std::pair<std::string, std::string>> texts = {
        {"numbers", R"([0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,
                       -9223372036854775809, 1.5, -0.0, 1E2, 2e-400, 1.7976931348623157e308])"},
        {"a member named twice keeps the later value", R"({"a": 1, "b": [2], "a": {"c": true}})"},
        {"escapes", R"(["\u00e9\ud83d\ude00\n\u0000", "plain \"quoted\""])"},
        {"a byte order mark", "\xEF\xBB\xBF{\"k\": null}"},
        {"a scalar document", "false"},
        {"names ordered by their bytes", R"({"z": 1, "\u00e9": 2, "": 3, "Z": 4, "a": [], "ab": {}, "a\u0000": 5})"},
    };
    // Counts down from 99 with names taken modulo 40, so k0 to k19 appear three times and k20 to
    // k39 twice. The last k5 comes from i = 5, after 85 and 45, so the finished object has 40
    // members and each kN holds N.
    std::string many = "{";
    for (int i = 99; i >= 0; --i)
        many += "\"k" + std::to_string(i % 40) + "\": " + std::to_string(i) + (i ? ", " : "}");
    texts.emplace_back("many members, some named more than twice", many);
    // The project's real data joins the made-up texts. The iterator does not enter subfolders, and
    // it throws if one of these folders is missing.
    for (const char* folder : {"scenes", "Levels", "Environment", "config", "animators"})
        for (const auto& entry :
             std::filesystem::directory_iterator(support::SourcePath("assets/" + std::string(folder))))
            if (entry.path().extension() == ".json")
                texts.emplace_back(entry.path().string(), ReadRegularFile(entry.path(), 1 << 24).value());
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        // The reference result, against which all the other forms of this text are compared.
        const Json library = Json::parse(text);
        auto parsed = ParseJson(text, "x.json");
        ASSERT_TRUE(parsed) << parsed.error();
        ExpectSameDocument(parsed.value(), library, "");
        // The loaders' own documents answer the same, and so do their copies.
        auto data = ParseData(text, "x.json");
        ASSERT_TRUE(data) << data.error();
        ExpectSameDocument(ToJson(data.value().root()), library, "data");
        // Two ways to a copy: one built from the library's value, the other from a document that
        // the loaders' parser produced. Both are turned back into Json, so one comparison serves
        // for all.
        DataDocument fromLibrary, fromData;
        ASSERT_EQ(DocumentFromJson(library, kMaxJsonDepth, fromLibrary), DataDocument::Outcome::Built);
        ASSERT_EQ(DataDocument::From(data.value().root(), kMaxJsonDepth, fromData), DataDocument::Outcome::Built);
        ExpectSameDocument(ToJson(fromLibrary.root()), library, "copy of the library's");
        ExpectSameDocument(ToJson(fromData.root()), library, "copy");
    }
}

// Broken text is refused with the library's own words, whoever noticed first.
TEST(DataFile, BrokenTextIsRefusedInTheLibrarysWords) {
    const char* broken[] = {"",      "{",           "[1,]",       "{\"a\" 1}", "tru",      "[1] x",
                            "1e400", "\"\\ud800\"", "\"a\x01b\"", "\"\xff\"",  "{\"a\":}", "[\"open]"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        std::string expected;
        // The expected words are taken from the library at run time, so they match whichever
        // release of it is in use.
        try {
            const Json accepted = Json::parse(text);
            ADD_FAILURE() << "the library accepts it: " << accepted.dump();
        } catch (const Json::exception& e) {
            // The parsers put the name they were given in front of the library's message.
            expected = std::string("x.json: ") + e.what();
        }
        // Still empty only when the library accepted the text. That failure is already recorded,
        // so the loop moves on to the next text.
        if (expected.empty()) continue;
        auto parsed = ParseJson(text, "x.json");
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), expected);
        auto data = ParseData(text, "x.json");
        ASSERT_FALSE(data);
        EXPECT_EQ(data.error(), expected);
    }
}

TEST(DataFile, AFolderOrAPipeWhereAFileShouldBeIsRefusedSayingWhatItIs) {
    TempAssets assets;
    Engine engine(testing::AssetsAt(assets.path()));
    std::filesystem::create_directories(assets.path() / "folder.json");
    // Nothing ever writes to this pipe, and an ordinary blocking open for reading would wait for a
    // writer. A loader that opened it without looking at its kind first could hang here instead of
    // failing.
    ASSERT_EQ(::mkfifo((assets.path() / "pipe.json").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"folder", "assets/folder.json: cannot be read: is a folder, not a file"},
        {"pipe", "assets/pipe.json: cannot be read: is not a regular file"},
    };
    for (const auto& [path, message] : cases) {
        auto loaded = Resources::Load<Template>(path);
        ASSERT_FALSE(loaded);
        // The whole message is compared, so the two kinds of obstacle must be told apart in words.
        EXPECT_EQ(loaded.error(), message);
    }
}

TEST(DataFile, SecondLoadOfAPathIsTheCachedTemplate) {
    TempAssets assets;
    Engine engine(testing::AssetsAt(assets.path()));
    assets.Write("t.json", R"({"objects": [{"name": "A"}]})");
    auto a = Resources::Load<Template>("t");
    auto b = Resources::Load<Template>("t");
    ASSERT_TRUE(a && b);
    // The addresses are compared, not the contents. The first result is still held by a, so an
    // equal address cannot come from memory that was freed and used again.
    EXPECT_EQ(a.value().get(), b.value().get());
}

TEST(DataFile, ResourcePathCannotLeaveTheAssetsFolder) {
    TempAssets assets;
    // The assets folder is set one level below the place where the file is written, so
    // "../outside" would lead to a real, valid template. Its refusal must come from the form of
    // the path and not from a missing file.
    Engine engine(testing::AssetsAt(assets.path() / "inner"));
    assets.Write("outside.json", R"({"objects": [{"name": "A"}]})");
    for (const char* path : {"../outside", "/etc/passwd", "a//b", "./t", "a\\b", ""}) {
        auto r = Resources::Load<Template>(path);
        ASSERT_FALSE(r) << path;
        // Looks for this particular reason, since a plain failure to find the file would also make
        // the load fail.
        EXPECT_NE(r.error().find("bad resource path"), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace engine
