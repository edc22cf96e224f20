// The debug log: plain text lines at three levels, sent to one replaceable sink.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hr::log {

enum class Level { info, warning, error };

using Sink = std::function<void(Level, std::string_view)>;

void info(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);
void write(Level level, std::string_view line);

// Replaces the sink and returns the previous one. The default prints "[info] line" to stdout.
Sink setSink(Sink sink);

const char* levelName(Level level);

// Collects every line written while it lives (and still passes them on), for tests. Several
// may be alive at once and end in any order.
class Capture {
public:
    struct Line {
        Level level;
        std::string text;
    };
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    bool contains(Level level, std::string_view text) const;
    int count(Level level) const;
    void clear() { lines_.clear(); }
    // Stops passing lines on to the sink (quiet tests).
    void mute() { forward_ = false; }
    bool forwards() const { return forward_; }
    void record(Level level, std::string_view line);

private:
    std::vector<Line> lines_;
    bool forward_ = true;
};

} // namespace hr::log
