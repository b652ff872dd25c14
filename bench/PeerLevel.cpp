/*
 * Generates a benchmark level as a JSON template in memory, plus the one controller file its
 * animators load from disk. PeerLevel nests plain objects under four groups and one root, naming
 * components by type string. The timer entries resolve to the behaviour defined and reflected
 * here, and the animator entries to the file that PeerLevelAssets writes on its first call. Those
 * strings, the reflected field and the file name therefore have to change together.
 */
#include "PeerLevel.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace bench {

// A repeating timer that starts by itself, as the peer's timers do.
class LevelTimer final : public engine::Behaviour {
    PELLA_COMPONENT(LevelTimer, engine::Behaviour)
public:
    float waitTime = 1;
    int timeouts = 0;

protected:
    // Fires at most once per call. Adding waitTime, not resetting to it, carries the overshoot
    // forward: with waitTime 1 and 0.4 s frames, left_ goes -0.4 (fires, 0.6), 0.2, -0.2 (fires,
    // 0.8).
    void Update() override {
        left_ -= engine::Time::deltaTime();
        if (left_ > 0) return;
        ++timeouts;
        left_ += waitTime;
    }

private:
    // Starting at zero makes the first update with a positive delta fire at once, whatever
    // waitTime is.
    float left_ = 0;
};

// Only waitTime is reflected, as the one field the template sets; the count and the remaining time
// are run-time state.
PELLA_REFLECT(LevelTimer) { t.Field(PELLA_FIELD(LevelTimer, waitTime)); }

const std::filesystem::path& PeerLevelAssets() {
    // The static's initialiser runs once, so the folder and controller exist before a caller gets
    // the path.
    static const std::filesystem::path dir = [] {
        // The process id keeps benchmarks running at the same time out of each other's folder.
        auto d = std::filesystem::temp_directory_path() / ("pella-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "animators");
        // The temporary stream closes at the end of this statement, so the file is complete on
        // return. First and last keys match, so the loop has no jump.
        std::ofstream(d / "animators" / "LevelIdle.json") << R"({"defaultState": "idle", "states": [
          {"name": "idle", "length": 2, "loop": true, "curves": [{"path": "",
            "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0.5, 0]}, {"time": 2, "value": [0, 0, 0]}],
            "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 57.3, 0]}, {"time": 2, "value": [0, 0, 0]}],
            "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1.2, 1.2, 1.2]}, {"time": 2, "value": [1, 1, 1]}]}]}]})";
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(PeerLevelAssets(), ignored);
        });
        return d;
    }();
    return dir;
}

// Object counts here must stay in step with PeerLevelObjectCount: each tile makes three objects,
// each wall or trigger two. Scale 0 leaves just the six fixed ones.
engine::Json PeerLevel(int scale) {
    using engine::Json;
    auto object = [](const std::string& name, Json position = {0, 0, 0}) {
        return Json{{"name", name}, {"transform", {{"position", position}}}, {"children", Json::array()}};
    };
    auto rect = [](Json min, Json max, Json position, Json size) {
        return Json{{"type", "RectTransform"},
                    {"fields",
                     {{"anchorMin", min},
                      {"anchorMax", max},
                      {"pivot", {0, 1}},
                      {"anchoredPosition", position},
                      {"sizeDelta", size}}}};
    };

    Json geometry = object("Geometry");
    for (int i = 0; i < 36 * scale; ++i) {
        // Integer division picks the row: tile 8 is column 2, row 1, at x -1.5, z -4.5. Larger
        // scales add rows along z.
        Json tile = object("Tile" + std::to_string(i), {(i % 6) * 3.0 - 7.5, 0, (i / 6) * 3.0 - 7.5});
        tile["children"].push_back(object("Pivot", {0, 0.5, 0}));
        Json socket = object("Socket", {0, 1.5, 0});
        socket["transform"]["scale"] = {0.5, 0.5, 0.5};
        tile["children"].push_back(socket);
        geometry["children"].push_back(tile);
    }

    const Json sizes[] = {{2, 2, 2}, {8, 1, 2}, {1, 4, 1}};
    Json colliders = object("Colliders");
    auto body = [&](const std::string& name, Json position, const Json& size, int layer) {
        Json b = object(name, position);
        Json shape = object("Shape");
        shape["layer"] = b["layer"] = layer;
        shape["components"] = Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", size}}}}});
        b["children"].push_back(shape);
        colliders["children"].push_back(b);
    };
    for (int i = 0; i < 24 * scale; ++i)
        body("Wall" + std::to_string(i), {(i % 6) * 3.0 - 7.5, 1, (i / 6) * 4.0 - 6.0}, sizes[i % 3], 0);
    for (int i = 0; i < 6 * scale; ++i) body("Trigger" + std::to_string(i), {i * 2.5 - 6.25, 0.5, 9}, sizes[0], 1);

    Json logic = object("Logic");
    for (int i = 0; i < 5 * scale; ++i) {
        Json timer = object("Timer" + std::to_string(i));
        // Waits cycle through 1, 1.5, 2, 2.5 and 3 seconds, so timer 7 gets 2.
        timer["components"] = Json::array({{{"type", "LevelTimer"}, {"fields", {{"waitTime", 1.0 + 0.5 * (i % 5)}}}}});
        logic["children"].push_back(timer);
    }
    for (int i = 0; i < 5 * scale; ++i) {
        Json anim = object("Anim" + std::to_string(i));
        anim["components"] =
            Json::array({{{"type", "Animator"}, {"fields", {{"runtimeAnimatorController", "animators/LevelIdle"}}}}});
        logic["children"].push_back(anim);
    }

    Json ui = object("UI");
    ui["components"] = Json::array({rect({0, 0}, {1, 1}, {0, 0}, {0, 0}), {{"type", "Canvas"}}});
    Json panel = object("Panel");
    panel["components"] = Json::array({rect({0, 1}, {0, 1}, {8, -8}, {312, 392}), {{"type", "Image"}}});
    for (int i = 0; i < 16 * scale; ++i) {
        Json label = object("Label" + std::to_string(i));
        // Rows repeat after 16, so label 17 shares label 1's offset of -32 and the panel's size
        // holds at every scale.
        label["components"] = Json::array(
            {rect({0, 1}, {0, 1}, {8, -8.0 - 24 * (i % 16)}, {292, 20}),
             {{"type", "Text"}, {"fields", {{"text", "Item " + std::to_string(i) + ": collect the key"}}}}});
        panel["children"].push_back(label);
    }
    ui["children"].push_back(panel);

    Json root = object("Level");
    root["children"] = Json::array({geometry, colliders, logic, ui});
    return Json{{"objects", Json::array({root})}};
}

}  // namespace bench
