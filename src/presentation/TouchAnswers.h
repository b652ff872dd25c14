// TouchAnswers: the stage's answer to a touch that does nothing (see interaction/TouchAnswer.h).
// A stage item that takes no tap now, or a small thing drawn on the stage, gives a small wobble;
// a tap on the wide scenery (walls, sky, floor) gets a short line from Pella, from the lines of the
// level's environments (or the general ones), each tap the next line; a refused drop gets the next
// refusal line, and the item it was let go on wobbles. The lines live here, in the gameplay
// scene's data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "interaction/TouchAnswer.h"
#include "level/ReferenceNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class SpriteRenderer;
}

struct EnvironmentLines {
    EnvironmentType environment = EnvironmentType::School;
    std::vector<std::string> lines;
    std::vector<std::string> lineIds;  // the lines' ids in the language tables

    static void Reflect(engine::RecordBuilder<EnvironmentLines>& r);
};

class TouchAnswers final : public engine::Behaviour, public ITouchAnswer {
    PELLA_COMPONENT(TouchAnswers, engine::Behaviour)

public:
    // For scenery anywhere, and for the scenery of one environment (used where the level has it).
    // Each list of lines has the list of their ids in the language tables beside it.
    std::vector<std::string> sceneryLines;
    std::vector<std::string> sceneryLineIds;
    std::vector<EnvironmentLines> environmentLines;
    std::vector<std::string> refusedDropLines;
    std::vector<std::string> refusedDropLineIds;
    engine::Color lineColor{1, 0.957f, 0.878f, 1};
    // A picture larger than this share of the screen is scenery that answers with a line.
    float wobbleAreaShare = 0.2f;
    float wobbleDegrees = 4;
    float wobbleSeconds = 0.1f;  // each way

    void AnswerTap(engine::Vector2 screenPoint, engine::GameObject* item) override;
    void AnswerRefusedDrop(engine::GameObject* item) override;

private:
    void Say(const std::vector<std::string>& lines, std::size_t& next);
    void Wobble(engine::GameObject& object);
    std::vector<std::string> SceneryLinesHere(const engine::SpriteRenderer* picture) const;

    std::size_t nextScenery_ = 0;
    std::size_t nextRefusal_ = 0;
    engine::TweenHandle wobble_;
    engine::Ref<engine::GameObject> wobbling_;
};
