// TimelineTextTypeWriter: the subtitle track's target. Wraps a text widget and writes a line into
// it only when the line changes, so a line that holds over many frames is not rewritten each one.
//
// With `charactersPerSecond` above 0 a new line is typed out: it starts empty and gains that many
// characters (code points) per second of game time, so it stands still while the time scale is 0.
// At 0, the default, a line shows whole at once.
//
// `backing`, when set, is the picture behind the line: it is as opaque as the line (its own alpha
// times the line's), so it fades in and out with the text and never stays up empty.
//
// With `readingCharactersPerSecond` above 0, every line stays up at full strength for at least as
// long as reading it takes at that pace (after it is typed out), whatever its clip on the
// cutscene gives it: a line the cutscene takes away early holds, with its backing, and a line the
// cutscene brings while an earlier one still needs time waits for it, then gets its own time. So
// lines may stay over the next shot, or over the play after the cutscene; they never hold up the
// cutscene itself. At 0 the cutscene's clips alone decide, as they are drawn.
//
// `bubble`, when set, is the box the line sits in (the text widget's box stretches with it): it
// grows upwards when a line wraps into more lines than it holds, and goes back after.
//
// ShowLastLineAgain puts the last line up again for its reading time (the "again" control).
//
// The player's comfort settings apply from the next line on: slow captions are typed and held for
// ComfortSettings::kSlowCaptionFactor times as long, large ones drawn kLargeCaptionScale times the
// text's own size (the bubble grows to hold them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class TimelineTextTypeWriter final : public engine::Behaviour {
    PELLA_COMPONENT(TimelineTextTypeWriter, engine::Behaviour)

public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> backing;
    engine::Ref<engine::RectTransform> bubble;
    // The line last given to SetText, in full.
    std::string previousText;
    float charactersPerSecond = 0;
    float readingCharactersPerSecond = 0;

    // Nothing when `t` is the line already shown (or being typed) or when `text` is not set.
    void SetText(const std::string& t);
    void SetColor(engine::Color c);

    // How long `line` stays up at the least: typing it, then reading it.
    double SecondsNeeded(const std::string& line) const;
    // Puts the last line a cutscene put up up again, held for its reading time. Nothing while a
    // line is up, or before the first.
    void ShowLastLineAgain();
    // Puts `line` up now in `color`, held for its reading time, as a cutscene's line would be; a
    // line that still needs its time goes first.
    void Say(const std::string& line, engine::Color color);
    // Whether a line is up now, and the last one a cutscene put up.
    bool LineShown() const { return current_.has_value(); }
    const std::string& lastLine() const { return lastLine_; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Line {
        std::string text;
        engine::Color color{1, 1, 1, 1};  // its colour and the strongest opacity it was given
        double seconds = 0;               // up for so long
        bool said = false;                // from Say or ShowLastLineAgain, not from a cutscene
    };

    bool Holding() const { return readingCharactersPerSecond > 0; }
    // How many times as long a line takes with the player's caption speed, and the typing pace.
    static double Slowness();
    double TypingPace() const;
    // Whether the cutscene's mixer plays the line that is up, in this very frame.
    bool Live() const;
    void PutUp(Line line);
    void TakeDown();
    void Present();
    void Write(engine::Color color, float alpha);
    // Puts the first `count` characters of previousText into the widget.
    void ShowCharacters(std::size_t count);
    // A new line into the widget, typed out or whole.
    void StartLine(const std::string& t);
    void FitBubble(const std::string& line);

    double typingSeconds_ = 0;
    std::size_t shownCharacters_ = 0;
    bool typing_ = false;
    float backingAlpha_ = 1;  // the backing's own opacity, as configured

    std::optional<Line> current_;  // the line up now (a held one, a said one, or the cutscene's)
    std::deque<Line> waiting_;     // lines that come up once the one up now has had its time
    std::string lastLine_;
    engine::Color lastColor_{1, 1, 1, 1};
    float shownAlpha_ = 0;
    // What the cutscene's mixer last said, and in which frame: a cutscene that stopped says nothing.
    std::string mixerText_;
    engine::Color mixedColor_{0, 0, 0, 0};
    std::uint64_t mixerFrame_ = 0;
    bool mixerHeard_ = false;
    std::optional<float> bubbleHeight_;  // the bubble's own height, as configured
    std::optional<float> fontSize_;      // the text's own size, before large captions
};
