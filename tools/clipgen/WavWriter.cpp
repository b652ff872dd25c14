/*
 * Lays out a whole WAV file in memory, header fields first and samples after, and separately
 * writes a finished block of bytes to disk, reporting failure as text instead of throwing.
 */
#include "clipgen/WavWriter.h"

#include <fstream>

namespace clipgen {

namespace {

// Writes little-endian fields into a buffer sized in advance.
class Cursor {
public:
    explicit Cursor(std::vector<std::uint8_t>& out) : out_(out) {}
    void U16(std::uint32_t v) {
        out_[at_++] = static_cast<std::uint8_t>(v & 0xff);
        out_[at_++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<std::uint8_t>(tag[i]);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> interleaved, int channels, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    // Cursor does not grow the buffer, so this size must match what is written below: the header
    // fields add up to 44 bytes.
    std::vector<std::uint8_t> out(44 + dataBytes);
    Cursor c(out);
    c.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 mono
    // samples give 36 + 200 = 236.
    c.U32(36 + dataBytes);
    c.Tag("WAVE");
    c.Tag("fmt ");
    c.U32(16);
    c.U16(1);  // PCM
    c.U16(static_cast<std::uint32_t>(channels));
    c.U32(static_cast<std::uint32_t>(sampleRate));
    c.U32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    c.U16(blockAlign);
    c.U16(16);
    c.Tag("data");
    c.U32(dataBytes);
    for (std::int16_t s : interleaved) c.U16(static_cast<std::uint16_t>(s));
    return out;
}

std::string WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return file.string() + ": cannot be written";
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // check below.
    out.close();
    if (!out) return file.string() + ": cannot be written";
    return {};
}

}  // namespace clipgen
