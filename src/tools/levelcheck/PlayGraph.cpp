/*
 * Tells moves the game teaches from the one it does not, and turns move lists into printable text.
 */
#include "tools/levelcheck/PlayGraph.h"

namespace levelcheck {

bool Taught(const Move& move) { return move.kind != Move::Kind::SelectAndTap; }

std::string MovesText(const std::vector<Move>& moves) {
    std::string text;
    for (const Move& m : moves) text += (text.empty() ? "" : ", ") + m.text;
    return text.empty() ? "the start" : text;
}

}  // namespace levelcheck
