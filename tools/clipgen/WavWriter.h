// Writes 16-bit PCM WAV files: the canonical 44-byte header, one fmt and one data chunk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace clipgen {

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> interleaved, int channels, int sampleRate);

// Empty on success, else what went wrong, naming the file.
std::string WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace clipgen
