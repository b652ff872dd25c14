#include "presentation/TimelineTextTypeWriter.h"

#include <algorithm>
#include <cmath>

#include "core/ComfortSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/ui/TextMeasure.h"

using namespace engine;

PELLA_REFLECT(TimelineTextTypeWriter) {
    t.Field(PELLA_FIELD(TimelineTextTypeWriter, text));
    t.Field(PELLA_FIELD(TimelineTextTypeWriter, backing));
    t.Field(PELLA_FIELD(TimelineTextTypeWriter, bubble));
    t.Field(PELLA_FIELD(TimelineTextTypeWriter, previousText));
    t.Field(PELLA_FIELD(TimelineTextTypeWriter, charactersPerSecond));
    t.Field(PELLA_FIELD(TimelineTextTypeWriter, readingCharactersPerSecond));
    t.Operation("SetText", &TimelineTextTypeWriter::SetText);
    t.Operation("ShowLastLineAgain", &TimelineTextTypeWriter::ShowLastLineAgain);
}

namespace {

// The pace a line that is said rather than played is held for when the cutscenes set none.
constexpr double kDefaultReadingPace = 15;
// A held line that has had its time fades out over this long.
constexpr double kFadeSeconds = 0.25;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CountCharacters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuationByte(c)) ++n;
    return n;
}

// The byte length of the first `count` code points; a line is never cut inside a character.
std::size_t PrefixBytes(const std::string& s, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuationByte(s[i])) continue;
        if (seen == count) return i;
        ++seen;
    }
    return s.size();
}

}  // namespace

double TimelineTextTypeWriter::SecondsNeeded(const std::string& line) const {
    const double characters = static_cast<double>(CountCharacters(line));
    const double pace =
        (readingCharactersPerSecond > 0 ? readingCharactersPerSecond : kDefaultReadingPace) / Slowness();
    const double typing = TypingPace();
    return characters / pace + (typing > 0 ? characters / typing : 0.0);
}

double TimelineTextTypeWriter::Slowness() {
    return ComfortSettings::SlowCaptions() ? ComfortSettings::kSlowCaptionFactor : 1.0;
}

double TimelineTextTypeWriter::TypingPace() const { return charactersPerSecond / Slowness(); }

void TimelineTextTypeWriter::SetText(const std::string& t) {
    if (!text.Get()) return;
    if (!Holding()) {
        if (t == previousText) return;
        StartLine(t);
        return;
    }
    mixerText_ = t;
    mixerFrame_ = Time::frameCount();
    mixerHeard_ = true;
    if (t.empty() || (current_ && current_->text == t)) return;
    const bool earlierNeedsTime = (current_ && current_->seconds < SecondsNeeded(current_->text)) || !waiting_.empty();
    if (!earlierNeedsTime) {
        PutUp({t, {1, 1, 1, 0}, 0, false});
        return;
    }
    if (waiting_.empty() || waiting_.back().text != t) waiting_.push_back({t, {1, 1, 1, 0}, 0, false});
}

void TimelineTextTypeWriter::SetColor(Color c) {
    if (!Holding()) {
        if (Text* widget = text.Get()) widget->color = c;
        if (Image* image = backing.Get()) image->color.a = backingAlpha_ * c.a;
        return;
    }
    mixedColor_ = c;
    // The line the cutscene plays now keeps its colour and strongest opacity, for when it is up or
    // held later.
    Line* playing = current_ && current_->text == mixerText_                  ? &*current_
                    : !waiting_.empty() && waiting_.back().text == mixerText_ ? &waiting_.back()
                                                                              : nullptr;
    if (playing && c.a > 0) playing->color = {c.r, c.g, c.b, std::max(playing->color.a, c.a)};
    Present();
}

void TimelineTextTypeWriter::Say(const std::string& line, Color color) {
    if (line.empty() || !text.Get()) return;
    // A said line answers the latest touch: it replaces an earlier said one, and waits only for a
    // cutscene's line that still needs its time.
    std::erase_if(waiting_, [](const Line& l) { return l.said; });
    if (current_ && !current_->said && current_->seconds < SecondsNeeded(current_->text)) {
        waiting_.push_back({line, color, 0, true});
        return;
    }
    PutUp({line, color, 0, true});
}

void TimelineTextTypeWriter::ShowLastLineAgain() {
    if (current_ || lastLine_.empty()) return;
    PutUp({lastLine_, lastColor_, 0, true});
}

void TimelineTextTypeWriter::Awake() {
    if (Image* image = backing.Get()) {
        backingAlpha_ = image->color.a;
        // Nothing is said before the first line.
        image->color.a = 0;
    }
    if (RectTransform* box = bubble.Get()) bubbleHeight_ = box->sizeDelta.y;
    if (Text* widget = text.Get()) fontSize_ = widget->fontSize;
}

void TimelineTextTypeWriter::Update() {
    if (!typing_) return;
    typingSeconds_ += Time::deltaTime();
    const std::size_t total = CountCharacters(previousText);
    // A rate turned off while typing shows the rest at once; written so that a rate or time that
    // is not finite also lands on the whole line rather than on a bad conversion.
    const double pace = TypingPace();
    const double reached = pace > 0 ? std::floor(typingSeconds_ * pace) : static_cast<double>(total);
    const std::size_t count = reached < static_cast<double>(total) ? static_cast<std::size_t>(reached) : total;
    if (count != shownCharacters_) ShowCharacters(count);
    if (count == total) typing_ = false;
}

// After the cutscenes have been evaluated in this frame: a held line's time goes on, and a line
// that has had it makes way for the next or fades.
void TimelineTextTypeWriter::LateUpdate() {
    if (!current_) return;
    current_->seconds += Time::deltaTime();
    if (Live() || current_->seconds < SecondsNeeded(current_->text)) {
        Present();
        return;
    }
    if (!waiting_.empty()) {
        Line next = std::move(waiting_.front());
        waiting_.pop_front();
        PutUp(std::move(next));
        return;
    }
    shownAlpha_ -= static_cast<float>(Time::deltaTime() / kFadeSeconds) * current_->color.a;
    if (shownAlpha_ <= 0) {
        TakeDown();
        return;
    }
    Write(current_->color, shownAlpha_);
}

bool TimelineTextTypeWriter::Live() const {
    return current_ && mixerHeard_ && mixerFrame_ == Time::frameCount() && mixerText_ == current_->text;
}

void TimelineTextTypeWriter::PutUp(Line line) {
    // The again control brings back what a cutscene said, not an answer to a touch.
    const bool fromCutscene = !line.said;
    current_ = std::move(line);
    StartLine(current_->text);
    if (current_->color.a <= 0 && !Live()) current_->color.a = 1;
    if (fromCutscene) {
        lastLine_ = current_->text;
        lastColor_ = current_->color;
    }
    Present();
}

void TimelineTextTypeWriter::TakeDown() {
    current_.reset();
    StartLine("");
    shownAlpha_ = 0;
    Write({0, 0, 0, 0}, 0);
}

// What the widget shows for the line up now: the cutscene's own fade while it plays the line,
// never below the line's strength until its time is up, the full strength while it is held.
void TimelineTextTypeWriter::Present() {
    if (!current_) return;
    const bool needsTime = current_->seconds < SecondsNeeded(current_->text);
    float alpha = current_->color.a;
    if (Live()) {
        lastLine_ = current_->text;
        lastColor_ = current_->color;
        alpha = needsTime ? std::max(mixedColor_.a, current_->color.a) : mixedColor_.a;
    }
    shownAlpha_ = alpha;
    Write(current_->color, alpha);
}

void TimelineTextTypeWriter::Write(Color color, float alpha) {
    if (Text* widget = text.Get()) widget->color = {color.r, color.g, color.b, alpha};
    if (Image* image = backing.Get()) {
        image->color.a = backingAlpha_ * alpha;
        // A held line keeps its backing up after the cutscene's clip for it has put it away.
        if (alpha > 0 && !image->gameObject().activeSelf()) image->gameObject().SetActive(true);
    }
}

void TimelineTextTypeWriter::StartLine(const std::string& t) {
    Text* widget = text.Get();
    if (!widget) return;
    previousText = t;
    // Large captions are chosen between lines; each line takes the size chosen when it comes.
    if (fontSize_)
        widget->fontSize = *fontSize_ * (ComfortSettings::LargeCaptions() ? ComfortSettings::kLargeCaptionScale : 1.0f);
    FitBubble(t);
    if (charactersPerSecond > 0) {
        typingSeconds_ = 0;
        typing_ = true;
        ShowCharacters(0);
    } else {
        typing_ = false;
        shownCharacters_ = CountCharacters(t);
        widget->text = t;
    }
}

// A line of more lines than the bubble holds grows it upwards by as many lines, keeping the room
// it leaves around the lines it holds; a shorter one gives it back its own height.
void TimelineTextTypeWriter::FitBubble(const std::string& line) {
    RectTransform* box = bubble.Get();
    Text* widget = text.Get();
    auto* textBox = widget ? widget->GetComponent<RectTransform>() : nullptr;
    if (!box || !textBox || !bubbleHeight_) return;
    // The text's box at the bubble's own height: the bubble's height less the text's margins.
    const float margins = box->rect().height - textBox->rect().height;
    const float lineHeight = TextLineHeight(widget->fontSize);
    const int holds = std::max(1, static_cast<int>((*bubbleHeight_ - margins) / lineHeight));
    // Measured as the painter draws it, at screen pixels.
    const float width = textBox->rect().width;
    const float scale = width > 0 ? textBox->screenRect().width / width : 1.0f;
    const int lines = WrappedLineCount(line, std::round(widget->fontSize * scale), textBox->screenRect().width);
    // At a larger font even the lines it was made for may not fit its own height.
    const float height = std::max(*bubbleHeight_ + static_cast<float>(std::max(0, lines - holds)) * lineHeight,
                                  static_cast<float>(lines) * lineHeight + margins);
    if (height != box->sizeDelta.y) box->sizeDelta = {box->sizeDelta.x, height};
}

void TimelineTextTypeWriter::ShowCharacters(std::size_t count) {
    shownCharacters_ = count;
    if (Text* widget = text.Get()) widget->text = previousText.substr(0, PrefixBytes(previousText, count));
}
