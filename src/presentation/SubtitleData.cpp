/*
 * Decodes clip data into a template through its reflected fields, and copies that template into a
 * new behaviour.
 */
#include "presentation/SubtitleData.h"

bool SubtitleData::Read(const engine::DataValue& data, SubtitleData& out, engine::ReadContext& ctx) {
    return engine::Codec<SubtitleDataPlayable>::Read(data, out.subtitleData, ctx);
}

std::unique_ptr<engine::ClipBehaviour> SubtitleData::CreatePlayable() const {
    return std::make_unique<SubtitleDataPlayable>(subtitleData);
}
