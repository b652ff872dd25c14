// Plays every level's walkthroughs and looks at the picture after each of their pauses (and at
// the start): Pella draws over every stage picture she overlaps that stands at her depth or behind
// it and no nearer the viewer on the floor, an item lying on the stage to be picked up is clear of
// the inventory bar, and an item in a slot lies wholly inside the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LevelOnScreen.h"
#include "interaction/Collectable.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "presentation/PellaCustomization.h"
#include "support/Harness.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

const fs::path kWalkthroughs = support::SourcePath("assets/Levels/walkthroughs");

// A box in screen pixels.
struct Box {
    float left, bottom, right, top;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
    bool Inside(const Box& o) const {
        constexpr float kPixel = 0.5f;
        return left >= o.left - kPixel && right <= o.right + kPixel && bottom >= o.bottom - kPixel &&
               top <= o.top + kPixel;
    }
    Box Shrunk(float across, float up) const {
        const float dx = (right - left) * (1 - across) / 2, dy = (top - bottom) * (1 - up) / 2;
        return {left + dx, bottom + dy, right - dx, top - dy};
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.left << ", " << b.bottom << " .. " << b.right << ", " << b.top << "]";
}

Box ScreenBox(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// A stage renderer's rectangle through the main camera, turned and scaled as its object is.
Box ScreenBox(const Renderer& renderer, Vector2 size) {
    const Camera* camera = Camera::main();
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector2 corner :
         {Vector2{-0.5f, -0.5f}, Vector2{0.5f, -0.5f}, Vector2{-0.5f, 0.5f}, Vector2{0.5f, 0.5f}}) {
        const Vector3 world = renderer.transform().TransformPoint({corner.x * size.x, corner.y * size.y, 0});
        const Vector3 screen = camera->WorldToScreenPoint(world);
        box = {std::min(box.left, screen.x), std::min(box.bottom, screen.y), std::max(box.right, screen.x),
               std::max(box.top, screen.y)};
    }
    return box;
}

// Screen pixels a stage unit spans.
float PixelsPerUnit(const Camera& camera) {
    return std::abs(camera.WorldToScreenPoint({0, 1, 0}).y - camera.WorldToScreenPoint({0, 0, 0}).y);
}

struct StagePicture {
    const Renderer* renderer;
    int order;
    Box box;
};

std::optional<StagePicture> PictureOf(const Renderer* renderer) {
    if (!renderer->isActiveAndEnabled()) return std::nullopt;
    if (const auto* sprite = ComponentAs<SpriteRenderer>(renderer))
        return StagePicture{renderer, sprite->order, ScreenBox(*renderer, sprite->size)};
    if (const auto* shape = ComponentAs<ShapeRenderer>(renderer))
        return StagePicture{renderer, shape->order, ScreenBox(*renderer, shape->size)};
    return std::nullopt;
}

bool Below(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// As the frame composer sorts the stage: by order, then the farther first.
bool DrawnBefore(const StagePicture& a, const StagePicture& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.renderer->transform().position().z > b.renderer->transform().position().z;
}

// What a player sees wrong in the picture right now, one line each.
std::vector<std::string> PictureFaults() {
    std::vector<std::string> faults;
    const Camera* camera = Camera::main();
    if (!camera) return {"no stage camera"};

    // Pella's body: the middle of her body picture, whose edges are clear. She is gone once she
    // has walked off at the end of some levels.
    const PellaCustomization* pella = FindObjectOfType<PellaCustomization>();
    std::optional<StagePicture> body;
    std::vector<StagePicture> others;
    for (Renderer* renderer : FindObjectsOfType<Renderer>()) {
        auto picture = PictureOf(renderer);
        if (!picture) continue;
        if (!pella || !Below(renderer->gameObject(), pella->gameObject()))
            others.push_back(*picture);
        else if (renderer->gameObject().name() == "Body")
            body = picture;
    }
    if (pella && body) {
        const GameObject& heroine = pella->gameObject();
        const Box her = body->box.Shrunk(0.7f, 0.9f);
        // Where she meets the floor: her shadow's place (her body leaves it when she jumps).
        const GameObject* shadow = FindObjectByName("PellaShadow");
        const Vector3 ground = shadow ? shadow->transform().position() : heroine.transform().position();
        const float herDepth = heroine.transform().position().z, herFeet = camera->WorldToScreenPoint(ground).y;
        const float quarterUnit = PixelsPerUnit(*camera) / 4;
        for (const StagePicture& other : others) {
            // What the scene puts nearer the camera than her (a prop in her hand, an item before
            // her feet) may cover her, and so may what stands on the floor nearer the viewer than
            // she does (its foot lower on the screen than hers: the desk she stands behind).
            const bool atHerDepthOrBehind = other.renderer->transform().position().z >= herDepth;
            const bool standsNearer = other.box.bottom < herFeet - quarterUnit;
            if (atHerDepthOrBehind && !standsNearer && other.box.Shrunk(0.9f, 0.9f).Overlaps(her) &&
                !DrawnBefore(other, *body))
                faults.push_back("Pella stands behind " + other.renderer->gameObject().Path() + " (order " +
                                 std::to_string(other.order) + "), which stands at her depth or behind her");
        }
    }

    InventoryManager* inventory = InventoryManager::RegisteredInstance();
    if (!inventory) return faults;
    // The bar: the slots' common parent.
    std::optional<Box> bar;
    for (const Ref<InventorySlot>& s : inventory->Slots) {
        InventorySlot* slot = s.Get();
        if (!slot) continue;
        const auto* slotRect = slot->GetComponent<RectTransform>();
        if (!bar && slot->transform().parent())
            if (const auto* barRect = slot->transform().parent()->GetComponent<RectTransform>())
                bar = ScreenBox(barRect->screenRect());
        const Image* image = slot->ItemImage.Get();
        if (!slotRect || !image || !image->enabled() || slot->inventoryItemType == InventoryItemType::None) continue;
        const auto* imageRect = image->GetComponent<RectTransform>();
        if (!imageRect) continue;
        const Box item = ScreenBox(imageRect->screenRect()), frame = ScreenBox(slotRect->screenRect());
        if (!item.Inside(frame)) {
            std::ostringstream line;
            line << "the item in " << slot->gameObject().Path() << " at " << item << " reaches out of its slot "
                 << frame;
            faults.push_back(line.str());
        }
    }
    if (!bar) return faults;
    // Clear of the bar by a tenth of a stage unit.
    const float clearance = PixelsPerUnit(*camera) / 10;
    for (Collectable* c : FindObjectsOfType<Collectable>()) {
        if (!c->isActiveAndEnabled()) continue;
        const auto* sprite = c->GetComponent<SpriteRenderer>();
        if (!sprite || !sprite->isActiveAndEnabled()) continue;
        const Box item = ScreenBox(*sprite, sprite->size);
        if (item.bottom < bar->top + clearance) {
            std::ostringstream line;
            line << c->gameObject().Path() << " lies at " << item << " on the inventory bar's edge (its top at "
                 << bar->top << ")";
            faults.push_back(line.str());
        }
    }
    return faults;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool IsWait(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    return words >> word && word == "wait";
}

// A stored walkthrough: the level it plays and the file's name without its extension.
struct Walkthrough {
    int level;
    std::string name;
};

void PrintTo(const Walkthrough& w, std::ostream* os) { *os << w.name; }

class PicturesHoldTogether : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(PicturesHoldTogether, AtTheStartAndAfterEveryPauseOfTheWalkthrough) {
    const Walkthrough w = GetParam();
    const std::string where = "Levels/walkthroughs/" + w.name + ".txt";
    const auto lines = Lines(kWalkthroughs / (w.name + ".txt"));
    ASSERT_FALSE(lines.empty()) << where;

    support::Harness h;
    apptest::StartAtLevel(h, w.level);
    if (HasFatalFailure()) return;
    h.Wait(0.5);

    // Once for each fault: a picture that stays wrong over several pauses says so at the first.
    std::vector<std::string> seen;
    auto look = [&](const std::string& when) {
        for (const std::string& fault : PictureFaults()) {
            if (std::find(seen.begin(), seen.end(), fault) != seen.end()) continue;
            seen.push_back(fault);
            ADD_FAILURE() << when << ": " << fault;
        }
    };
    look(where + ": at the start");
    // The walkthrough a pause at a time: each part runs up to and with the next wait.
    std::string part;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        part += lines[i] + "\n";
        if (!IsWait(lines[i]) && i + 1 < lines.size()) continue;
        const app::ScriptResult run = h.RunScript(part, where);
        ASSERT_NE(run.ending, app::ScriptResult::Ending::Failed) << run.error;
        part.clear();
        look(where + ":" + std::to_string(i + 1));
    }
}

// Every level's solve walkthrough (the levels are counted by them) and the fail walkthroughs of
// those that have one.
std::vector<Walkthrough> AllWalkthroughs() {
    std::vector<Walkthrough> all;
    for (int level = 0; fs::exists(kWalkthroughs / (std::to_string(level) + "-solve.txt")); ++level)
        for (const char* ending : {"-solve", "-fail"})
            if (fs::exists(kWalkthroughs / (std::to_string(level) + ending + ".txt")))
                all.push_back({level, std::to_string(level) + ending});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Walkthroughs, PicturesHoldTogether, ::testing::ValuesIn(AllWalkthroughs()),
                         [](const ::testing::TestParamInfo<Walkthrough>& p) {
                             std::string name = "Level" + p.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
