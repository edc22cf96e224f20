// Writes a window session as a runner script: a first comment line with the options that
// matter, the starting store, then frame by frame the inputs of the frame and "step DT" with
// the frame's real length, so that the script replays headless to the same frames, coins and
// store.
#pragma once
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/input_system.h"

namespace hr::present {

class Recorder {
public:
    Recorder() = default;
    // Writes to a stream that outlives the recorder (tests).
    explicit Recorder(std::ostream& out) : out_(&out) {}
    // The program the first line names as the command that replays the session.
    std::string program;
    // False when the file cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return out_ != nullptr; }

    void header(std::uint64_t seed, int width, int height, const std::string& scene,
                const std::vector<std::pair<std::string, int>>& store);
    // One input of the coming frame, as the runner's command for it; false (nothing written)
    // for an input no script line can carry.
    bool input(const input::RawEvent& e, int screenHeight);
    // A command of the coming frame that is not device input ("focus lost", "ad close", ...).
    void command(const std::string& line);
    // Ends the frame's lines with its real length.
    void step(double seconds);

    // A word as a script reads it back: quoted when it holds spaces or starts a comment.
    static std::string word(const std::string& w);
    // Whether a script can carry this word at all (no double quote in it).
    static bool writable(const std::string& w) { return !w.empty() && w.find('"') == std::string::npos; }
    static std::string number(double v);

private:
    void line(const std::string& l);

    std::ofstream file_;
    std::ostream* out_ = nullptr;
};

} // namespace hr::present
