// Comfort settings: how captions read and how much the picture moves, chosen in the settings panel
// and kept in the preference store ("CaptionSize", "CaptionSpeed", "ReducedMotion": 1 or 0).
// Whoever shows captions or moves the picture reads them when it does, so a change holds from the
// next line or motion on.
#pragma once

namespace ComfortSettings {

inline constexpr const char* kCaptionSizeKey = "CaptionSize";
inline constexpr const char* kCaptionSpeedKey = "CaptionSpeed";
inline constexpr const char* kReducedMotionKey = "ReducedMotion";

// Large captions: the subtitle line's font grows by this factor (its bubble grows with it).
inline constexpr float kLargeCaptionScale = 1.3f;
// Slow captions: every line stays this much longer, and is read at this fraction of the speed.
inline constexpr float kSlowCaptionFactor = 1.6f;

bool LargeCaptions();
void SetLargeCaptions(bool on);
bool SlowCaptions();
void SetSlowCaptions(bool on);
// No camera shakes or impulses, clouds standing still, the tutorial hand without its bounce, and
// pans between screens as a quick fade instead of a slide.
bool ReducedMotion();
void SetReducedMotion(bool on);
// Brings the platform's impulses in line with the stored choice; the gameplay scene calls it as
// it starts, since impulses are the platform's and outlive no engine.
void ApplyReducedMotion();

}  // namespace ComfortSettings
