#include "ads/AdLoadTimers.h"

std::string AdLoadTimers::MapTime(float value) {
    // Comparisons on the float itself, so a value a hair below a bound stays in the lower bucket;
    // NaN fails every comparison and ends as "Undefined", and so does exactly 15, which no bucket
    // takes.
    if (value < 3.0f) return "Stage1";
    if (value >= 3.0f && value < 6.0f) return "Stage2";
    if (value >= 6.0f && value < 9.0f) return "Stage3";
    if (value >= 9.0f && value < 12.0f) return "Stage4";
    if (value >= 12.0f && value < 15.0f) return "Stage5";
    if (value > 15.0f) return "Stage6";
    return "Undefined";
}
