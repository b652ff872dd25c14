// Audio clips: 16-bit PCM sound loaded by resource path from assets/<path>.wav, shared through the
// resource cache and played by audio sources.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Result.h"

namespace engine {

class AudioClip final : public Asset {
public:
    // The largest sample data accepted, so a broken or hostile size field cannot make us allocate
    // without bound: 64 MiB is about six minutes of 48 kHz stereo.
    static constexpr std::size_t kMaxDataBytes = std::size_t{64} << 20;
    static constexpr std::uint32_t kMinSampleRate = 1000;
    static constexpr std::uint32_t kMaxSampleRate = 384000;

    // Reads assets/<path>.wav. Every error message begins with that file name.
    static Result<std::shared_ptr<AudioClip>> LoadAsset(const AssetSource& source);
    // Parses the bytes of a WAV file; `where` names it in error messages. Accepts RIFF/WAVE with
    // 16-bit PCM (plain or extensible) in one or two channels; unknown chunks are skipped.
    static Result<std::shared_ptr<AudioClip>> FromWav(std::span<const std::uint8_t> bytes, const std::string& where);
    // A clip made in memory. `interleaved` holds whole frames of `channels` (1 or 2) samples.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> interleaved, int channels, int sampleRate);

    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    // Length in sample frames (one sample per channel).
    std::int64_t samples() const { return frames_; }
    // Length in seconds.
    float length() const { return static_cast<float>(static_cast<double>(frames_) / sampleRate_); }
    // Interleaved samples, channels() per frame.
    std::span<const std::int16_t> data() const { return data_; }

private:
    std::vector<std::int16_t> data_;
    std::int64_t frames_ = 0;
    int channels_ = 1;
    int sampleRate_ = 22050;
};

}  // namespace engine
