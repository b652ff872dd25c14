/*
 * Turns timeline data into a TimelineAsset and writes it back. FromJson and LoadAsset each build a
 * data document and hand its root to FromData, which runs the TimelineAsset codec and turns a
 * failed read into an Error carrying the context's message. The codec for the shared pointer
 * serves a field that holds an asset: it chooses between null, a resource path and an inline
 * object, and relies on the first codec for the inline form.
 */
#include "platform/timeline/TimelineAsset.h"

#include <algorithm>

#include "platform/engine/Resources.h"
#include "platform/engine/detail/JsonFile.h"

namespace engine {

// Each entry points into tracks_, so the outputs are usable only while this asset lives and its
// tracks stay in place.
std::vector<PlayableBinding> TimelineAsset::outputs() const {
    std::vector<PlayableBinding> out;
    out.reserve(tracks_.size());
    for (const auto& t : tracks_) out.push_back({t.name, &t});
    return out;
}

Result<std::shared_ptr<TimelineAsset>> TimelineAsset::FromData(const DataValue& value, const std::string& where) {
    auto asset = std::make_shared<TimelineAsset>();
    PlainReadContext ctx;
    ctx.PushPath(where);
    if (!Codec<TimelineAsset>::Read(value, *asset, ctx)) return Error{ctx.error()};
    return asset;
}

template <class Document>
Result<std::shared_ptr<TimelineAsset>> TimelineAsset::FromJson(const Document& json, const std::string& where) {
    DataDocument document;
    if (DocumentFromJson(json, kMaxJsonDepth, document) != DataDocument::Outcome::Built)
        return Error{where + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    return FromData(document.root(), where);
}
// The template's body is in this source file, so a document type links only if it is instantiated
// here.
template Result<std::shared_ptr<TimelineAsset>> TimelineAsset::FromJson(const Json&, const std::string&);

Result<std::shared_ptr<TimelineAsset>> TimelineAsset::LoadAsset(const AssetSource& source) {
    std::string where = "assets/" + source.path + ".json";
    auto document = ReadDataFile(source.File(".json"), where);
    if (!document) return Error{document.error()};
    return FromData(document.value().root(), where);
}

// Reads into locals and fills `out` only after the last check has passed, so a failed read leaves
// it as it was.
bool Codec<TimelineAsset>::Read(const DataValue& j, TimelineAsset& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected a timeline object, found " + JsonKindName(j));
    for (const auto& [key, value] : j.items()) {
        if (key != "duration" && key != "tracks") {
            PathScope s(ctx, key);
            return ctx.Fail("unknown field \"" + std::string(key) + "\" for a timeline");
        }
    }
    std::vector<TimelineTrack> tracks;
    double duration = 0;
    if (j.contains("tracks")) {
        PathScope s(ctx, "tracks");
        if (!Codec<std::vector<TimelineTrack>>::Read(j["tracks"], tracks, ctx)) return false;
    }
    // A given duration is taken as it stands, even when it is shorter than the tracks.
    if (j.contains("duration")) {
        PathScope s(ctx, "duration");
        if (!Codec<double>::Read(j["duration"], duration, ctx)) return false;
        if (duration < 0) return ctx.Fail("a duration is 0 or more");
    } else {
        // Clips ending at 2 and 4 with an emitter at 5 give 5; no tracks give 0.
        for (const auto& t : tracks) duration = std::max(duration, t.End());
    }
    out.tracks_ = std::move(tracks);
    out.duration_ = duration;
    return true;
}

// Writes the duration even when it was derived from the tracks, so reading the result back takes
// it as a given one.
void Codec<TimelineAsset>::Write(const TimelineAsset& asset, ValueWriter& w) {
    w.BeginObject();
    w.Key("duration");
    w.Number(asset.duration());
    w.Key("tracks");
    Codec<std::vector<TimelineTrack>>::Write(asset.tracks(), w);
    w.EndObject();
}

bool Codec<std::shared_ptr<TimelineAsset>>::Read(const DataValue& j, std::shared_ptr<TimelineAsset>& out,
                                                 ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string()) {
        auto r = Resources::Load<TimelineAsset>(j.get<std::string>());
        if (!r) return ctx.Fail(r.error());
        out = r.value();
        return true;
    }
    if (!j.is_object()) return ctx.Fail("expected a timeline object or an asset path, found " + JsonKindName(j));
    auto asset = std::make_shared<TimelineAsset>();
    if (!Codec<TimelineAsset>::Read(j, *asset, ctx)) return false;
    out = std::move(asset);
    return true;
}

// A path takes precedence over content: an asset that has one is written as that text alone,
// without its tracks.
void Codec<std::shared_ptr<TimelineAsset>>::Write(const std::shared_ptr<TimelineAsset>& asset, ValueWriter& w) {
    if (!asset)
        w.Null();
    else if (!asset->path().empty())
        w.Text(asset->path());
    else
        Codec<TimelineAsset>::Write(*asset, w);
}

}  // namespace engine
