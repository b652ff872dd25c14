/*
 * Turns function keys into designer actions and draws the results over the game. EarlyUpdate
 * handles the keys and changes a few fields: two visibility flags, the selected level, the reload
 * error and a timed notice. AddOverlay only reads those fields and the game's managers, so drawing
 * changes nothing. Starting or reloading a level ends in the scene loader, while forcing a result
 * calls the level manager directly. Clicking and drawing share PickerCell, which keeps the
 * clickable area and the visible cell identical.
 */
#include "tools/designer/DesignerOverlay.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/UtilityClass.h"
#include "interaction/InputManager.h"
#include "interaction/StageGestures.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "tools/designer/ColliderBoxes.h"
#include "ui/UIManager.h"

namespace designer {

namespace {

using engine::Color;
using engine::DrawList;
using engine::DrawText;
using engine::FontWeight;
using engine::Key;
using engine::Rect;
using engine::TextAlignment;
using engine::Vector2;

// The layout is drawn in reference pixels (1080 x 2340) and scaled to the screen.
constexpr float kReferenceHeight = 2340;
constexpr int kPickerColumns = 5;
// kPickerTop is the upper edge of the first row. Since y grows upwards, that row spans 1550 to
// 1700 and later rows have smaller y.
constexpr float kCell = 150, kGap = 24, kPickerTop = 1700;
constexpr double kNoticeSeconds = 2.5;

constexpr Color kEnabledBox{0.25f, 1, 0.45f, 1};
constexpr Color kDisabledBox{1, 0.4f, 0.35f, 0.85f};
constexpr Color kBacking{0.05f, 0.06f, 0.1f, 0.78f};
constexpr Color kWhite{1, 1, 1, 1};

// Position and size take the same factor. It comes from the screen height alone, so a screen 1170
// pixels high halves all layout values, whatever its width.
Rect Scaled(Rect r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// The four strips lie inside the rectangle, so the outline does not spread past the box it marks
// as long as the box is at least `width` across.
void Outline(DrawList& list, Rect r, float width, Color color) {
    list.AddRect("", {r.x, r.y, r.width, width}, color);
    list.AddRect("", {r.x, r.y + r.height - width, r.width, width}, color);
    list.AddRect("", {r.x, r.y, width, r.height}, color);
    list.AddRect("", {r.x + r.width - width, r.y, width, r.height}, color);
}

void Label(DrawList& list, const std::string& text, Rect box, float pixelSize, Color color,
           TextAlignment alignment = TextAlignment::Left, FontWeight weight = FontWeight::Regular) {
    list.AddText(DrawText{text, box, pixelSize, weight, alignment, color, std::nullopt});
}

// Null when there is no manager or it has no level. A non-null result therefore also proves that
// the manager exists, and the callers below use LevelManager::Instance() after it without another
// test.
Level* CurrentLevel() {
    LevelManager* manager = LevelManager::Instance();
    return manager ? manager->currentLevel.Get() : nullptr;
}

}  // namespace

// The engine takes ownership of the overlay; the caller gets a borrowed reference. The overlay in
// turn keeps a reference to the engine and must not outlive it.
DesignerOverlay& InstallDesignerOverlay(engine::Engine& engine) {
    return engine.AddSystem<DesignerOverlay>(std::make_unique<DesignerOverlay>(engine));
}

// Falls back to 1 when the data is missing or its count is not positive. The callers rely on this:
// count - 1 is their highest index, and std::clamp needs an upper bound that is not below 0.
int DesignerOverlay::LevelCount() const {
    auto data = engine_.resources().Load<GameData>("GameData");
    return data && data.value()->totalLevels > 0 ? data.value()->totalLevels : 1;
}

// A new notice replaces the one on show and restarts the time. AddOverlay compares against the
// same unscaledTime clock, so the two must be changed together.
void DesignerOverlay::Notice(std::string text) {
    notice_ = std::move(text);
    noticeUntil_ = engine_.time().unscaledTime + kNoticeSeconds;
}

void DesignerOverlay::EarlyUpdate() {
    engine::InputState& input = engine_.input();
    if (input.KeyDown(Key::F1)) ToggleColliders();
    if (input.KeyDown(Key::F2)) TogglePicker();
    if (input.KeyDown(Key::F3)) ForceSuccess();
    if (input.KeyDown(Key::F4)) ForceFailure();
    if (input.KeyDown(Key::F5)) ReloadLevel();
    // Escape deals with one thing at a time: with the picker open it only closes the picker, and a
    // reload error behind it needs a second press.
    if (input.KeyDown(Key::Escape)) {
        if (pickerOpen_)
            pickerOpen_ = false;
        else
            reloadError_.clear();
    }
    // With the picker closed, the function leaves before ClaimPress, so the press stays available
    // to the interface and the stage.
    if (!pickerOpen_) return;
    const int count = LevelCount();
    // Up and Down move by a whole row and stop at the ends of the list. With 12 levels, Down from
    // index 9 would give 14 and is held at 11; Up from index 3 would give -2 and becomes 0.
    if (input.KeyDown(Key::Down)) selected_ = std::min(selected_ + kPickerColumns, count - 1);
    if (input.KeyDown(Key::Up)) selected_ = std::max(selected_ - kPickerColumns, 0);
    if (input.KeyDown(Key::Enter)) {
        StartLevel(selected_);
        return;
    }
    // The picker takes every press while it is up; one on a level starts it.
    const Vector2 at = input.pointer().position;
    // The press is claimed before the cells are tested, so a click between cells is swallowed too
    // and leaves the picker open.
    if (!input.ClaimPress()) return;
    for (int i = 0; i < count; ++i)
        if (PickerCell(i, input.screenSize()).Contains(at)) {
            StartLevel(i);
            return;
        }
}

void DesignerOverlay::TogglePicker() {
    pickerOpen_ = !pickerOpen_;
    // Each opening moves the selection to the current level number, held within the list in case
    // the number lies outside the game data's count.
    if (pickerOpen_) selected_ = std::clamp(LevelManager::CurrentLevelNum.get(), 0, LevelCount() - 1);
}

// `level` counts from 0, while the notice and the picker show numbers from 1.
void DesignerOverlay::StartLevel(int level) {
    pickerOpen_ = false;
    Notice("starting level " + std::to_string(level + 1));
    UtilityClass::SceneLoader(1, level);
}

void DesignerOverlay::ForceSuccess() {
    if (!CurrentLevel()) return Notice("F3: no level is being played");
    LevelManager::Instance()->LevelComplete();
}

void DesignerOverlay::ForceFailure() {
    if (!CurrentLevel()) return Notice("F4: no level is being played");
    LevelManager::Instance()->LevelFail();
}

void DesignerOverlay::ReloadLevel() {
    Level* level = CurrentLevel();
    LevelManager* manager = LevelManager::Instance();
    // The order of the tests matters: a non-null level implies a manager, so _levelTemplate is
    // read only when there is one to read it from.
    if (!level || !manager->_levelTemplate) return Notice("F5: no level is being played");
    // The path is copied out first, so neither the reload nor the notice depends on the template
    // object that is about to be reloaded.
    const std::string path = manager->_levelTemplate->path();
    auto reloaded = engine_.resources().Reload<engine::Template>(path);
    if (!reloaded) {
        reloadError_ = reloaded.error();
        engine::LogError("F5: " + reloadError_ + "; the level stays as it was");
        return;
    }
    // The pieces are those of the level now running. They are reloaded before the restart, and the
    // first failure returns without reaching SceneLoader, so play goes on in the level already
    // built. A type without a name has no file to look for and is skipped.
    for (EnvironmentType type : level->environments) {
        const char* name = engine::EnumName(type);
        if (!name) continue;
        auto piece = engine_.resources().Reload<engine::Template>(std::string("Environment/") + name);
        if (!piece) {
            reloadError_ = piece.error();
            engine::LogError("F5: " + reloadError_ + "; the level stays as it was");
            return;
        }
    }
    // The old error is cleared only once the level and its pieces have all loaded.
    reloadError_.clear();
    Notice("F5: reloaded " + path);
    UtilityClass::SceneLoader(1, LevelManager::CurrentLevelNum.get());
}

// Indices fill rows from left to right, with the rows centred in the 1080-wide layout. At scale 1
// a row is 5 * 150 + 4 * 24 = 846 wide, so it starts at x = 117. Index 7 is row 1, column 2: x =
// 117 + 2 * 174 = 465 and y = 1700 - 150 - 174 = 1376.
Rect DesignerOverlay::PickerCell(int index, Vector2 screen) const {
    const float s = screen.y / kReferenceHeight;
    const float rowWidth = kPickerColumns * kCell + (kPickerColumns - 1) * kGap;
    const float left = (1080 - rowWidth) / 2;
    const int row = index / kPickerColumns, column = index % kPickerColumns;
    return Scaled({left + column * (kCell + kGap), kPickerTop - kCell - row * (kCell + kGap), kCell, kCell}, s);
}

// Items are added from back to front, backing before text, so the error box and the notice come
// after the picker and stay readable over it. noticeUntil_ starts at -1, which keeps the notice
// hidden until one has been set.
void DesignerOverlay::AddOverlay(DrawList& list) const {
    const float s = list.screenSize().y / kReferenceHeight;
    if (collidersShown_) {
        DrawColliders(list, s);
        DrawStatus(list, s);
    }
    if (pickerOpen_) DrawPicker(list, s);
    if (!reloadError_.empty()) {
        const Rect box = Scaled({40, 1150, 1000, 420}, s);
        list.AddRect("", box, {0.45f, 0.04f, 0.04f, 0.92f});
        Label(list,
              "F5: the level file does not load; the level stays as it was (Escape hides this)\n\n" + reloadError_,
              Scaled({70, 1170, 940, 380}, s), 30 * s, kWhite);
    }
    if (engine_.time().unscaledTime < noticeUntil_) {
        const Rect box = Scaled({190, 260, 700, 90}, s);
        list.AddRect("", box, kBacking);
        Label(list, notice_, box, 34 * s, kWhite, TextAlignment::Center);
    }
}

void DesignerOverlay::DrawColliders(DrawList& list, float s) const {
    // Without a stage camera there is nothing to project through, so no boxes appear, but
    // AddOverlay still draws the status lines.
    engine::Camera* camera = StageCameraForGestures();
    if (!camera) return;
    for (const ColliderBox& box : ColliderBoxes(*camera)) {
        const Color color = box.enabled ? kEnabledBox : kDisabledBox;
        Outline(list, box.screen, 4 * s, color);
        const std::string text = box.name + "  layer " + std::to_string(box.layer) + (box.enabled ? "" : "  (off)");
        // The tag sits just above the box and is at least 330 reference pixels wide, so a narrow
        // collider still gets a legible label: at scale 1, a box 100 wide has a 330-wide tag with
        // 310 left for text.
        const Rect tag{box.screen.x, box.screen.y + box.screen.height + 4 * s, std::max(box.screen.width, 330 * s),
                       44 * s};
        list.AddRect("", tag, kBacking);
        Label(list, text, {tag.x + 10 * s, tag.y, tag.width - 20 * s, tag.height}, 28 * s, color);
    }
}

void DesignerOverlay::DrawStatus(DrawList& list, float s) const {
    InputManager* input = InputManager::RegisteredInstance();
    std::string level = "no level";
    // Each manager may be absent, for instance outside a stage, so the line falls back to "no
    // level" here and to "-" for a missing input manager below.
    if (LevelManager* manager = LevelManager::Instance(); manager && manager->currentLevel && manager->_levelTemplate)
        level = manager->_levelTemplate->path() + " (level " + std::to_string(LevelManager::CurrentLevelNum.get() + 1) +
                ")";
    const std::string status = "open panels " + std::to_string(UIManager::uiOpenCount.get()) + "    interaction " +
                               (input ? (input->IsInteractionAllowed ? "on" : "off") : "-") + "    " + level;
    const Rect box = Scaled({20, 1820, 1040, 120}, s);
    list.AddRect("", box, kBacking);
    Label(list, status, Scaled({40, 1880, 1000, 56}, s), 34 * s, kWhite, TextAlignment::Left, FontWeight::Bold);
    Label(list, "F1 boxes   F2 levels   F3 solve   F4 fail   F5 reload", Scaled({40, 1825, 1000, 50}, s), 28 * s,
          {0.8f, 0.85f, 0.95f, 1});
}

void DesignerOverlay::DrawPicker(DrawList& list, float s) const {
    const int count = LevelCount();
    // Rounds up so that a part-filled last row counts: 12 levels give (12 + 4) / 5 = 3 rows and a
    // height of 130 + 3 * 174 = 652. The panel's upper edge stays at 1840 for any number of rows,
    // and extra rows extend it downwards.
    const int rows = (count + kPickerColumns - 1) / kPickerColumns;
    const float height = 130 + rows * (kCell + kGap);
    const Rect panel = Scaled({60, kPickerTop - height + 100, 960, height + 40}, s);
    list.AddRect("", panel, {0.05f, 0.06f, 0.1f, 0.9f});
    Label(list, "Start a level: click it, or Up/Down and Enter; F2 or Escape closes",
          Scaled({80, kPickerTop + 30, 920, 90}, s), 32 * s, kWhite, TextAlignment::Center, FontWeight::Bold);
    const Vector2 screen = list.screenSize();
    for (int i = 0; i < count; ++i) {
        const Rect cell = PickerCell(i, screen);
        // The level number alone is not enough, as it can hold a value while no level is running.
        // The fill marks the current level and the outline the selection, so one cell can show
        // both.
        const bool current = CurrentLevel() && i == LevelManager::CurrentLevelNum.get();
        list.AddRect("", cell, current ? Color{0.2f, 0.45f, 0.3f, 1} : Color{0.22f, 0.25f, 0.33f, 1});
        if (i == selected_) Outline(list, cell, 6 * s, {1, 0.85f, 0.3f, 1});
        Label(list, std::to_string(i + 1), cell, 56 * s, kWhite, TextAlignment::Center, FontWeight::Bold);
    }
}

}  // namespace designer
