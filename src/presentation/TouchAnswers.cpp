/*
 * Answers a touch that has no effect with a brief tilt of an object, a written line, or both. A
 * tap that carries an item goes straight to the tilt; otherwise the frontmost picture under the
 * point is measured against the screen and either tilts or leads to a scenery line. A refused drop
 * tilts its item, if there is one, and then shows a refusal line. Scenery and refusal lines
 * advance through separate counters, while the tilts share one tween handle and one remembered
 * object.
 */
#include "presentation/TouchAnswers.h"

#include <cmath>

#include "interaction/DropTarget.h"
#include "interaction/InputManager.h"
#include "level/LevelEnvironment.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Localization.h"
#include "presentation/TimelineTextTypeWriter.h"

using namespace engine;

void EnvironmentLines::Reflect(RecordBuilder<EnvironmentLines>& r) {
    r.Field(PELLA_FIELD(EnvironmentLines, environment));
    r.Field(PELLA_FIELD(EnvironmentLines, lines));
    r.Field(PELLA_FIELD(EnvironmentLines, lineIds));
}

PELLA_REFLECT(TouchAnswers) {
    t.Field(PELLA_FIELD(TouchAnswers, sceneryLines));
    t.Field(PELLA_FIELD(TouchAnswers, sceneryLineIds));
    t.Field(PELLA_FIELD(TouchAnswers, environmentLines));
    t.Field(PELLA_FIELD(TouchAnswers, refusedDropLines));
    t.Field(PELLA_FIELD(TouchAnswers, refusedDropLineIds));
    t.Field(PELLA_FIELD(TouchAnswers, lineColor));
    t.Field(PELLA_FIELD(TouchAnswers, wobbleAreaShare));
    t.Field(PELLA_FIELD(TouchAnswers, wobbleDegrees));
    t.Field(PELLA_FIELD(TouchAnswers, wobbleSeconds));
}

void TouchAnswers::AnswerTap(Vector2 screenPoint, GameObject* item) {
    if (item) {
        Wobble(*item);
        return;
    }
    Camera* camera = ResolveStageCamera(InputManager::Instance()._cam);
    SpriteRenderer* picture = camera ? FrontmostPictureAt(*camera, screenPoint) : nullptr;
    // Kept apart from picture, which the name check below may clear: a tap on Pella still looks up
    // its lines from the part that was hit.
    const SpriteRenderer* scenery = picture;
    // Pella herself gets a line: her parts move with her animation.
    for (Transform* up = picture ? &picture->transform() : nullptr; up; up = up->parent())
        if (up->gameObject().name() == "Pella") picture = nullptr;
    if (picture && camera) {
        const Vector3 scale = picture->transform().lossyScale();
        // A mirrored picture has a negative scale; without abs its area would be negative and pass
        // as small whatever its real size.
        const float area = std::abs(picture->size.x * scale.x * picture->size.y * scale.y);
        // orthographicSize is half the view's height in world units. With half 5 and aspect 2 the
        // view is 10 by 20, area 200, so a share of 0.2 puts the limit at 40: a 4 by 5 picture
        // wobbles, while an 8 by 5 one, exactly at the limit, gets a line.
        const float half = camera->orthographicSize;
        const float screenArea = (2 * half) * (2 * half * camera->aspect());
        if (area < wobbleAreaShare * screenArea) {
            Wobble(picture->gameObject());
            return;
        }
    }
    const std::vector<std::string> lines = SceneryLinesHere(scenery);
    Say(lines, nextScenery_);
}

void TouchAnswers::AnswerRefusedDrop(GameObject* item) {
    if (item) Wobble(*item);
    Say(LocalizedLines(refusedDropLineIds, refusedDropLines), nextRefusal_);
}

// The lines of the environment piece the tap landed on; off every piece, those of all the pieces
// of the level; with none of theirs, the general ones.
std::vector<std::string> TouchAnswers::SceneryLinesHere(const SpriteRenderer* picture) const {
    std::vector<EnvironmentType> environments;
    // The walk ends at the nearest ancestor with an environment, so an outer piece adds no lines.
    for (const Transform* up = picture ? &picture->transform() : nullptr; up && environments.empty(); up = up->parent())
        if (auto* piece = up->gameObject().GetComponent<LevelEnvironment>()) environments.push_back(piece->type);
    if (environments.empty())
        for (LevelEnvironment* piece : FindObjectsOfType<LevelEnvironment>()) environments.push_back(piece->type);
    std::vector<std::string> here;
    for (EnvironmentType environment : environments)
        for (const EnvironmentLines& entry : environmentLines)
            if (entry.environment == environment) {
                const std::vector<std::string> lines = LocalizedLines(entry.lineIds, entry.lines);
                here.insert(here.end(), lines.begin(), lines.end());
            }
    return here.empty() ? LocalizedLines(sceneryLineIds, sceneryLines) : here;
}

// Each answer the next line, so a tap again says something else.
void TouchAnswers::Say(const std::vector<std::string>& lines, std::size_t& next) {
    // Also keeps the modulo below from dividing by zero.
    if (lines.empty()) return;
    auto* writer = FindObjectOfType<TimelineTextTypeWriter>();
    if (!writer) return;
    // One counter serves lists of different lengths, so it is wrapped before use. Left at 4 by a
    // five-line list, it picks index 1 of a three-line list and moves on to 2.
    writer->Say(lines[next % lines.size()], lineColor);
    next = (next + 1) % lines.size();
}

// A small tilt to one side and back, from where the object rests; one at a time per object.
void TouchAnswers::Wobble(GameObject& object) {
    // A second tilt begun midway would take the tilted rotation as the rest pose and leave the
    // object crooked.
    if (wobble_.IsActive() && wobbling_.Get() == &object) return;
    Transform* t = &object.transform();
    const Quaternion rest = t->localRotation();
    wobbling_ = Ref<GameObject>(&object);
    // Two yoyo loops make one trip out and one back: with the defaults 0 to 4 degrees and back to
    // 0, 0.1 s each way. The completion sets the exact rest rotation, so no rounding remains.
    wobble_ = Tween::To(
                  &object, [] { return 0.0f; },
                  [t, rest](float degrees) {
                      t->SetLocalRotation(rest * Quaternion::Euler({0, 0, degrees}));
                  },
                  wobbleDegrees, wobbleSeconds)
                  .SetEase(Ease::InOutSine)
                  .SetLoops(2, LoopType::Yoyo)
                  .OnComplete([t, rest] { t->SetLocalRotation(rest); });
}
