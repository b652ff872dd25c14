#include "presentation/TimelineTextTypeWriter.h"

#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

using namespace engine;

PELLA_REFLECT(TimelineTextTypeWriter) {
    t.Field("text", &TimelineTextTypeWriter::text);
    t.Field("backing", &TimelineTextTypeWriter::backing);
    t.Field("previousText", &TimelineTextTypeWriter::previousText);
    t.Field("charactersPerSecond", &TimelineTextTypeWriter::charactersPerSecond);
    t.Operation("SetText", &TimelineTextTypeWriter::SetText);
}

namespace {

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

void TimelineTextTypeWriter::SetText(const std::string& t) {
    Text* widget = text.Get();
    if (!widget || t == previousText) return;
    previousText = t;
    if (charactersPerSecond > 0) {
        typingSeconds_ = 0;
        typing_ = true;
        ShowCharacters(0);
    } else {
        typing_ = false;
        widget->text = t;
    }
}

void TimelineTextTypeWriter::Awake() {
    if (Image* image = backing.Get()) {
        backingAlpha_ = image->color.a;
        // Nothing is said before the first line.
        image->color.a = 0;
    }
}

void TimelineTextTypeWriter::SetColor(Color c) {
    if (Text* widget = text.Get()) widget->color = c;
    if (Image* image = backing.Get()) image->color.a = backingAlpha_ * c.a;
}

void TimelineTextTypeWriter::Update() {
    if (!typing_) return;
    typingSeconds_ += Time::deltaTime();
    const std::size_t total = CountCharacters(previousText);
    // A rate turned off while typing shows the rest at once; written so that a rate or time that
    // is not finite also lands on the whole line rather than on a bad conversion.
    const double reached =
        charactersPerSecond > 0 ? std::floor(typingSeconds_ * charactersPerSecond) : static_cast<double>(total);
    const std::size_t count = reached < static_cast<double>(total) ? static_cast<std::size_t>(reached) : total;
    if (count != shownCharacters_) ShowCharacters(count);
    if (count == total) typing_ = false;
}

void TimelineTextTypeWriter::ShowCharacters(std::size_t count) {
    shownCharacters_ = count;
    if (Text* widget = text.Get()) widget->text = previousText.substr(0, PrefixBytes(previousText, count));
}
