/*
 * Turns clip descriptions into a list of Clip values, one line at a time: Tokens splits the line,
 * its first word picks the setting, and the rest is checked and stored. There is no block syntax;
 * a setting applies to the clip or voice opened last, so the order of lines carries the structure.
 * Notes go through ParseNote, which relies on PitchFrequency for the pitches. The first error ends
 * the parse, and the caller then gets a message with the line number and no clips.
 */
#include "clipgen/ClipScript.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace clipgen {

namespace {

// The words of a line up to a comment. A comment is a word that starts with '#', so sharps such
// as F#4 stay notes.
std::vector<std::string> Tokens(const std::string& line) {
    // The '\r' of a CRLF line counts as whitespace to >>, so it does not end up in a word.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; in >> t;) {
        if (t.front() == '#') break;
        out.push_back(t);
    }
    return out;
}

// from_chars accepts "inf" and "nan" and stops quietly at trailing text, hence the two extra
// checks: "inf" and "2x" both fail. `out` can change even when this returns false.
bool ParseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ValidName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// "C4+E4+G4:2", "A4>E4:0.5", "R:1". False with `error` set when the token is not a note.
bool ParseNote(const std::string& token, Note& note, std::string& error) {
    std::string_view t = token;
    std::string_view length;
    if (auto colon = t.find(':'); colon != std::string_view::npos) {
        length = t.substr(colon + 1);
        t = t.substr(0, colon);
        // Render divides by the held length, a product of these beats, so zero must not get
        // through. Without a colon the default of one beat stands.
        if (!ParseNumber(length, note.beats) || note.beats <= 0) {
            error = "bad length in '" + token + "' (a number of beats above 0)";
            return false;
        }
    }
    if (t == "R") return true;
    while (!t.empty()) {
        // Takes one pitch off the front per round. For C4+E4>G4 the first round stores C4 to C4
        // and leaves E4>G4; the second finds no '+', empties `t` and stores E4 to G4.
        auto plus = t.find('+');
        std::string_view pitch = t.substr(0, plus);
        t = plus == std::string_view::npos ? std::string_view{} : t.substr(plus + 1);
        std::string_view to = pitch;
        if (auto glide = pitch.find('>'); glide != std::string_view::npos) {
            to = pitch.substr(glide + 1);
            pitch = pitch.substr(0, glide);
        }
        const double f0 = PitchFrequency(pitch), f1 = PitchFrequency(to);
        // A trailing '+' as in C4+ leaves nothing to parse and would end the loop as if the chord
        // were complete, so it is caught here.
        if (f0 <= 0 || f1 <= 0 || (plus != std::string_view::npos && t.empty())) {
            error = "bad note '" + token +
                    "' (pitches like C4, F#3 or Bb2 joined by '+', an optional '>' glide, "
                    "then ':beats'; R for a rest)";
            return false;
        }
        note.pitches.push_back({f0, f1});
    }
    return true;
}

}  // namespace

double PitchFrequency(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one octave digit must be left, so C10 fails. The length test comes first and keeps
    // name[i] from being read past the end of a name like F#.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
    // Octaves start at C, and A4 is 12 * 5 + 9 = 69, the 440 Hz reference. Cb4 gives 60 - 1 = 59,
    // the same as B3.
    const int midi = 12 * (name[i] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Parsed ParseClips(std::string_view text, const std::string& where) {
    Parsed parsed;
    std::istringstream in{std::string(text)};
    int lineNo = 0;
    std::set<std::string> names;
    auto fail = [&](const std::string& what) {
        parsed.error = where + ":" + std::to_string(lineNo) + ": " + what;
        parsed.clips.clear();
        return parsed;
    };
    // Looks at the newest clip only, since each earlier one was checked when the next began. Rests
    // have no pitches, so a clip made of rests alone counts as having no notes.
    auto checkFinished = [&]() -> std::string {
        if (parsed.clips.empty()) return {};
        const Clip& c = parsed.clips.back();
        for (const Voice& v : c.voices)
            for (const Note& n : v.notes)
                if (!n.pitches.empty()) return {};
        return "clip '" + c.name + "' has no notes";
    };

    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::vector<std::string> tok = Tokens(line);
        if (tok.empty()) continue;
        const std::string& key = tok[0];
        // Looked up afresh for each line, because push_back can move the clips and voices. A new
        // clip has no voice yet, so the last voice of the clip before cannot be changed by
        // mistake.
        Clip* clip = parsed.clips.empty() ? nullptr : &parsed.clips.back();
        Voice* voice = clip && !clip->voices.empty() ? &clip->voices.back() : nullptr;

        // The numbers after the keyword, each within [lo, hi].
        auto numbers = [&](std::size_t count, double lo, double hi, double* out) -> std::string {
            if (tok.size() != count + 1)
                return key + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers");
            for (std::size_t i = 0; i < count; ++i) {
                if (!ParseNumber(tok[i + 1], out[i])) return key + " needs a number, found '" + tok[i + 1] + "'";
                if (out[i] < lo || out[i] > hi) {
                    std::ostringstream msg;
                    msg << key << " " << tok[i + 1] << " is outside " << lo << ".." << hi;
                    return msg.str();
                }
            }
            return {};
        };

        std::string problem;
        if (key == "clip") {
            if (std::string unfinished = checkFinished(); !unfinished.empty()) return fail(unfinished);
            if (tok.size() != 2 || !ValidName(tok[1])) return fail("clip takes one name of a-z, 0-9 and _");
            if (!names.insert(tok[1]).second) return fail("a second clip named '" + tok[1] + "'");
            parsed.clips.push_back(Clip{});
            parsed.clips.back().name = tok[1];
            continue;
        }
        if (!clip) return fail("'" + key + "' before any clip");
        if (key == "voice") {
            if (tok.size() != 2) return fail("voice takes one name");
            clip->voices.push_back(Voice{});
            clip->voices.back().name = tok[1];
            continue;
        }
        double v[4] = {};
        if (key == "tempo") {
            problem = numbers(1, 1, 1000, v);
            clip->tempo = v[0];
        } else if (key == "rate") {
            problem = numbers(1, 8000, 96000, v);
            clip->sampleRate = static_cast<int>(v[0]);
        } else if (key == "master") {
            problem = numbers(1, 0, 4, v);
            clip->master = v[0];
        } else if (key == "beats") {
            problem = numbers(1, 0.001, 10000, v);
            clip->beats = v[0];
        } else if (key == "loop") {
            if (tok.size() != 1) problem = "loop takes nothing";
            clip->loop = true;
        } else if (!voice) {
            // Keywords above this branch belong to the clip, those below to a voice; the order of
            // the branches is what lets the latter use `voice` without a null check.
            return fail("'" + key + "' before any voice of clip '" + clip->name + "'");
        } else if (key == "wave") {
            static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                                  {"square", Wave::Square},
                                                                  {"triangle", Wave::Triangle},
                                                                  {"saw", Wave::Saw},
                                                                  {"noise", Wave::Noise}};
            problem = "wave takes one of sine, square, triangle, saw, noise";
            if (tok.size() == 2)
                for (const auto& [name, wave] : kWaves) {
                    if (tok[1] != name) continue;
                    voice->wave = wave;
                    problem.clear();
                }
        } else if (key == "envelope") {
            problem = numbers(4, 0, 60, v);
            // The shared 0..60 range suits the three times; sustain is a level and needs the
            // tighter limit.
            if (problem.empty() && v[2] > 1) problem = "envelope sustain " + tok[3] + " is outside 0..1";
            voice->envelope = {v[0], v[1], v[2], v[3]};
        } else if (key == "volume") {
            problem = numbers(1, 0, 4, v);
            voice->volume = v[0];
        } else if (key == "gate") {
            problem = numbers(1, 0.01, 1, v);
            voice->gate = v[0];
        } else if (key == "lowpass") {
            problem = numbers(1, 0, 48000, v);
            voice->lowpass = v[0];
        } else if (key == "notes") {
            for (std::size_t i = 1; i < tok.size() && problem.empty(); ++i) {
                // A fresh Note for each word, so a length does not carry over: in C4:2 E4 the
                // second note lasts one beat.
                Note note;
                if (ParseNote(tok[i], note, problem)) voice->notes.push_back(std::move(note));
            }
        } else {
            return fail("unknown keyword '" + key + "'");
        }
        // Values are stored before this check, so a rejected one may already sit in the clip;
        // fail() empties the list, which keeps it from the caller.
        if (!problem.empty()) return fail(problem);
    }
    if (std::string unfinished = checkFinished(); !unfinished.empty()) return fail(unfinished);
    if (parsed.clips.empty()) return fail("no clips");
    return parsed;
}

}  // namespace clipgen
