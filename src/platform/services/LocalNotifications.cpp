/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file. Construction with a folder loads the file once through strict readers that accept it whole
 * or not at all; a refused file is renamed out of the way before any save can replace it. Each
 * later change edits the lists in memory and then rewrites the complete file, so the readers and
 * the writers must agree on member names and value ranges.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/services/InstalledService.h"

namespace engine {

namespace {

// Reading one file: each step either fills its output or says what is wrong, naming the member.
struct Reader {
    // Empty means no failure so far; Load takes the file's contents only while this is still
    // empty.
    std::string problem;

    // Keeps the first problem, since later ones may only follow from it. The false result lets a
    // check end with "return Fail(...)".
    bool Fail(std::string what) {
        if (problem.empty()) problem = std::move(what);
        return false;
    }
    // The returned pointer refers into `object`, so it is usable only while that JSON value lives
    // unchanged.
    const Json* Member(const Json& object, const char* name, const std::string& where) {
        auto it = object.find(name);
        if (it == object.end()) {
            Fail(where + name + ": missing");
            return nullptr;
        }
        return &*it;
    }
    bool Text(const Json& object, const char* name, const std::string& where, std::string& out) {
        const Json* value = Member(object, name, where);
        if (!value) return false;
        if (!value->is_string()) return Fail(where + name + ": expected a text, found " + JsonKindName(*value));
        out = value->get<std::string>();
        return true;
    }
    // Both bounds are inclusive. A number written with a fraction, such as 1.0, is refused because
    // the JSON library stores it as floating point.
    bool Integer(const Json& object, const char* name, const std::string& where, std::int64_t min, std::int64_t max,
                 std::int64_t& out) {
        const Json* value = Member(object, name, where);
        if (!value) return false;
        if (!value->is_number_integer() || value->get<std::int64_t>() < min || value->get<std::int64_t>() > max)
            return Fail(where + name + ": expected an integer from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", found " + value->dump());
        out = value->get<std::int64_t>();
        return true;
    }
    // Refusing unknown members matters because saving writes only the known ones: an extra member
    // would otherwise vanish at the next save.
    bool Only(const Json& object, std::initializer_list<const char*> names, const std::string& where) {
        for (const auto& item : object.items()) {
            const std::string& key = item.key();  // a named reference: clang 14 cannot capture a binding
            if (std::none_of(names.begin(), names.end(), [&](const char* n) { return key == n; }))
                return Fail(where + key + ": unknown member");
        }
        return true;
    }
};

std::optional<NotificationChannel> ReadChannel(Reader& r, const Json& j, const std::string& where) {
    if (!j.is_object()) {
        r.Fail(where + ": expected an object, found " + JsonKindName(j));
        return std::nullopt;
    }
    // Builds the path shown in messages: for the third channel without a name, "channels[2]"
    // becomes "channels[2].name: missing".
    const std::string at = where + ".";
    NotificationChannel c;
    std::int64_t importance = 0;
    // The checks run left to right and stop at the first failure. Unknown members are tested
    // first, so a misspelt name is reported as unknown rather than as the missing correct one.
    if (!r.Only(j, {"id", "name", "description", "importance"}, at) || !r.Text(j, "id", at, c.id) ||
        !r.Text(j, "name", at, c.name) || !r.Text(j, "description", at, c.description) ||
        !r.Integer(j, "importance", at, 0, 5, importance))
        return std::nullopt;
    c.importance = static_cast<NotificationImportance>(importance);
    return c;
}

std::optional<ScheduledNotification> ReadScheduled(Reader& r, const Json& j, const std::string& where) {
    if (!j.is_object()) {
        r.Fail(where + ": expected an object, found " + JsonKindName(j));
        return std::nullopt;
    }
    const std::string at = where + ".";
    ScheduledNotification s;
    Notification& n = s.notification;
    std::int64_t id = 0, repeat = 0;
    std::string fireTime;
    // Each member is required, even when its text is empty. The id starts at 1 because
    // SendNotification hands out ids from 1 and uses -1 for failure; the upper limits keep the
    // later narrowing to int lossless.
    if (!r.Only(j, {"id", "channel", "title", "text", "smallIcon", "largeIcon", "color", "fireTime", "repeatSeconds"},
                at) ||
        !r.Integer(j, "id", at, 1, std::numeric_limits<int>::max(), id) || !r.Text(j, "channel", at, s.channel) ||
        !r.Text(j, "title", at, n.title) || !r.Text(j, "text", at, n.text) ||
        !r.Text(j, "smallIcon", at, n.smallIcon) || !r.Text(j, "largeIcon", at, n.largeIcon) ||
        !r.Text(j, "fireTime", at, fireTime) ||
        !r.Integer(j, "repeatSeconds", at, 0, std::numeric_limits<std::int32_t>::max(), repeat))
        return std::nullopt;
    const Json* color = r.Member(j, "color", at);
    if (!color) return std::nullopt;
    // The size is checked before the indexing below, so [1, 0, 0] is refused instead of being read
    // past its end.
    if (!color->is_array() || color->size() != 4 ||
        std::any_of(color->begin(), color->end(), [](const Json& c) { return !c.is_number(); })) {
        r.Fail(at + "color: expected [r, g, b, a], found " + color->dump());
        return std::nullopt;
    }
    n.color = {(*color)[0].get<float>(), (*color)[1].get<float>(), (*color)[2].get<float>(), (*color)[3].get<float>()};
    const std::optional<LocalDateTime> fire = ParseLocalDateTime(fireTime);
    if (!fire) {
        r.Fail(at + "fireTime: \"" + fireTime + "\" is not a local date-time");
        return std::nullopt;
    }
    // The parsed instant may have a different tick length from the system clock, so it is
    // converted explicitly; the offset is kept separately so that saving can write the same local
    // time again.
    n.fireTime = std::chrono::time_point_cast<std::chrono::system_clock::duration>(fire->instant);
    n.fireTimeOffset = fire->utcOffset;
    n.repeatInterval = std::chrono::seconds(repeat);
    s.id = static_cast<int>(id);
    return s;
}

// A float as the shortest decimal that reads back as it (0.26666668, not 0.2666666805744171).
double ShortestDecimal(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return value;
    double out = value;
    // Parsing the short text as a double gives a value that the JSON writer prints with the same
    // digits. Widening the float directly would keep its binary error and print the long form.
    std::from_chars(text, end, out);
    return out;
}

Json Write(const NotificationChannel& c) {
    return {
        {"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", static_cast<int>(c.importance)}};
}

// The names here must match the list in ReadScheduled: a member added on one side only makes the
// next start refuse the file. The inner braces of four numbers become a JSON array, while the
// outer pairs become an object.
Json Write(const ScheduledNotification& s) {
    const Notification& n = s.notification;
    return {{"id", s.id},
            {"channel", s.channel},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"color",
             {ShortestDecimal(n.color.r), ShortestDecimal(n.color.g), ShortestDecimal(n.color.b),
              ShortestDecimal(n.color.a)}},
            {"fireTime", FormatLocalDateTime(n.fireTime, n.fireTimeOffset)},
            {"repeatSeconds", n.repeatInterval.count()}};
}

Static<bool> missingNotificationsReported{"services.missingNotificationsReported", false};

}  // namespace

// Load uses the file layer, the path and, on failure, the clock, so it runs in the body, after all
// of them are initialized. A null layer or an empty clock is replaced by the real one.
StoredNotifications::StoredNotifications(const std::filesystem::path& dataDir, std::unique_ptr<FileLayer> files,
                                         Clock clock)
    : files_(files ? std::move(files) : std::make_unique<PosixFileLayer>()),
      file_(dataDir / kFileName),
      clock_(clock ? std::move(clock) : Clock(UtcStampNow)) {
    Load();
}

void StoredNotifications::Load() {
    // No file is the normal first start: the lists stay empty and nothing is logged.
    if (!files_->Exists(file_)) return;
    std::string problem;
    if (Result<std::string> bytes = files_->Read(file_, kMaxFileBytes); !bytes) {
        problem = "cannot be read: " + bytes.error();
    } else if (Result<Json> doc = ParseJson(*bytes, file_.filename().string()); !doc) {
        problem = doc.error();
    } else {
        Reader r;
        // Entries are collected in local lists, so a bad entry halfway through leaves the
        // service's own lists empty instead of partly filled.
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> scheduled;
        const Json& j = doc.value();
        if (!j.is_object()) {
            r.Fail("expected an object, found " + JsonKindName(j));
        } else if (r.Only(j, {"channels", "scheduled"}, "")) {
            for (const char* list : {"channels", "scheduled"}) {
                const Json* items = r.Member(j, list, "");
                if (!items) break;
                if (!items->is_array()) {
                    r.Fail(std::string(list) + ": expected a list, found " + JsonKindName(*items));
                    break;
                }
                // Stops at the first bad entry. If that was a channel, the outer loop still moves
                // on to "scheduled", but this condition then fails at once.
                for (std::size_t i = 0; i < items->size() && r.problem.empty(); ++i) {
                    const std::string where = std::string(list) + "[" + std::to_string(i) + "]";
                    if (std::string_view(list) == "channels") {
                        if (auto c = ReadChannel(r, (*items)[i], where)) channels.push_back(std::move(*c));
                    } else if (auto s = ReadScheduled(r, (*items)[i], where)) {
                        scheduled.push_back(std::move(*s));
                    }
                }
            }
        }
        // The only successful way out; whatever continues below has a problem to report.
        if (r.problem.empty()) {
            channels_ = std::move(channels);
            scheduled_ = std::move(scheduled);
            return;
        }
        problem = r.problem;
    }

    // Must happen before the first Save, which would otherwise replace the unreadable file and
    // lose its contents.
    Result<std::filesystem::path> moved = SetAsideFile(*files_, file_, clock_());
    if (moved) {
        LogError(file_.string() + ": " + problem + "; moved aside to " + moved->filename().string() +
                 ", notifications start empty");
    } else {
        // The file is still in its place, so saving stays off for the life of this object; the
        // lists go on working in memory.
        saveRefused_ = true;
        LogError(file_.string() + ": " + problem + "; cannot move it aside (" + moved.error() +
                 "), notifications start empty and are not saved in this run");
    }
}

void StoredNotifications::Save() {
    if (!files_ || saveRefused_) return;
    // Explicit arrays make empty lists come out as []. A default JSON value is null, which Load
    // would refuse as not a list.
    Json channels = Json::array(), scheduled = Json::array();
    for (const NotificationChannel& c : channels_) channels.push_back(Write(c));
    for (const ScheduledNotification& s : scheduled_) scheduled.push_back(Write(s));
    const Json doc{{"channels", std::move(channels)}, {"scheduled", std::move(scheduled)}};
    // A failed write is only logged. The change stays in memory, and since each save writes the
    // whole state, the next successful one includes it.
    if (Status saved = WriteFileAtomically(*files_, file_, doc.dump(2) + "\n"); !saved)
        LogError("notifications not saved: " + saved.error());
}

// Clears the scheduled notifications but keeps the channels, so new ones can be sent without
// registering again. With nothing scheduled, the file is not rewritten.
void StoredNotifications::CancelAllNotifications() {
    if (scheduled_.empty()) return;
    scheduled_.clear();
    Save();
}

void StoredNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end()) {
        // Registering an identical channel again costs no disk write; a difference in any field
        // replaces the entry in place, keeping its position.
        if (*it == channel) return;
        *it = channel;
    } else {
        channels_.push_back(channel);
    }
    Save();
}

int StoredNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; })) {
        LogWarning("notifications: no channel \"" + channelId + "\" is registered; the notification is dropped");
        return -1;
    }
    // One above the highest id in the list: with 2 and 5 scheduled the next is 6, and after a
    // cancel numbering restarts at 1. An id is therefore unique only among the notifications
    // currently scheduled.
    int id = 1;
    for (const ScheduledNotification& s : scheduled_) id = std::max(id, s.id + 1);
    scheduled_.push_back({id, channelId, notification});
    Save();
    return id;
}

StoredNotifications& InstallLocalNotifications(Engine& engine, const std::optional<std::filesystem::path>& dataDir) {
    auto service = dataDir ? std::make_unique<StoredNotifications>(*dataDir, nullptr, nullptr)
                           : std::make_unique<StoredNotifications>();
    // Registered under the interface type, which is what the game looks up. The cast back is valid
    // because the object was created as StoredNotifications just above.
    return static_cast<StoredNotifications&>(engine.AddSystem<NotificationService>(std::move(service)));
}

NotificationService* FindNotifications() {
    return FindInstalledService<NotificationService>(missingNotificationsReported, "notification");
}

}  // namespace engine
