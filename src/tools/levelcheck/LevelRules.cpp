/*
 * Checks one built level against a set of rules by walking the session's live objects and reading
 * their components. Each public Check function appends what it finds to the caller's list and
 * carries on, so one run can report several faults of a level. None of them reads what another
 * appended. Most findings go through At, which asks the session where the object was described,
 * and carry a field path that leads to the entry at fault. HintNames, with its helper Words, is
 * the text comparison behind the hint rule.
 */
#include "tools/levelcheck/LevelRules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "interaction/Collectable.h"
#include "interaction/IInteractable.h"
#include "interaction/InteractableItem.h"
#include "level/Level.h"
#include "level/LevelEnvironment.h"
#include "level/References.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Image.h"
#include "presentation/TimelineLoadReference.h"

namespace levelcheck {

namespace {

using engine::GameObject;
using engine::PlayableDirector;
using engine::TimelineTrack;
using engine::TrackKind;

// The signals after which the stage takes taps again or the level is over.
constexpr const char* kEndsLevel[] = {"OnLevelCompleteSignal", "OnLevelFailSignal"};
// Two rules rely on this signal: CheckCutscenesGiveInputBack takes it as the end of the lock, and
// CheckItemSources reads its argument as the item kind granted.
constexpr const char* kGivesInputBack = "AddNonInteractableItemSignal";
// A cutscene that hands a collectable over opens the new-item popup, whose closing turns the stage
// back on.
constexpr const char* kHandsOverACollectable = "ObjectSelected";

Problem At(const LevelSession& session, const GameObject& go, const std::string& where, std::string message) {
    Location at = session.Locate(go);
    return {at.file, at.path, where, std::move(message)};
}

// A reference in the session's list may give null. Those are skipped here, so callbacks can take
// the object by reference without a test of their own.
template <class Fn>
void ForEachObject(const LevelSession& session, Fn fn) {
    for (const auto& ref : session.Objects())
        if (GameObject* go = ref.Get()) fn(*go);
}

// Gives both position and name, since names alone may repeat: index 2 with the name Gate becomes
// "playableAsset.tracks[2] 'Gate'".
std::string TrackField(std::size_t index, const TimelineTrack& track) {
    return "playableAsset.tracks[" + std::to_string(index) + "] '" + track.name + "'";
}

void CheckSprite(LevelSession& session, const GameObject& go, const std::string& component, const std::string& field,
                 const std::string& sprite, std::vector<Problem>& out) {
    if (sprite.empty()) return;  // a plain rectangle
    if (engine::FindSpriteFile(session.engine().resources().assetsDir(), sprite).empty())
        out.push_back(At(session, go, FieldOf(component, field),
                         "no picture \"" + sprite + "\" (" + sprite + ".svg or .png, also looked for under sprites/)"));
}

// False when the object has no TimelineLoadReference. A value without an enum name gives a null
// key, which must be tested before it is compared with a string.
bool Lists(const TimelineLoadReference* names, const std::string& name) {
    if (!names) return false;
    return std::any_of(names->allReferences.begin(), names->allReferences.end(), [&](ReferenceNames n) {
        const char* key = engine::EnumName(n);
        return key && name == key;
    });
}

// Called once the track is known to have no binding, to tell which cause applies. A track named
// like a registry entry should get its object from the registry: if the object lists the name,
// nothing registered it, and if not, the listing is what is missing. Any other track name depends
// on the authored bindings.
std::string UnboundTrackReason(const GameObject& go, const TimelineTrack& track) {
    const auto* names = go.GetComponent<TimelineLoadReference>();
    if (engine::EnumFromName<ReferenceNames>(track.name)) {
        if (Lists(names, track.name))
            return "bound to nothing: nothing in this level registers " + track.name +
                   " (none of its environment pieces lists it)";
        return "bound to nothing: " + track.name +
               " is a registry name, but not in this object's TimelineLoadReference"
               " allReferences";
    }
    return "bound to nothing: no entry of \"bindings\" names the track";
}

// Finds three ways a signal goes wrong: it lies after the end, nothing on the bound object has the
// operation, or the argument cannot be read for that operation. The tests are not exclusive, so a
// late marker can also be reported for its receiver.
void CheckSignals(LevelSession& session, const GameObject& go, const PlayableDirector& director, std::size_t index,
                  const TimelineTrack& track, std::vector<Problem>& out) {
    const double end = director.duration();
    for (std::size_t k = 0; k < track.markers.size(); ++k) {
        const engine::SignalMarker& marker = track.markers[k];
        const std::string where =
            FieldOf("PlayableDirector", TrackField(index, track) + " markers[" + std::to_string(k) + "]");
        // The small tolerance keeps rounding from condemning a marker placed right at the end:
        // with a duration of 5 s, one at 5.0 passes and one at 5.1 is reported.
        if (marker.time > end + 1e-9)
            out.push_back(At(session, go, where,
                             marker.operation + " never fires: it is at " + std::to_string(marker.time) +
                                 " s, after the cutscene ends at " + std::to_string(end) + " s"));
        GameObject* target = director.GetGenericBinding(track);
        if (!target) continue;  // the track's own problem says so
        bool received = false;
        // The loop does not stop at the first receiver. Several components may have the operation,
        // and the argument is tried against the parameter kind of each.
        for (const auto& c : target->components()) {
            const engine::OperationInfo* op = c->GetType().FindOperation(marker.operation);
            if (!op) continue;
            received = true;
            // For object and asset parameters a null argument counts as "none given" and is
            // accepted. For other kinds, null goes on to ReadOpArg like any value.
            const bool absent =
                marker.argument.is_null() && (op->arg == engine::ArgKind::Object || op->arg == engine::ArgKind::Asset);
            if (absent) continue;
            engine::PlainReadContext ctx;
            engine::OpArg arg;
            if (!engine::ReadOpArg(*op, marker.argument.value(), arg, ctx))
                out.push_back(At(session, go, where, marker.operation + " argument: " + ctx.error()));
        }
        if (!received)
            out.push_back(
                At(session, go, where,
                   "no component of '" + session.Locate(*target).path + "' has the operation " + marker.operation));
    }
}

// Checks one cutscene from both sides: each track must lead to an object, and each authored
// binding must lead to a track. Without a timeline there is nothing to compare, so that is the
// only problem told.
void CheckDirector(LevelSession& session, const GameObject& go, const PlayableDirector& director,
                   std::vector<Problem>& out) {
    const auto& asset = director.playableAsset();
    if (!asset) {
        out.push_back(At(session, go, FieldOf("PlayableDirector", "playableAsset"), "no timeline to play"));
        return;
    }
    std::set<std::string> trackNames;
    for (std::size_t i = 0; i < asset->tracks().size(); ++i) {
        const TimelineTrack& track = asset->tracks()[i];
        trackNames.insert(track.name);
        const std::string where = FieldOf("PlayableDirector", TrackField(i, track));
        // A control track finds its objects clip by clip, through each clip's sourceGameObject, so
        // its clips are judged one at a time. Tracks of other kinds need one binding for the whole
        // track.
        if (track.kind == TrackKind::Control) {
            for (std::size_t j = 0; j < track.clips.size(); ++j)
                if (!director.GetReferenceValue(track.clips[j].sourceGameObject))
                    out.push_back(At(session, go,
                                     FieldOf("PlayableDirector", TrackField(i, track) + " clips[" + std::to_string(j) +
                                                                     "] '" + track.clips[j].displayName + "'"),
                                     "drives nothing: no exposed reference or registry name gives \"" +
                                         track.clips[j].sourceGameObject + "\" an object"));
        } else if (!director.GetGenericBinding(track)) {
            out.push_back(At(session, go, where, UnboundTrackReason(go, track)));
        }
        // Comes on top of the binding test above: an audio track can be bound and still name a
        // clip that does not load. Clips with an empty name are passed over.
        if (track.kind == TrackKind::Audio)
            for (std::size_t j = 0; j < track.clips.size(); ++j) {
                const std::string& clip = track.clips[j].clip;
                if (clip.empty()) continue;
                auto loaded = session.engine().resources().Load<engine::AudioClip>(clip);
                if (!loaded)
                    out.push_back(
                        At(session, go,
                           FieldOf("PlayableDirector", TrackField(i, track) + " clips[" + std::to_string(j) + "].clip"),
                           loaded.error()));
            }
        CheckSignals(session, go, director, i, track, out);
    }
    // Bindings are read back through reflection: they are the authored data as the loader kept it.
    if (const auto* field = director.GetType().FindField("bindings")) {
        // Needs trackNames complete, hence its place after the track loop. The field is written
        // out to a document and each entry's "track" is looked up in the set. This finds bindings
        // left pointing at a track name the timeline does not have.
        const engine::DataDocument written =
            engine::WrittenDocument([&](engine::ValueWriter& w) { field->write(director, w); });
        const engine::DataValue& bindings = written.root();
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            const engine::DataValue* track = bindings[i].Find("track");
            // A missing or non-text "track" becomes an empty name, which is then reported like any
            // other unknown one unless a track really has an empty name.
            const std::string name = track && track->is_string() ? track->get<std::string>() : "";
            if (!trackNames.count(name))
                out.push_back(At(session, go, FieldOf("PlayableDirector", "bindings[" + std::to_string(i) + "].track"),
                                 "the timeline has no track named \"" + name + "\""));
        }
    }
}

// Judges each listed name by the first test it fails, so an entry yields at most one problem: no
// name, then a repeat, then unknown to the registry, then known but without an object.
void CheckNames(LevelSession& session, const GameObject& go, const TimelineLoadReference& names,
                std::vector<Problem>& out) {
    References* registry = References::RegisteredInstance();
    std::set<ReferenceNames> seen;
    for (std::size_t i = 0; i < names.allReferences.size(); ++i) {
        const ReferenceNames name = names.allReferences[i];
        const char* key = engine::EnumName(name);
        const std::string where = FieldOf("TimelineLoadReference", "allReferences[" + std::to_string(i) + "]");
        if (!key || name == ReferenceNames::None) {
            out.push_back(At(session, go, where, "names no object (None)"));
            continue;
        }
        // Only the repeat is reported: for a name at indexes 0 and 3, entry 3 gets this message
        // and entry 0 goes on to the registry tests.
        if (!seen.insert(name).second) {
            out.push_back(At(session, go, where, std::string(key) + " is listed twice: the cutscene stays unbound"));
            continue;
        }
        // Being in allRefs means only that the name is known; GetReference tells whether an object
        // stands behind it. Without a registry, a name counts as unknown, while CheckEnvironment
        // leaves out its registry test in that case.
        if (!registry || !registry->allRefs.count(key))
            out.push_back(At(session, go, where, std::string("the registry does not know the name ") + key));
        else if (!registry->GetReference(key))
            out.push_back(At(
                session, go, where,
                std::string("nothing in this level registers ") + key + " (none of its environment pieces lists it)"));
    }
}

// The supplying side of what CheckNames asks for: these entries pair a name with an object. The
// two halves are tested separately, so an entry with a bad name and no object gives two problems.
void CheckEnvironment(LevelSession& session, const GameObject& go, const LevelEnvironment& piece,
                      std::vector<Problem>& out) {
    References* registry = References::RegisteredInstance();
    for (std::size_t i = 0; i < piece.references.size(); ++i) {
        const auto& entry = piece.references[i];
        const char* key = engine::EnumName(entry.name);
        const std::string where = FieldOf("LevelEnvironment", "references[" + std::to_string(i) + "]");
        if (!key || entry.name == ReferenceNames::None)
            out.push_back(At(session, go, where + ".name", "names no object (None)"));
        else if (registry && !registry->allRefs.count(key))
            out.push_back(At(session, go, where + ".name",
                             std::string("the registry does not know the name ") + key + ": it is never registered"));
        if (!entry.sceneObject) out.push_back(At(session, go, where + ".sceneObject", "names no object"));
    }
}

}  // namespace

// Build errors are told first, and even when there is no level. After that come the environment
// pieces the level names, then the components of each object.
void CheckReferences(LevelSession& session, std::vector<Problem>& out) {
    for (const std::string& line : session.Errors())
        out.push_back({session.levelFile(), "", "", "while building: " + line});
    Level* level = session.level();
    if (!level) return;
    // Each piece is loaded by name only to learn whether it can be. A value without an enum name
    // becomes "Environment/?", because a null pointer must not be used to build the string.
    for (std::size_t i = 0; i < level->environments.size(); ++i) {
        const char* name = engine::EnumName(level->environments[i]);
        auto piece =
            session.engine().resources().Load<engine::Template>(std::string("Environment/") + (name ? name : "?"));
        if (!piece)
            out.push_back(At(session, level->gameObject(), FieldOf("Level", "environments[" + std::to_string(i) + "]"),
                             piece.error()));
    }
    // The component tests are independent: an object with both a SpriteRenderer and a
    // PlayableDirector goes through both checks.
    ForEachObject(session, [&](GameObject& go) {
        if (auto* r = go.GetComponent<engine::SpriteRenderer>())
            CheckSprite(session, go, "SpriteRenderer", "sprite", r->sprite, out);
        if (auto* image = go.GetComponent<engine::Image>())
            CheckSprite(session, go, "Image", "sprite", image->sprite, out);
        if (auto* c = go.GetComponent<Collectable>())
            CheckSprite(session, go, "Collectable", "objSprite", c->objSprite, out);
        if (auto* director = go.GetComponent<PlayableDirector>()) CheckDirector(session, go, *director, out);
        if (auto* names = go.GetComponent<TimelineLoadReference>()) CheckNames(session, go, *names, out);
        if (auto* piece = go.GetComponent<LevelEnvironment>()) CheckEnvironment(session, go, *piece, out);
    });
}

// Compares the Level's screen lists with the colliders in both directions: first each listed
// collider must exist, be on one screen and start in the right state, then each collider that
// takes taps must be listed. Screen 0 is the first one, so its colliders start enabled and those
// of later screens start disabled.
void CheckScreenLists(LevelSession& session, std::vector<Problem>& out) {
    Level* level = session.level();
    if (!level) return;
    const GameObject& root = level->gameObject();
    const int screens = level->screenData.totalScreens;
    if (screens < 1)
        out.push_back(At(session, root, FieldOf("Level", "screenData.totalScreens"), "a level has at least 1 screen"));
    // One list is expected per screen: totalScreens 3 with two lists is reported. The size is cast
    // so that both sides are signed and a negative count compares correctly.
    if (static_cast<int>(level->items.size()) != screens)
        out.push_back(At(session, root, FieldOf("Level", "items"),
                         "lists " + std::to_string(level->items.size()) + " screens, screenData.totalScreens is " +
                             std::to_string(screens)));
    // Remembers the first screen that lists each collider. The search for unlisted colliders at
    // the end depends on it being filled.
    std::map<const engine::BoxCollider*, std::size_t> screenOf;
    for (std::size_t s = 0; s < level->items.size(); ++s) {
        const auto& list = level->items[s].screenInteractableItems;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const std::string where =
                FieldOf("Level", "items[" + std::to_string(s) + "].screenInteractableItems[" + std::to_string(j) + "]");
            const engine::BoxCollider* collider = list[j].Get();
            if (!collider) {
                out.push_back(At(session, root, where, "names no collider"));
                continue;
            }
            const std::string name = "'" + session.Locate(collider->gameObject()).path + "'";
            // emplace leaves an existing entry alone, so it->second is the earlier screen. A
            // collider in items[0] and again in items[2] is reported at the second place as
            // already on screen 0. The enabled test is then skipped, since its starting state was
            // judged against screen 0. A repeat within one list is caught the same way.
            auto [it, fresh] = screenOf.emplace(collider, s);
            if (!fresh) {
                out.push_back(At(session, root, where,
                                 name + " is already on screen " + std::to_string(it->second) +
                                     ": a collider belongs to one screen"));
                continue;
            }
            if (s == 0 && !collider->enabled())
                out.push_back(At(session, root, where,
                                 name + " is on the first screen but starts disabled: it takes no taps there"));
            if (s > 0 && collider->enabled())
                out.push_back(At(session, root, where,
                                 name + " is on screen " + std::to_string(s) +
                                     " but starts enabled: it can be tapped from the first screen"));
        }
    }
    // The other direction: walks the objects for colliders the lists left out. One without an
    // IInteractable beside it is ignored, as it needs no screen.
    ForEachObject(session, [&](GameObject& go) {
        auto* collider = go.GetComponent<engine::BoxCollider>();
        if (!collider || go.GetComponents<IInteractable>().empty() || screenOf.count(collider)) return;
        out.push_back(At(session, go, FieldOf("BoxCollider", ""),
                         "takes taps but is on no screen of the Level's items, so pans never switch it"));
    });
}

// Looks at the cutscenes an InteractableItem can start, by a tap or by a dropped item, and wants
// at least one signal in each that ends the level, gives input back or hands over a collectable.
// One such marker on any track is enough.
void CheckCutscenesGiveInputBack(LevelSession& session, std::vector<Problem>& out) {
    std::set<const PlayableDirector*> checked;
    auto check = [&](const PlayableDirector* director, const GameObject& item, const std::string& how) {
        // A director shared by several scenarios is tested once, and the message names the item
        // and action that reached it first. One without a timeline is left to CheckDirector, which
        // reports it.
        if (!director || !checked.insert(director).second || !director->playableAsset()) return;
        for (const TimelineTrack& track : director->playableAsset()->tracks())
            for (const engine::SignalMarker& marker : track.markers) {
                // A marker past the end never fires, so it cannot unlock the stage: in a 4 s
                // cutscene, a signal at 6 s does not count. The tolerance is the one used in
                // CheckSignals.
                if (marker.time > director->duration() + 1e-9) continue;
                if (marker.operation == kGivesInputBack || marker.operation == kHandsOverACollectable) return;
                for (const char* end : kEndsLevel)
                    if (marker.operation == end) return;
            }
        out.push_back(At(session, director->gameObject(), FieldOf("PlayableDirector", "playableAsset"),
                         "plays when '" + item.name() + "' is " + how +
                             ", but neither ends the level nor gives input back (no OnLevelCompleteSignal, "
                             "OnLevelFailSignal or AddNonInteractableItemSignal fires): the stage stays locked"));
    };
    ForEachObject(session, [&](GameObject& go) {
        auto* item = go.GetComponent<InteractableItem>();
        if (!item) return;
        check(item->defaultTimeline.Get(), go, "tapped");
        for (const ItemDropScenarios& scenario : item->itemDropScenarios)
            check(scenario.timeline.Get(), go, std::string("given ") + engine::EnumName(scenario.requiredItemType));
    });
}

// Works in two passes over the objects: the first gathers the item kinds the level can give, the
// second holds each drop scenario against them. They cannot be merged, because an item may come
// earlier in the list than the object that provides what it needs.
void CheckItemSources(LevelSession& session, std::vector<Problem>& out) {
    std::set<InventoryItemType> collectable, granted;
    ForEachObject(session, [&](GameObject& go) {
        if (auto* c = go.GetComponent<Collectable>()) collectable.insert(c->inventoryItemType);
        auto* director = go.GetComponent<PlayableDirector>();
        if (!director || !director->playableAsset()) return;
        const auto& tracks = director->playableAsset()->tracks();
        for (std::size_t i = 0; i < tracks.size(); ++i)
            for (std::size_t k = 0; k < tracks[i].markers.size(); ++k) {
                const engine::SignalMarker& marker = tracks[i].markers[k];
                if (marker.operation != kGivesInputBack) continue;
                const engine::DataValue& argument = marker.argument.value();
                // Anything but an integer becomes 0 and so fails the range test below, which lets
                // one message cover both cases: 3 is granted, while 5, null or the text "3" are
                // reported with the value as written.
                const int kind = argument.is_number_integer() ? static_cast<int>(argument.get<std::int64_t>()) : 0;
                if (kind < 1 || kind > 4) {
                    out.push_back(At(session, go,
                                     FieldOf("PlayableDirector",
                                             TrackField(i, tracks[i]) + " markers[" + std::to_string(k) + "].argument"),
                                     "grants " + argument.dump() + ", which is no item kind (1 to 4)"));
                    continue;
                }
                granted.insert(static_cast<InventoryItemType>(kind));
            }
    });
    ForEachObject(session, [&](GameObject& go) {
        auto* item = go.GetComponent<InteractableItem>();
        if (!item) return;
        for (std::size_t i = 0; i < item->itemDropScenarios.size(); ++i) {
            const InventoryItemType kind = item->itemDropScenarios[i].requiredItemType;
            const std::string where =
                FieldOf("InteractableItem", "itemDropScenarios[" + std::to_string(i) + "].requiredItemType");
            const char* name = engine::EnumName(kind);
            // Judged before the sets are asked, since a Collectable left at None would otherwise
            // make this look provided.
            if (kind == InventoryItemType::None) {
                out.push_back(At(session, go, where, "names no item kind (None)"));
                continue;
            }
            // Either source is enough, a Collectable to pick up or a cutscene that grants the
            // kind.
            if (!collectable.count(kind) && !granted.count(kind))
                out.push_back(At(session, go, where,
                                 std::string("nothing in the level gives ") + name + " (no Collectable of that kind, " +
                                     "no AddNonInteractableItemSignal " + std::to_string(static_cast<int>(kind)) +
                                     " in a cutscene)"));
        }
    });
}

namespace {

// Splits text into lowercase words of letters only; digits, spaces and punctuation separate. With
// splitCapitals, a capital after a small letter also starts a word: "DezoAtGate" gives dezo, at,
// gate, and without it the single word dezoatgate. Capitals in a row stay together, so "TVSet"
// gives tvset.
std::vector<std::string> Words(const std::string& text, bool splitCapitals) {
    std::vector<std::string> words;
    std::string word;
    // Two separators in a row leave the word empty, and such a word is dropped.
    auto flush = [&] {
        bool letters = std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); });
        if (letters) words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalpha(c)) {
            flush();
            continue;
        }
        // A word that is not empty guarantees i is at least 1, so text[i - 1] exists. The previous
        // character is read from the text because the copy in word is already lowercase.
        if (splitCapitals && std::isupper(c) && !word.empty() && std::islower(static_cast<unsigned char>(text[i - 1])))
            flush();
        word.push_back(static_cast<char>(std::tolower(c)));
    }
    flush();
    return words;
}

}  // namespace

// True when the hint contains at least one telling word of the object's name. For "Use the keys"
// and "KeyBox", the name gives key and box, and "keys" matches key plus "s". Plurals are tried on
// the hint's side only: an object named "Keys" is not matched by "key".
bool HintNames(const std::string& hint, const std::string& objectName) {
    // Short words and the little words that join a name's parts ("DezoAtGate") name nothing.
    static const std::set<std::string> kJoiners = {"and", "the", "for", "with", "under", "over", "from", "into"};
    // The hint is prose, so capitals do not split it; the object name below is split at them.
    const std::vector<std::string> said = Words(hint, false);
    for (const std::string& w : Words(objectName, true)) {
        if (w.size() < 3 || kJoiners.count(w)) continue;
        if (std::any_of(said.begin(), said.end(),
                        [&](const std::string& s) { return s == w || s == w + "s" || s == w + "es"; }))
            return true;
    }
    return false;
}

// A hint passes if it names at least one object in the session, wherever that object comes from.
// The walk has no early exit, but once a name has matched, the short circuit spares the remaining
// comparisons.
void CheckHints(LevelSession& session, std::vector<Problem>& out) {
    Level* level = session.level();
    if (!level) return;
    for (std::size_t i = 0; i < level->hints.size(); ++i) {
        bool names = false;
        ForEachObject(session, [&](GameObject& go) { names = names || HintNames(level->hints[i], go.name()); });
        if (!names)
            out.push_back(At(session, level->gameObject(), FieldOf("Level", "hints[" + std::to_string(i) + "]"),
                             "\"" + level->hints[i] + "\" names no object of the level or its environment pieces"));
    }
}

}  // namespace levelcheck
