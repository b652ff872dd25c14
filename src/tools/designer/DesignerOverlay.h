// The designer's overlay, on with --designer, in the window and in headless screenshots alike.
//
//   key      what it does
//   F1       shows or hides every collider's box with its object's name and layer, the open-panel
//            counter and the interaction switch
//   F2       opens or closes the level picker: a click on a level, or Up/Down and Enter, starts it;
//            Escape closes it
//   F3, F4   the current level is solved / failed at once, as its cutscene signal would do it
//   F5       reads the current level's file (and its environment pieces) from disk again and
//            restarts the level from it; a file that does not load leaves the level as it is and
//            shows the loader's message until the next F5 or Escape
//
// It is an engine system installed before the event system, so that while the picker is up its
// press reaches neither the interface nor the stage.
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/render/ScreenOverlay.h"

namespace designer {

class DesignerOverlay final : public engine::ScreenOverlay {
public:
    explicit DesignerOverlay(engine::Engine& engine) : engine_(engine) {}

    void EarlyUpdate() override;
    void AddOverlay(engine::DrawList& list) const override;

    bool collidersShown() const { return collidersShown_; }
    bool pickerOpen() const { return pickerOpen_; }
    int pickerSelection() const { return selected_; }
    // The loader's message from the last F5 that failed; empty after one that worked.
    const std::string& reloadError() const { return reloadError_; }

    // What the keys do, callable directly.
    void ToggleColliders() { collidersShown_ = !collidersShown_; }
    void TogglePicker();
    void StartLevel(int level);
    void ForceSuccess();
    void ForceFailure();
    void ReloadLevel();

private:
    int LevelCount() const;
    // The picker's cell for level `index`, in screen pixels.
    engine::Rect PickerCell(int index, engine::Vector2 screen) const;
    void Notice(std::string text);
    void DrawColliders(engine::DrawList& list, float scale) const;
    void DrawStatus(engine::DrawList& list, float scale) const;
    void DrawPicker(engine::DrawList& list, float scale) const;

    engine::Engine& engine_;
    bool collidersShown_ = false;
    bool pickerOpen_ = false;
    int selected_ = 0;
    std::string reloadError_;
    std::string notice_;
    double noticeUntil_ = -1;
};

DesignerOverlay& InstallDesignerOverlay(engine::Engine& engine);

}  // namespace designer
