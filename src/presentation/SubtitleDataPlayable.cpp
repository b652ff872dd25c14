/*
 * Declares the fields through which a subtitle line is read from a clip's data.
 */
#include "presentation/SubtitleDataPlayable.h"

void SubtitleDataPlayable::Reflect(engine::RecordBuilder<SubtitleDataPlayable>& r) {
    r.Field(PELLA_FIELD(SubtitleDataPlayable, text));
    r.Field(PELLA_FIELD(SubtitleDataPlayable, textId));
    r.Field(PELLA_FIELD(SubtitleDataPlayable, color));
}
