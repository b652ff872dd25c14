// A file a run appends lines to for as long as it lasts (log.txt, analytics.jsonl): private to the
// user, never written through a link or into anything but a regular file, bounded in size by
// turning over to one older file, and resuming after a failed write (a full disk) with a line that
// says how many lines are missing. Not safe to use from two threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AppendFile {
public:
    // Makes the line written first after an outage, from the number of lines it lost.
    using GapLine = std::function<std::string(std::uint64_t lost)>;

    // Nothing is opened until the first line. Past `maxBytes` the file moves to NAME.1.EXT
    // (log.txt to log.1.txt), replacing an older one, and a new one starts.
    AppendFile(std::filesystem::path path, std::uint64_t maxBytes, GapLine gapLine);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // What one Append did. `problem` is a sentence to pass on once: an outage that starts (the
    // first line lost since the file last worked) or a turn-over that could not move the file.
    struct Outcome {
        bool written = false;
        std::uint64_t resumedAfter = 0;  // lines lost before this one, when this one ended an outage
        std::optional<std::string> problem;
    };
    // `line` ends with its own newline. A line that cannot be written whole is ended where it
    // stops, so the next one starts on a line of its own, and counts as lost.
    Outcome Append(std::string_view line);

    // Lines lost since the file last worked.
    std::uint64_t lost() const { return lost_; }
    const std::filesystem::path& path() const { return path_; }
    // NAME.1.EXT beside the file.
    std::filesystem::path OlderPath() const;

    // Opens the file (creating it 0600 without following a link) so that a caller can say at
    // once that it cannot be used; the reason when it cannot, which counts as said: the next
    // Append does not give it again as its problem.
    std::optional<std::string> Open();

private:
    std::optional<std::string> OpenDescriptor();
    void Close();
    // Moves the full file aside; when that fails, starts it over so it stays bounded anyway.
    std::optional<std::string> TurnOver();

    std::filesystem::path path_;
    std::uint64_t maxBytes_;
    GapLine gapLine_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t lost_ = 0;
    bool outageSaid_ = false;
};

}  // namespace engine
