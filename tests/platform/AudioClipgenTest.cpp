// The clip generator: its descriptions, its synthesis and its files, read back by the clip loader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clipgen/ClipScript.h"
#include "clipgen/Synth.h"
#include "clipgen/WavWriter.h"
#include "platform/audio/AudioClip.h"

namespace {

// Parses a text that holds a single clip. EXPECT_TRUE records a failure but does not leave the
// function, so a failed parse returns a default Clip instead of reaching into a clip list that may
// be empty.
clipgen::Clip ParseOne(const std::string& text) {
    clipgen::Parsed parsed = clipgen::ParseClips(text, "clips.txt");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? parsed.clips.at(0) : clipgen::Clip{};
}

TEST(Clipgen, AGeneratedClipReadsBackThroughTheLoader) {
    const clipgen::Clip clip = ParseOne(R"(
clip jingle
  tempo 120
  voice lead        # a chord, a glide and a rest
    wave square
    envelope 0.01 0.1 0.6 0.05
    lowpass 3000
    notes C5+E5+G5:1 A4>E4:0.5 R:0.5
  voice hats
    wave noise
    volume 0.1
    notes C8:0.25 R:0.25
)");
    const clipgen::Rendered rendered = clipgen::Render(clip);
    const auto bytes = clipgen::EncodeWav(rendered.samples, 1, clip.sampleRate);

    auto loaded = engine::AudioClip::FromWav(bytes, "jingle.wav");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const engine::AudioClip& back = *loaded.value();
    EXPECT_EQ(back.channels(), 1);
    // The description sets no sample rate, so this is the clip's default, which has to survive the
    // trip through the WAV header.
    EXPECT_EQ(back.frequency(), 22050);
    // Two beats at 120 bpm, and the last note's 50 ms release after them.
    EXPECT_NEAR(back.length(), 1.0f, 0.06f);
    EXPECT_GT(rendered.peak, 0.1);
    // With both end iterators given, std::equal compares lengths too, so a lost or extra sample
    // fails as surely as a changed one.
    EXPECT_TRUE(std::equal(back.data().begin(), back.data().end(), rendered.samples.begin(), rendered.samples.end()));
}

TEST(Clipgen, NotesSoundAtTheirPitchForTheirBeats) {
    // A4 is 440 Hz: a sine crosses zero upwards 440 times a second.
    const clipgen::Clip clip = ParseOne("clip a\n tempo 60\n voice v\n  envelope 0 0 1 0\n  notes A4:1\n");
    const auto samples = clipgen::Render(clip).samples;
    // One beat at 60 bpm is 22050 samples. The factor 1.005 expects about 110 more, some 5 ms,
    // even though the envelope's release is 0.
    EXPECT_NEAR(static_cast<double>(samples.size()), 22050 * 1.005, 3);
    int rising = 0;
    // Each comparison adds 0 or 1. The count stops at one second, so the short tail after the beat
    // adds no crossings.
    for (std::size_t i = 1; i < 22050; ++i) rising += samples[i - 1] < 0 && samples[i] >= 0;
    EXPECT_NEAR(rising, 440, 1);
    EXPECT_DOUBLE_EQ(clipgen::PitchFrequency("A4"), 440.0);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(clipgen::PitchFrequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(clipgen::PitchFrequency("F#3"), clipgen::PitchFrequency("Gb3"), 1e-9);
}

TEST(Clipgen, ALoopIsExactlyItsBeatsLongAndItsTailsWrapToTheStart) {
    // The half-beat rest keeps the first 11025 samples free of the note itself, so whatever the
    // loop holds there is the wrapped tail. The 0.5 s release is another 11025 samples, hence the
    // 10000 asked for below.
    const std::string notes = " tempo 60\n voice v\n  envelope 0.01 0 1 0.5\n  notes R:0.5 C5:0.5\n";
    const auto once = clipgen::Render(ParseOne("clip once\n" + notes)).samples;
    const auto loop = clipgen::Render(ParseOne("clip loop\n loop\n" + notes)).samples;
    EXPECT_EQ(loop.size(), 22050u);
    EXPECT_GT(once.size(), 22050u + 10000u) << "the release sounds after the last beat";
    // The tail that follows the last beat of the one-off is what the loop begins with.
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(loop[i], once[22050 + i]) << "sample " << i;
}

TEST(Clipgen, BadDescriptionsNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the expected message carries the line it is reported on,
    // counted from 1. A voice with nothing but rests counts as having no notes.
    const Case cases[] = {
        {"voice v\n", "clips.txt:1: 'voice' before any clip"},
        {"clip a\n  notes C4\n", "clips.txt:2: 'notes' before any voice of clip 'a'"},
        {"clip a\n voice v\n  wave sqaure\n", "clips.txt:3: wave takes one of sine, square, triangle, saw, noise"},
        {"clip a\n voice v\n  notes C4 H4:1\n", "clips.txt:3: bad note 'H4:1'"},
        {"clip a\n voice v\n  notes C4+\n", "clips.txt:3: bad note 'C4+'"},
        {"clip a\n voice v\n  notes C4:0\n", "clips.txt:3: bad length in 'C4:0' (a number of beats above 0)"},
        {"clip a\n tempo fast\n", "clips.txt:2: tempo needs a number, found 'fast'"},
        {"clip a\n voice v\n  envelope 0.1 0.1 2 0.1\n", "clips.txt:3: envelope sustain 2 is outside 0..1"},
        {"clip a\n voice v\n  envelope 0.1 0.1\n", "clips.txt:3: envelope takes 4 numbers"},
        {"clip a\n voice v\n  vibrato 3\n", "clips.txt:3: unknown keyword 'vibrato'"},
        {"clip a\n voice v\n  notes R:4\n", "clips.txt:3: clip 'a' has no notes"},
        {"clip a\n voice v\n  notes C4\nclip a\n", "clips.txt:4: a second clip named 'a'"},
        {"clip Menu\n", "clips.txt:1: clip takes one name of a-z, 0-9 and _"},
        {"# nothing here\n", "clips.txt:1: no clips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const clipgen::Parsed parsed = clipgen::ParseClips(c.text, "clips.txt");
        EXPECT_FALSE(parsed.ok());
        // Only the start of the message is compared, so it may go on after the expected words. A
        // message shorter than that is a plain mismatch, because substr cuts at the end of the
        // string.
        EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << parsed.error;
    }
}

}  // namespace
