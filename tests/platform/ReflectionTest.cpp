/*
 * Drives a component through its runtime description rather than its C++ members: fields are
 * filled from JSON and dumped back, and operations are called by name with an argument held as a
 * value. Gauge registers its fields and operations, and the fixture attaches a new one to a game
 * object on a running engine. ReadField pushes a single value through the field lookup and hands
 * back the error text, while Dump walks the registered fields to give JSON for comparison. Further
 * tests check the JSON writer on its own, the parsing of argument text, lookup by type name and a
 * derived type that reuses a field name.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RawValue.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/engine/detail/Template.h"

namespace engine {
namespace {
// The values are 0, 5 and 6. The gap lets a number such as 1 fall inside the range without being
// declared.
enum class Mood { Calm, Eager = 5, Cross };
}  // namespace

// A specialisation has to be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before this and opened again after it.
template <>
struct EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> kValues[] = {
        {Mood::Calm, "Calm"}, {Mood::Eager, "Eager"}, {Mood::Cross, "Cross"}};
};

namespace {

using testing::CapturedLog;
using testing::Contains;

// A plain record, not a component: its static Reflect describes it, which lets it be an element of
// a reflected list. Tests build it with positional braces, so the order of the members matters.
struct Waypoint {
    Vector3 at;
    int hits = 0;
    Mood mood = Mood::Calm;
    static void Reflect(RecordBuilder<Waypoint>& r) {
        r.Field(PELLA_FIELD(Waypoint, at)).Field(PELLA_FIELD(Waypoint, hits)).Field(PELLA_FIELD(Waypoint, mood));
    }
};

class Gauge : public Behaviour {
    PELLA_COMPONENT(Gauge, Behaviour)

public:
    void SetLevel(int v) { level = v; }
    void SetRatio(float v) { ratio = v; }
    void SetTitle(const std::string& v) { title = v; }
    void Arm(bool v) { armed = v; }
    void Reset() {
        level = 0;
        title.clear();
    }

    int level = 0;
    float ratio = 0;
    std::string title;
    bool armed = false;
    Mood mood = Mood::Calm;
    Color tint;
    std::vector<std::string> tags;
    std::vector<Waypoint> route;
};

// These names are what data and callers use. "enabled" is not listed because it is inherited, yet
// lookups and dumps through Gauge's type still include it.
PELLA_REFLECT(Gauge) {
    t.Field(PELLA_FIELD(Gauge, level));
    t.Field(PELLA_FIELD(Gauge, ratio));
    t.Field(PELLA_FIELD(Gauge, title));
    t.Field(PELLA_FIELD(Gauge, armed));
    t.Field(PELLA_FIELD(Gauge, mood));
    t.Field(PELLA_FIELD(Gauge, tint));
    t.Field(PELLA_FIELD(Gauge, tags));
    t.Field(PELLA_FIELD(Gauge, route));
    t.Operation("SetLevel", &Gauge::SetLevel);
    t.Operation("SetRatio", &Gauge::SetRatio);
    t.Operation("SetTitle", &Gauge::SetTitle);
    t.Operation("Arm", &Gauge::Arm);
    t.Operation("Reset", &Gauge::Reset);
}

// Gives its own meaning to a name its base already uses.
class Dial : public Gauge {
    PELLA_COMPONENT(Dial, Gauge)

public:
    int notch = 0;
};

// Puts notch under the name "level", so a lookup through Dial's type has two candidates: this one
// and Gauge's own level.
PELLA_REFLECT(Dial) { t.Field("level", &Dial::notch); }

// Goes by the type the object reports, so a Component reference still yields Gauge's fields along
// with the inherited ones. Starting from an explicit object gives {} instead of null if there are
// no fields.
Json Dump(const Component& c) {
    Json out = Json::object();
    c.GetType().ForEachField([&](const FieldInfo<Component>& f) { out[f.name] = FieldJson(f, c); });
    return out;
}

class Reflection : public ::testing::Test {
protected:
    // Reads `value` into the gauge's field `name` as a data file's loader does; the error, if any.
    std::optional<std::string> ReadField(const char* name, const Json& value) {
        PlainReadContext ctx;
        // The value is wrapped as a one-member object, so "mood" and 5 become {"mood": 5}. The
        // document is a temporary that lasts until this condition has been evaluated, so its root
        // must not be kept beyond it.
        if (ReadFields<Component>(DocumentFromJson(Json{{name, value}}).root(), *gauge, ctx,
                                  [](std::string_view n) { return Gauge::StaticType().FindField(n); }))
            return std::nullopt;
        return ctx.error();
    }

    // Must stay above gauge: members are initialised in order of declaration, and gauge's
    // initialiser already creates a game object.
    Engine engine{{}};
    Gauge* gauge = GameObject::Create("g")->AddComponent<Gauge>();
};

TEST_F(Reflection, FieldsReadFromDataDumpAsTheyWereWritten) {
    // Dump returns all the fields, so leaving one out here would make the comparison fail. The
    // fractions 0.25 and 0.5 are exact in binary and survive the trip through float; 0.1 would
    // come back as a slightly different double. Whole numbers may be written as 1, since the
    // library compares 1 and 1.0 as equal.
    const Json fields = Json::parse(R"({
        "enabled": false, "level": -7, "ratio": 0.25, "title": "north", "armed": true, "mood": "Cross",
        "tint": [1, 0, 0.5, 1], "tags": ["a", "b"],
        "route": [{"at": [1, 2, 3], "hits": 2, "mood": "Eager"}, {"at": [0, 0, -1], "hits": 0, "mood": "Calm"}]})");
    Json doc = Json::parse(R"({"objects": [{"name": "G", "components": [{"type": "Gauge"}]}]})");
    doc["objects"][0]["components"][0]["fields"] = fields;
    auto made = Template::FromJson(doc, "inline");
    ASSERT_TRUE(made) << made.error();
    GameObject* go = Instantiate(*made.value());
    ASSERT_NE(go, nullptr);
    auto* built = go->GetComponent<Gauge>();
    ASSERT_NE(built, nullptr);
    // Looks at the member itself, because a mistake made alike in reading and dumping would cancel
    // out in the comparison below.
    EXPECT_EQ(built->route.at(0).mood, Mood::Eager);
    EXPECT_EQ(Dump(*built), fields);
}

// Dumps are the library's text of what the codecs write: each kind of value must come out as the
// library writes the value itself.
TEST(JsonWriter, EachKindOfValueDumpsAsTheLibraryWritesIt) {
    // A byte must come out as a number, not as a character.
    EXPECT_EQ(CodecJson(std::uint8_t{200}).dump(), "200");
    EXPECT_EQ(CodecJson(std::int64_t{-7}).dump(), "-7");
    EXPECT_EQ(CodecJson(0.1f).dump(), Json(0.1f).dump()) << "a float widens as the library widens it";
    // JSON has no NaN, so the library writes null.
    EXPECT_EQ(CodecJson(std::numeric_limits<float>::quiet_NaN()).dump(), "null");
    EXPECT_EQ(CodecJson(static_cast<Mood>(9)).dump(), "9") << "an undeclared value is its number";
    // Elements of vector<bool> are proxy objects rather than real bools, so the list codec has to
    // cope with them.
    EXPECT_EQ(CodecJson(std::vector<bool>{true, false}).dump(), "[true,false]");
    EXPECT_EQ(CodecJson(Waypoint{{1, 2, 3}, 2, Mood::Eager}).dump(), R"({"at":[1.0,2.0,3.0],"hits":2,"mood":"Eager"})");
    const Json twice = WrittenJson([](ValueWriter& w) {
        w.BeginObject();
        w.Key("a");
        w.Integer(1);
        w.Key("a");
        w.BeginList();
        w.Null();
        w.EndList();
        w.EndObject();
    });
    EXPECT_EQ(twice.dump(), R"({"a":[null]})") << "of a name given twice the later value stays";
    // A value kept as read writes back as it was read.
    auto read = ParseData(R"({"n": 18446744073709551615, "s": "x", "l": [1.5, -2, {}]})", "raw.json");
    ASSERT_TRUE(read) << read.error();
    // The integer is the largest unsigned 64-bit value, which neither a signed integer nor a
    // double can hold exactly, so a conversion on the way would show. Keys come out sorted, hence
    // "l" first although it was read last.
    EXPECT_EQ(CodecJson(RawValue(read.value().root())).dump(), R"({"l":[1.5,-2,{}],"n":18446744073709551615,"s":"x"})");
}

TEST_F(Reflection, ErrorInsideARecordListNamesTheElementAndMember) {
    // The first element is valid, so the index in the error has to be that of the failing element,
    // counted from zero.
    auto error = ReadField("route", Json::parse(R"([{"hits": 1}, {"hits": "two"}])"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("route[1]"), std::string::npos) << *error;
    EXPECT_NE(error->find("hits"), std::string::npos) << *error;
    EXPECT_NE(error->find("expected an integer, found a text"), std::string::npos) << *error;

    error = ReadField("route", Json::parse(R"([{"hist": 1}])"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("hist"), std::string::npos) << *error;
    EXPECT_NE(error->find("unknown field"), std::string::npos) << *error;
}

TEST_F(Reflection, FailedReadLeavesTheFieldAsItWas) {
    gauge->route = {Waypoint{{1, 1, 1}, 4, Mood::Cross}};
    // The first element reads well before the second fails. Seeing one waypoint with 4 hits
    // afterwards, and not 9, shows that no part of the new list reached the field.
    ASSERT_TRUE(ReadField("route", Json::parse(R"([{"hits": 9}, {"hits": "x"}])")));
    ASSERT_EQ(gauge->route.size(), 1u);
    EXPECT_EQ(gauge->route[0].hits, 4);
}

// The json member is parsed as JSON text, so a name needs quotes of its own inside the raw string.
// PrintTo makes test output show that text.
struct EnumCase {
    const char* json;
    std::optional<Mood> value;  // absent: an error containing `fragment`
    const char* fragment;
    friend void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.json; }
};

class EnumField : public Reflection, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumField, ReadsDeclaredNamesAndNumbersOnly) {
    gauge->mood = Mood::Calm;
    auto error = ReadField("mood", Json::parse(GetParam().json));
    if (GetParam().value) {
        // The streamed message is evaluated only if the expectation fails, which is when error
        // holds a text, so an empty optional is not dereferenced.
        EXPECT_FALSE(error) << *error;
        EXPECT_EQ(gauge->mood, *GetParam().value);
        // A value read as a number is still written as its name: 5 goes in and "Eager" comes out.
        EXPECT_EQ(FieldJson(*Gauge::StaticType().FindField("mood"), *gauge), Json(EnumName(*GetParam().value)));
    } else {
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(GetParam().fragment), std::string::npos) << *error;
        EXPECT_EQ(gauge->mood, Mood::Calm);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, EnumField,
                         ::testing::Values(EnumCase{R"("Eager")", Mood::Eager, ""},  //
                                           EnumCase{"5", Mood::Eager, ""},           //
                                           EnumCase{"6", Mood::Cross, ""},           //
                                           EnumCase{R"("eager")", std::nullopt, "unknown value \"eager\""},
                                           EnumCase{"1", std::nullopt, "not one of the declared values"},
                                           EnumCase{"true", std::nullopt, "expected a name"}));

struct Call {
    const char* operation;
    OpArg arg;
    const char* expectedDump;  // the fields that changed, as JSON
    friend void PrintTo(const Call& c, std::ostream* os) { *os << c.operation; }
};

class OperationByName : public Reflection, public ::testing::WithParamInterface<Call> {};

TEST_P(OperationByName, PassesItsArgument) {
    // Makes the Reset row visible: level is 0 from the start, so the title going from "before" to
    // empty is what shows the call.
    gauge->title = "before";
    ASSERT_TRUE(CallOperation(*gauge, GetParam().operation, GetParam().arg));
    // Needs a name of its own because items() refers into it for the whole loop.
    Json expected = Json::parse(GetParam().expectedDump);
    Json dump = Dump(*gauge);
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(dump[key], value) << key;
}

INSTANTIATE_TEST_SUITE_P(Args, OperationByName,
                         ::testing::Values(Call{"SetLevel", OpArg{42}, R"({"level": 42})"},
                                           Call{"SetRatio", OpArg{0.75f}, R"({"ratio": 0.75})"},
                                           Call{"SetRatio", OpArg{3}, R"({"ratio": 3.0})"},
                                           Call{"SetTitle", OpArg{std::string("south")}, R"({"title": "south"})"},
                                           Call{"Arm", OpArg{true}, R"({"armed": true})"},
                                           Call{"Reset", OpArg{}, R"({"title": "", "level": 0})"}));

// What a script line or stored listener gives as text, parsed for the operation it names.
TEST_F(Reflection, ArgumentTextIsParsedForTheOperationsKind) {
    // No text and empty text are separate inputs. A parsed value of OpArg{} means accepted with no
    // argument, unlike an absent one.
    struct {
        const char* operation;
        std::optional<std::string> text;
        std::optional<OpArg> parsed;  // absent: refused
    } cases[] = {
        {"SetLevel", "12", OpArg{12}},
        {"SetLevel", "12.5", std::nullopt},
        {"SetLevel", "", std::nullopt},
        {"SetLevel", std::nullopt, std::nullopt},
        {"SetRatio", "0.5", OpArg{0.5f}},
        {"SetRatio", "nan", std::nullopt},
        {"SetTitle", "two words", OpArg{std::string("two words")}},
        {"Arm", "true", OpArg{true}},
        {"Arm", "yes", std::nullopt},
        {"Reset", std::nullopt, OpArg{}},
        {"Reset", "1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.text.value_or("(none)"));
        // The lookup result is dereferenced at once, so the names in the table must be operations
        // registered on Gauge.
        auto r = ParseOpArgText(*Gauge::StaticType().FindOperation(c.operation), c.text);
        // Stops the test on a mismatch, so value() below is read only from a successful result.
        ASSERT_EQ(r.ok(), c.parsed.has_value());
        if (c.parsed) {
            EXPECT_EQ(r.value(), *c.parsed);
        }
    }
}

// Arguments are not converted from text here: the string "5" is refused for SetLevel, since
// parsing text is ParseOpArgText's task.
TEST_F(Reflection, OperationThatIsUnknownOrGivenTheWrongArgumentIsNotCalled) {
    struct {
        const char* operation;
        OpArg arg;
        const char* fragment;
    } cases[] = {
        {"SetLvel", OpArg{1}, "Gauge has no operation SetLvel"},
        {"SetLevel", OpArg{std::string("5")}, "SetLevel takes an integer"},
        {"SetLevel", OpArg{}, "SetLevel takes an integer"},
        {"SetTitle", OpArg{5}, "SetTitle takes a text"},
        {"Reset", OpArg{true}, "Reset takes no argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Set again for each row, to values that differ from the arguments in the table and from
        // what Reset leaves, so a call that went through would show.
        gauge->level = 9;
        gauge->title = "kept";
        // Created per row so that the count of exactly one error covers this call alone.
        CapturedLog log;
        EXPECT_FALSE(CallOperation(*gauge, c.operation, c.arg));
        EXPECT_EQ(gauge->level, 9);
        EXPECT_EQ(gauge->title, "kept");
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(Contains(log.Errors(), c.fragment)) << log.Errors()[0];
    }
}

TEST_F(Reflection, TypesAreFoundByTheirRegisteredName) {
    const TypeInfo* type = TypeRegistry::Get().Find("Gauge");
    // Compares addresses: the registry must hand out the very object that StaticType returns, not
    // an equal copy.
    ASSERT_EQ(type, &Gauge::StaticType());
    EXPECT_TRUE(type->IsA(Behaviour::StaticType()));
    EXPECT_NE(type->FindField("enabled"), nullptr) << "inherited fields are found too";
    Component* made = GameObject::Create("h")->AddComponent(*type);
    EXPECT_NE(dynamic_cast<Gauge*>(made), nullptr);
}

TEST_F(Reflection, ATypesOwnFieldHidesItsBasesOfTheSameName) {
    auto* dial = GameObject::Create("d")->AddComponent<Dial>();
    PlainReadContext ctx;
    // ReadField is not used because it looks names up in Gauge's type, where "level" means Gauge's
    // own member.
    ASSERT_TRUE(ReadFields<Component>(DocumentFromJson(Json{{"level", 3}, {"ratio", 0.5}}).root(), *dial, ctx,
                                      [](std::string_view n) { return Dial::StaticType().FindField(n); }))
        << ctx.error();
    EXPECT_EQ(dial->notch, 3);
    EXPECT_EQ(dial->level, 0) << "the base's field of that name is out of reach";
    EXPECT_EQ(dial->ratio, 0.5f) << "the base's other fields are not";
}

}  // namespace
}  // namespace engine
