// Audio clips: the WAV reader's acceptance and refusals, loading by resource path, and the
// game's generated clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/SourceTree.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::string;  // raw file bytes; std::string keeps the case table readable

// Least significant byte first, as RIFF files store numbers: 22050 is 0x5622 and becomes 22 56.
// Higher bits are dropped, so the argument must fit in 16 bits.
Bytes U16(std::uint32_t v) { return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }
Bytes U32(std::uint32_t v) { return U16(v & 0xffff) + U16(v >> 16); }

// A chunk with its header, padded to an even length; `declared` overrides the size field.
Bytes Chunk(const char* id, const Bytes& body, std::int64_t declared = -1) {
    Bytes out = Bytes(id, 4) +
                U32(declared < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(declared)) +
                body;
    // The pad byte is added after the size field was computed, so the declared size never counts
    // it.
    if (body.size() % 2) out += '\0';
    return out;
}

// The fields are wider than their place in the file and accept nonsense on purpose, so a case can
// name just the field it spoils. The defaults describe valid 16-bit mono PCM.
struct Fmt {
    std::uint32_t tag = 1, channels = 1, rate = 22050, bits = 16;
    std::int64_t blockAlign = -1, byteRate = -1;  // -1: the right value
};

Bytes FmtChunk(const Fmt& f) {
    // The defaults give 1 * 16 / 8 = 2 bytes per frame and 22050 * 2 = 44100 bytes per second. The
    // byte rate uses the overridden align: a blockAlign of 4 also gives 88200, so the block align
    // is what the reader finds wrong there.
    const std::uint32_t align = f.blockAlign < 0 ? f.channels * f.bits / 8 : static_cast<std::uint32_t>(f.blockAlign);
    const std::uint32_t byteRate = f.byteRate < 0 ? f.rate * align : static_cast<std::uint32_t>(f.byteRate);
    return Chunk("fmt ", U16(f.tag) + U16(f.channels) + U32(f.rate) + U32(byteRate) + U16(align) + U16(f.bits));
}

// WAVE_FORMAT_EXTENSIBLE with the given sub-format tag (1 is PCM, 3 is float).
Bytes ExtensibleFmtChunk(std::uint32_t channels, std::uint32_t rate, std::uint32_t subFormat) {
    // Two bytes per sample, as this helper writes only 16-bit formats.
    const std::uint32_t align = channels * 2;
    // The length is passed because the text begins with a zero byte; without it the string would
    // come out empty.
    const Bytes guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    // The 22 is the size of the extension that follows it: 2 bytes of valid bits, 4 of speaker
    // mask and 16 of sub-format id, made of the 2-byte tag and the 14-byte tail. The mask is 3 for
    // front left and right, or 4 for front centre.
    return Chunk("fmt ", U16(0xFFFE) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(16) + U16(22) +
                             U16(16) + U32(channels == 2 ? 3 : 4) + U16(subFormat) + guidTail);
}

Bytes DataChunk(const std::vector<std::int16_t>& samples) {
    Bytes body;
    // The cast keeps the bit pattern of negative samples: -300 becomes 0xFED4 and is stored as D4
    // FE.
    for (std::int16_t s : samples) body += U16(static_cast<std::uint16_t>(s));
    return Chunk("data", body);
}

// The size field covers the form name and the chunks but not the 8 bytes in front of them, hence
// the 4.
Bytes Riff(const Bytes& chunks, const char* form = "WAVE") { return "RIFF" + U32(4 + chunks.size()) + form + chunks; }

std::vector<std::int16_t> Ramp(std::size_t count) {
    std::vector<std::int16_t> s(count);
    // Starts at -300 and climbs by 7, so neighbouring samples differ and a shift or swap shows up.
    // Long ramps leave the 16-bit range and wrap round, which is harmless since the same vector
    // serves as the expected result.
    for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<std::int16_t>(i * 7 - 300);
    return s;
}

// The path is used only to name the source in error messages; nothing is read from disk.
Result<std::shared_ptr<AudioClip>> Parse(const Bytes& bytes) {
    return AudioClip::FromWav({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                              "assets/audio/case.wav");
}

// ---------------------------------------------------------------------------------------------

TEST(AudioClip, MalformedFilesAreRefusedWithWhatIsWrong) {
    const Bytes fmt = FmtChunk({});
    const Bytes data = DataChunk(Ramp(8));
    // A whole file of 60 bytes: 12 of header, 24 for the fmt chunk and 24 for the data chunk with
    // its 8 samples. The case that cuts 4 bytes off therefore reports 60 declared and 56 present.
    const Bytes good = Riff(fmt + data);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Some cases break more than one rule, and their message fixes which check comes first. The
    // data size 0xFFFFFFF0 also runs far past the end of the file, yet the 64 MiB limit is what
    // gets reported. In "part of a frame", three 2-byte samples make 6 bytes, which stereo frames
    // of 4 cannot divide.
    const Case cases[] = {
        {"empty file", "", "truncated: 0 bytes, a RIFF header needs 12"},
        {"not RIFF", "RIFX" + good.substr(4), "not a RIFF file (starts with 'RIFX')"},
        {"not WAVE", Riff(fmt + data, "AVI "), "RIFF form is 'AVI ', not 'WAVE'"},
        {"cut in the data", good.substr(0, good.size() - 4),
         "truncated: the RIFF header declares 60 bytes, the file has 56"},
        {"chunk past the end", Riff(fmt + Chunk("data", Bytes(8, '\0'), 1000)),
         "truncated: chunk 'data' declares 1000 bytes, only 8 remain"},
        {"half a chunk header", Riff("fmt "), "truncated: a chunk header at byte 12 is cut off"},
        {"no fmt", Riff(Chunk("LIST", "INFO") + data), "no fmt chunk"},
        {"no data", Riff(fmt), "no data chunk"},
        {"second fmt", Riff(fmt + fmt + data), "second fmt chunk"},
        {"short fmt", Riff(Chunk("fmt ", Bytes(14, '\1')) + data), "fmt chunk is 14 bytes, at least 16 are needed"},
        {"float samples", Riff(FmtChunk({.tag = 3, .bits = 32}) + data),
         "format tag 3 is not PCM (1); only 16-bit PCM is supported"},
        {"extensible float", Riff(ExtensibleFmtChunk(1, 22050, 3) + data),
         "extensible format is not PCM; only 16-bit PCM is supported"},
        {"8-bit", Riff(FmtChunk({.bits = 8}) + data), "8-bit samples; only 16-bit PCM is supported"},
        {"24-bit", Riff(FmtChunk({.bits = 24}) + data), "24-bit samples; only 16-bit PCM is supported"},
        {"zero channels", Riff(FmtChunk({.channels = 0}) + data), "zero channels"},
        {"six channels", Riff(FmtChunk({.channels = 6}) + data), "6 channels; only mono and stereo are supported"},
        {"rate zero", Riff(FmtChunk({.rate = 0}) + data), "sample rate 0 Hz is outside 1000..384000"},
        {"absurd rate", Riff(FmtChunk({.rate = 4000000}) + data), "sample rate 4000000 Hz is outside 1000..384000"},
        {"block align", Riff(FmtChunk({.blockAlign = 4}) + data),
         "block align 4 does not match the 2 bytes of a frame"},
        {"byte rate", Riff(FmtChunk({.byteRate = 1}) + data), "byte rate 1 does not match 22050 Hz frames of 2 bytes"},
        {"part of a frame", Riff(FmtChunk({.channels = 2}) + DataChunk(Ramp(3))),
         "data chunk of 6 bytes is not a whole number of 4-byte frames"},
        {"absurd data size", Riff(fmt + Chunk("data", Bytes(8, '\0'), 0xFFFFFFF0)),
         "data chunk of 4294967280 bytes is over the 64 MiB limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Parse(c.bytes);
        ASSERT_FALSE(r.ok());
        // The whole text is compared, path included, so rewording a message in the reader means
        // changing the table too.
        EXPECT_EQ(r.error(), std::string("assets/audio/case.wav: ") + c.message);
    }
}

TEST(AudioClip, WellFormedFilesGiveTheirSamplesAndLength) {
    // Half a second at 22050 Hz.
    const std::vector<std::int16_t> mono = Ramp(11025);
    // Left and right samples alternate, so 88200 values make 44100 frames, one second at 44100 Hz.
    const std::vector<std::int16_t> stereo = Ramp(2 * 44100);
    struct Case {
        const char* name;
        Bytes bytes;
        int channels, rate;
        std::int64_t frames;
        float length;
        // A reference, to avoid copying long ramps; the vectors above must outlive the table.
        const std::vector<std::int16_t>& samples;
    };
    // The last case is put together by hand because Chunk would add the pad byte that it has to
    // lack.
    const Case cases[] = {
        {"mono", Riff(FmtChunk({}) + DataChunk(mono)), 1, 22050, 11025, 0.5f, mono},
        {"stereo", Riff(FmtChunk({.channels = 2, .rate = 44100}) + DataChunk(stereo)), 2, 44100, 44100, 1.0f, stereo},
        // An odd-sized chunk is followed by a pad byte that is not part of it.
        {"unknown chunks skipped",
         Riff(Chunk("LIST", "INFOabc") + FmtChunk({}) + Chunk("fact", U32(11025)) + DataChunk(mono)), 1, 22050, 11025,
         0.5f, mono},
        {"data before fmt", Riff(DataChunk(mono) + FmtChunk({})), 1, 22050, 11025, 0.5f, mono},
        {"extensible PCM", Riff(ExtensibleFmtChunk(2, 44100, 1) + DataChunk(stereo)), 2, 44100, 44100, 1.0f, stereo},
        {"bytes after the RIFF ignored", Riff(FmtChunk({}) + DataChunk(mono)) + "ID3\x03junk", 1, 22050, 11025, 0.5f,
         mono},
        {"last odd chunk without its pad", Riff(FmtChunk({}) + DataChunk(mono) + "note" + U32(3) + "abc"), 1, 22050,
         11025, 0.5f, mono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Parse(c.bytes);
        ASSERT_TRUE(r.ok()) << r.error();
        const AudioClip& clip = *r.value();
        EXPECT_EQ(clip.channels(), c.channels);
        EXPECT_EQ(clip.frequency(), c.rate);
        // samples() counts frames, not single values: the stereo clip reports 44100 while its data
        // holds 88200 values.
        EXPECT_EQ(clip.samples(), c.frames);
        EXPECT_FLOAT_EQ(clip.length(), c.length);
        // Giving both ends of both ranges makes a difference in length count as a mismatch too.
        EXPECT_TRUE(std::equal(clip.data().begin(), clip.data().end(), c.samples.begin(), c.samples.end()));
    }
}

TEST(AudioClip, LoadsByResourcePathAndNamesTheFileOnError) {
    testing::TempAssets assets;
    // 2000 samples at 8000 Hz last 0.25 s.
    assets.Write("audio/beep.wav", Riff(FmtChunk({.rate = 8000}) + DataChunk(Ramp(2000))));
    assets.Write("audio/broken.wav", Riff(FmtChunk({.bits = 8}) + DataChunk(Ramp(4))));
    Engine engine(testing::AssetsAt(assets.path()));

    auto beep = Resources::Load<AudioClip>("audio/beep");
    ASSERT_TRUE(beep.ok()) << beep.error();
    EXPECT_FLOAT_EQ(beep.value()->length(), 0.25f);
    // The clip keeps the path it was asked for, without folder or extension, while the errors
    // below name the actual file, "assets/" and ".wav" included.
    EXPECT_EQ(beep.value()->path(), "audio/beep");

    auto broken = Resources::Load<AudioClip>("audio/broken");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error(), "assets/audio/broken.wav: 8-bit samples; only 16-bit PCM is supported");

    auto missing = Resources::Load<AudioClip>("audio/missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "assets/audio/missing.wav: cannot be read: No such file or directory");

    // A folder that bears a clip's file name must get its own message, not be taken for a missing
    // or empty file.
    std::filesystem::create_directories(assets.path() / "audio" / "folder.wav");
    auto folder = Resources::Load<AudioClip>("audio/folder");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "assets/audio/folder.wav: cannot be read: is a folder, not a file");
}

TEST(AudioClip, TheGamesClipsLoadAsShortMonoClips) {
    Engine engine(testing::AssetsAt(support::SourceDir() / "assets"));
    struct Expected {
        const char* path;
        float minLength, maxLength;
    };
    // Equal bounds pin a length: the two background tracks must last 8.0 and 9.6 seconds. The
    // other clips only have to stay within a range, so they can be regenerated with a slightly
    // different length.
    const Expected clips[] = {
        {"audio/menu_bg", 8.0f, 8.0f},      {"audio/gameplay_bg", 9.6f, 9.6f},   {"audio/level_complete", 1, 4},
        {"audio/level_fail", 1, 4},         {"audio/button_click", 0.02f, 0.2f}, {"audio/popup_appear", 0.1f, 1},
        {"audio/coin_collect", 0.2f, 1.5f}, {"audio/pella_fail", 0.3f, 2},       {"audio/item_collect", 0.2f, 1.5f},
    };
    for (const Expected& e : clips) {
        SCOPED_TRACE(e.path);
        auto clip = Resources::Load<AudioClip>(e.path);
        ASSERT_TRUE(clip.ok()) << clip.error();
        EXPECT_EQ(clip.value()->channels(), 1);
        EXPECT_EQ(clip.value()->frequency(), 22050);
        // The small tolerance matters for the clips with equal bounds, where float rounding alone
        // could otherwise fail the check.
        EXPECT_GE(clip.value()->length(), e.minLength - 1e-4f);
        EXPECT_LE(clip.value()->length(), e.maxLength + 1e-4f);
    }
}

}  // namespace
}  // namespace engine
