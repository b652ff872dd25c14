/*
 * Turns the bytes of a WAV file into a clip of interleaved 16-bit samples, or into an error that
 * names the file. LoadAsset reads the file under a size cap and hands it to FromWav, which walks
 * the chunks, lets ParseFmt check the format and builds the clip through FromSamples. The walk
 * only notes where the sample data lies; conversion waits until both chunks are found, so their
 * order does not matter. Each size field is checked against the bytes that remain before anything
 * behind it is read.
 */
#include "platform/audio/AudioClip.h"

#include <array>
#include <cassert>
#include <cstring>
#include <optional>

#include "platform/engine/RegularFile.h"

namespace engine {

namespace {

// Builds the value from single bytes, low byte first, so neither the host's byte order nor the
// pointer's alignment matters: 0x44 0xAC gives 0xAC44, which is 44100.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; a top byte of 0x80 or more would not fit a signed int
// once shifted by 24.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A four-character code as text for messages; bytes that are not printable show as '?'.
std::string FourCC(const std::uint8_t* p) {
    // FromWav also compares this text with chunk names. An unprintable byte leaves a '?' in it, so
    // such an id cannot pass for "fmt " or "data".
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7f) s[static_cast<std::size_t>(i)] = static_cast<char>(p[i]);
    return s;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID of extensible PCM after its leading format tag:
// 00000001-0000-0010-8000-00aa00389b71.
constexpr std::array<std::uint8_t, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                       0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

struct Format {
    std::uint16_t channels;
    std::uint32_t sampleRate;
};

// The caller guarantees that size bytes are readable at p. Only channels and rate are returned,
// because the other fields are either fixed by the checks or follow from these two.
Result<Format> ParseFmt(const std::uint8_t* p, std::uint32_t size) {
    if (size < 16) return Error{"fmt chunk is " + std::to_string(size) + " bytes, at least 16 are needed"};
    std::uint16_t tag = U16(p);
    std::uint16_t channels = U16(p + 2);
    std::uint32_t rate = U32(p + 4);
    std::uint32_t byteRate = U32(p + 8);
    std::uint16_t blockAlign = U16(p + 12);
    std::uint16_t bits = U16(p + 14);
    if (tag == kFormatExtensible) {
        // The 16 basic bytes, a 2-byte extension size and the 22-byte extension make 40, which
        // also covers the GUID read below up to offset 24 + 2 + 14.
        if (size < 40 || U16(p + 16) < 22) return Error{"extensible fmt chunk is too short"};
        // The GUID's first two bytes hold the actual format tag; the other 14 must match the fixed
        // tail.
        if (U16(p + 24) != kFormatPcm || std::memcmp(p + 26, kPcmGuidTail.data(), kPcmGuidTail.size()) != 0)
            return Error{"extensible format is not PCM; only 16-bit PCM is supported"};
    } else if (tag != kFormatPcm) {
        return Error{"format tag " + std::to_string(tag) + " is not PCM (1); only 16-bit PCM is supported"};
    }
    if (channels == 0) return Error{"zero channels"};
    if (channels > 2) return Error{std::to_string(channels) + " channels; only mono and stereo are supported"};
    if (bits != 16) return Error{std::to_string(bits) + "-bit samples; only 16-bit PCM is supported"};
    if (rate < AudioClip::kMinSampleRate || rate > AudioClip::kMaxSampleRate)
        return Error{"sample rate " + std::to_string(rate) + " Hz is outside " +
                     std::to_string(AudioClip::kMinSampleRate) + ".." + std::to_string(AudioClip::kMaxSampleRate)};
    // A frame is one 2-byte sample per channel, so stereo needs a block align of 4.
    if (blockAlign != channels * 2)
        return Error{"block align " + std::to_string(blockAlign) + " does not match the " +
                     std::to_string(channels * 2) + " bytes of a frame"};
    // 44100 Hz stereo gives 44100 * 4 = 176400. The rate and block align checks above keep this
    // product well inside 32 bits, so it cannot wrap.
    if (byteRate != rate * blockAlign)
        return Error{"byte rate " + std::to_string(byteRate) + " does not match " + std::to_string(rate) +
                     " Hz frames of " + std::to_string(blockAlign) + " bytes"};
    return Format{channels, rate};
}

}  // namespace

Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::span<const std::uint8_t> bytes, const std::string& where) {
    auto fail = [&](const std::string& what) { return Error{where + ": " + what}; };
    const std::size_t n = bytes.size();
    if (n < 12) return fail("truncated: " + std::to_string(n) + " bytes, a RIFF header needs 12");
    const std::uint8_t* b = bytes.data();
    if (std::memcmp(b, "RIFF", 4) != 0) return fail("not a RIFF file (starts with '" + FourCC(b) + "')");
    if (std::memcmp(b + 8, "WAVE", 4) != 0) return fail("RIFF form is '" + FourCC(b + 8) + "', not 'WAVE'");
    // Bytes after the declared RIFF size are ignored (some tools append tags there); a RIFF size
    // beyond the end of the file means the file was cut short.
    const std::uint64_t riffEnd = std::uint64_t{U32(b + 4)} + 8;
    // riffEnd counts the 8 bytes of id and size too, and is 64 bits wide so that a size near 4 GiB
    // cannot wrap. Past this check, anything below riffEnd lies inside the buffer.
    if (riffEnd > n)
        return fail("truncated: the RIFF header declares " + std::to_string(riffEnd) + " bytes, the file has " +
                    std::to_string(n));

    std::optional<Format> format;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::size_t pos = 12;
    // When an odd-sized last chunk lacks its pad byte, pos ends one past riffEnd. The loop stops
    // there, so the unsigned subtraction below cannot underflow.
    while (pos < riffEnd) {
        if (riffEnd - pos < 8) return fail("truncated: a chunk header at byte " + std::to_string(pos) + " is cut off");
        std::string id = FourCC(b + pos);
        const std::uint32_t size = U32(b + pos + 4);
        const std::size_t body = pos + 8;
        // Checked before truncation: a size this large says more about the file than "cut short".
        if (id == "data" && size > kMaxDataBytes)
            return fail("data chunk of " + std::to_string(size) + " bytes is over the " +
                        std::to_string(kMaxDataBytes >> 20) + " MiB limit");
        // The header check above ensures body <= riffEnd, so comparing with the remainder is exact
        // and needs no sum that might overflow.
        if (size > riffEnd - body)
            return fail("truncated: chunk '" + id + "' declares " + std::to_string(size) + " bytes, only " +
                        std::to_string(riffEnd - body) + " remain");
        if (id == "fmt ") {
            if (format) return fail("second fmt chunk");
            auto f = ParseFmt(b + body, size);
            if (!f) return fail(f.error());
            format = f.value();
        } else if (id == "data") {
            if (data) return fail("second data chunk");
            // Points into the caller's buffer; the samples are copied out before this function
            // returns.
            data = b + body;
            dataSize = size;
        }
        // Chunk bodies are padded to an even length; a missing pad byte on the last chunk is
        // harmless and common, so it is not an error.
        pos = body + size + (size & 1u);
    }
    if (!format) return fail("no fmt chunk");
    if (!data) return fail("no data chunk");
    const std::uint32_t frameBytes = format->channels * 2u;
    // Stereo frames take 4 bytes, so 8 bytes make 2 frames and 10 are refused. This also meets the
    // whole-frame condition that FromSamples asserts.
    if (dataSize % frameBytes != 0)
        return fail("data chunk of " + std::to_string(dataSize) + " bytes is not a whole number of " +
                    std::to_string(frameBytes) + "-byte frames");

    // An empty data chunk is accepted and gives a clip of zero frames.
    std::vector<std::int16_t> samples(dataSize / 2);
    // The cast restores the sign: 0xFFFF becomes -1.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(U16(data + 2 * i));
    return FromSamples(std::move(samples), format->channels, static_cast<int>(format->sampleRate));
}

Result<std::shared_ptr<AudioClip>> AudioClip::LoadAsset(const AssetSource& source) {
    const std::string where = "assets/" + source.path + ".wav";
    // The header and chunk headers around the largest accepted data chunk.
    constexpr std::size_t kMaxFileBytes = static_cast<std::size_t>(kMaxDataBytes) + (std::size_t{1} << 20);
    // The cap is 65 MiB: 64 for samples and 1 for everything around them.
    auto bytes = ReadRegularFile(source.File(".wav"), kMaxFileBytes);
    if (!bytes) return Error{where + ": cannot be read: " + bytes.error()};
    return FromWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), where);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> interleaved, int channels, int sampleRate) {
    // These are preconditions, not error handling: with asserts compiled out, zero channels would
    // reach the division below.
    assert((channels == 1 || channels == 2) && sampleRate > 0);
    assert(interleaved.size() % static_cast<std::size_t>(channels) == 0);
    auto clip = std::make_shared<AudioClip>();
    clip->channels_ = channels;
    clip->sampleRate_ = sampleRate;
    // The size has to be read before the vector is moved away on the next line. Six stereo samples
    // make 3 frames.
    clip->frames_ = static_cast<std::int64_t>(interleaved.size()) / channels;
    clip->data_ = std::move(interleaved);
    return clip;
}

}  // namespace engine
