// Writes a window session as a runner script: a first comment line with the options that
// matter, the starting store, then frame by frame the inputs of the frame and "step DT" with
// the frame's real length, so that the script replays headless to the same frames, coins and
// store.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/player_file.h"
#include "platform/input/input_system.h"

namespace hr::present {

class Recorder {
public:
    Recorder() = default;
    // Writes to a stream that outlives the recorder (tests).
    explicit Recorder(std::ostream& out) : out_(&out) {}
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();
    // A recording replaces only an earlier recording (or an empty file), never through a
    // symbolic link: a script's own --record would otherwise overwrite any file.
    static constexpr playerFile::Kind kFile{"# hitroom ", "a recorded script"};
    // False (with why) when the file cannot be written.
    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return out_ != nullptr || file_ != nullptr; }
    // Writes what is left and closes the file.
    void close();
    // Writing failed at some point (a full disk): why, or "" while every line has been written.
    const std::string& failure() const { return failure_; }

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

    void flush();

    std::FILE* file_ = nullptr;
    std::ostream* out_ = nullptr;
    std::string failure_;
};

} // namespace hr::present
