/*
 * Registers the line's two fields under the keys clip data uses.
 */
#include "presentation/SubtitleDataPlayable.h"

void SubtitleDataPlayable::Reflect(engine::RecordBuilder<SubtitleDataPlayable>& r) {
    r.Field("text", &SubtitleDataPlayable::text);
    r.Field("color", &SubtitleDataPlayable::color);
}
