// The stored screenshots: each with the preferences the run starts from and the script that
// brings the game to what the picture shows. scripts/update-screenshots renders them anew.
#pragma once

namespace apptest {

struct ScreenshotCase {
    const char* name;
    const char* prefs;             // prefs.json before the run
    const char* script;            // the picture is the first frame after it ends
    bool inReadme;                 // also shown in the README
    const char* option = nullptr;  // one more option for the run, such as --designer
};

inline constexpr const char* kReturningPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1}, "float": {}, "string": {}})";

inline constexpr const char* kTutorialPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0}, "float": {}, "string": {}})";

inline constexpr const char* kLaterLevelPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1, "levelIndex": 7}, "float": {}, "string": {}})";

// A returning player sees an app-open ad at launch; the scripts close it, then the banner comes.
#define PELLA_PAST_THE_LAUNCH_AD "wait 3\nad-close\nwait 6\n"

// The returning player who chose Spanish in the settings panel.
inline constexpr const char* kSpanishPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1}, "float": {}, "string": {"Language": "es"}})";

// The returning player who asked for reduced motion.
inline constexpr const char* kStillPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1, "ReducedMotion": 1}, "float": {}, "string": {}})";

// Stage 8's player with large captions, and one with slow captions.
inline constexpr const char* kLargeCaptionsPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1, "levelIndex": 7, "CaptionSize": 1}, "float": {}, "string": {}})";
inline constexpr const char* kSlowCaptionsPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1, "levelIndex": 7, "CaptionSpeed": 1}, "float": {}, "string": {}})";

inline constexpr const char* kCorridorPlayer =
    R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1, "Tutorial2Completed": 1, "levelIndex": 6}, "float": {}, "string": {}})";

inline const ScreenshotCase kScreenshotCases[] = {
    {"splash", R"({"int": {}, "float": {}, "string": {}})", "frames 3\n", true},
    {"first_level", kReturningPlayer, PELLA_PAST_THE_LAUNCH_AD, true},
    {"settings_panel", kReturningPlayer, PELLA_PAST_THE_LAUNCH_AD "click settingBtn\nwait 1\n", true},
    {"settings_panel_es", kSpanishPlayer, PELLA_PAST_THE_LAUNCH_AD "click settingBtn\nwait 1\n", true},
    // Large captions: stage 8's opening line at 1.3 times the size, in a taller bubble.
    {"captions_large", kLargeCaptionsPlayer, PELLA_PAST_THE_LAUNCH_AD, true},
    // Slow captions: a second after the normal speed has taken stage 8's opening line away, it is up.
    {"captions_slow", kSlowCaptionsPlayer, "wait 3\nad-close\nwait 7\n", true},
    // Reduced motion: a pan is a quick fade, caught as the stage goes dark before the view jumps.
    {"pan_fade", kStillPlayer, PELLA_PAST_THE_LAUNCH_AD "click rightBtn\nwait 0.08\n", true},
    // Stage 8 in the school yard, its opening line under way.
    {"later_level", kLaterLevelPlayer, PELLA_PAST_THE_LAUNCH_AD, true},
    // Stage 7 in the corridor under its baked light: dim, with daylight pooling below the windows.
    {"corridor_lit", kCorridorPlayer, PELLA_PAST_THE_LAUNCH_AD, true},
    {"solved_level", kReturningPlayer, PELLA_PAST_THE_LAUNCH_AD "call Cutscene_OpenGate Play\nwait 4\n", false},
    // The first tutorial's third step: the overlay darkens all but the gate.
    {"tutorial_cutout", kTutorialPlayer,
     PELLA_PAST_THE_LAUNCH_AD "click tutorialNextBtn\nwait 0.5\nclick rightBtn\nwait 2\n", false},
    // The designer's overlay: every collider with its name and layer, the input gate.
    {"designer_overlay", kLaterLevelPlayer, PELLA_PAST_THE_LAUNCH_AD "key F1\nframes 1\n", true, "--designer"},
};

}  // namespace apptest
