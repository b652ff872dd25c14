/*
 * Blends a track's weighted clips into one line and one colour for the bound writer, starting
 * afresh on every call.
 */
#include "presentation/SubtitleMixer.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Localization.h"
#include "presentation/BraceFormat.h"
#include "presentation/SubtitleDataPlayable.h"
#include "presentation/TimelineTextTypeWriter.h"

using namespace engine;

void SubtitleMixer::ProcessFrame(std::span<const MixerInput> inputs, GameObject* binding) {
    if (!binding) return;
    auto* writer = binding->GetComponent<TimelineTextTypeWriter>();
    if (!writer) return;

    std::string text;
    Color color{0, 0, 0, 0};
    for (const MixerInput& input : inputs) {
        const float w = input.weight;
        if (w < 0.5f || !input.playing) continue;
        const auto* line = dynamic_cast<const SubtitleDataPlayable*>(input.behaviour);
        if (!line) continue;
        if (w > 0.5f) {
            text = FormatWithoutArguments(engine::LocalizedLine(line->textId, line->text));
            color.r = line->color.r;
            color.g = line->color.g;
            color.b = line->color.b;
        }
        // At weight 0.75 a line of alpha 0.8 adds 0.5 * 0.8 = 0.4; at exactly 0.5 it adds nothing.
        color.a += (w - 0.5f) * 2.0f * line->color.a;
    }
    // Text goes before colour: a writer that holds lines matches the colour to the line SetText
    // last gave it.
    writer->SetText(text);
    writer->SetColor(color);
}
