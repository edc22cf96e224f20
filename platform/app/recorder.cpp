/*
 * Writes a session as script lines to a stream, a file or both. The caller opens the file, writes
 * the header, then for each frame passes its inputs and commands and ends them with step(). Each
 * of these builds text and hands it to line(), which does the writing. The first write error stays
 * in failure_ and later ones do not replace it.
 */
#include "platform/app/recorder.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace hr::present {

Recorder::~Recorder() { close(); }

void Recorder::close()
{
    if (!file_)
        return;
    flush();
    // Closing can still report an error from buffered data, so its result counts as a write
    // failure too.
    if (std::fclose(file_) != 0 && failure_.empty())
        failure_ = std::strerror(errno);
    file_ = nullptr;
}

bool Recorder::open(const std::string& path, std::string& why)
{
    const int fd = playerFile::open(path, kFile, why);
    if (fd < 0)
        return false;
    // On success the FILE owns fd and fclose() releases it. On failure fd is still ours to close,
    // and the reason is copied first because ::close() may change errno.
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;
}

void Recorder::flush()
{
    if (out_)
        out_->flush();
    if (file_ && std::fflush(file_) != 0 && failure_.empty())
        failure_ = std::strerror(errno);
}

std::string Recorder::number(double v)
{
    // The shortest text that reads back as exactly this number.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc())
        return "0";
    std::string s(buf, end);
    // Minus zero equals zero, so it is written without its sign.
    return s == "-0" ? "0" : s;
}

// The word must not be empty, since front() is read. The callers here test writable() first, which
// also rules out a quote inside the quotes.
std::string Recorder::word(const std::string& w)
{
    if (w.find_first_of(" \t") != std::string::npos || w.front() == '#')
        return '"' + w + '"';
    return w;
}

void Recorder::line(const std::string& l)
{
    if (out_)
        *out_ << l << '\n';
    if (file_ && (std::fputs(l.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) && failure_.empty())
        failure_ = std::strerror(errno);
}

void Recorder::header(std::uint64_t seed, int width, int height, const std::string& scene,
                      const std::vector<std::pair<std::string, int>>& store)
{
    line("# hitroom --seed " + std::to_string(seed) + " --size " + std::to_string(width) + "x" + std::to_string(height) +
         " --scene " + scene);
    // The store the session started from, so a replay from a fresh store starts the same.
    for (const auto& [key, value] : store)
        if (writable(key))
            line("set pref " + word(key) + " " + std::to_string(value));
    flush();
}

bool Recorder::input(const input::RawEvent& e, int screenHeight)
{
    using input::RawEvent;
    const auto at = [&](const char* what) {
        // Events count y from the bottom and scripts from the top: at height 720, y 700 is written
        // as 20.
        line(std::string(what) + " " + number(e.position.x) + " " + number(double(screenHeight) - e.position.y));
    };
    switch (e.kind) {
    case RawEvent::pointerDown:
        at("down");
        return true;
    case RawEvent::pointerUp:
        at("up");
        return true;
    case RawEvent::pointerMove:
        at("move");
        return true;
    case RawEvent::keyDown:
    case RawEvent::keyUp:
        if (!writable(e.key))
            return false;
        line(std::string("key ") + (e.kind == RawEvent::keyDown ? "down " : "up ") + word(e.key));
        return true;
    case RawEvent::padDown:
        line("pad down a");
        return true;
    case RawEvent::padUp:
        line("pad up a");
        return true;
    case RawEvent::stick:
        line("stick " + number(e.position.x) + " " + number(e.position.y));
        return true;
    case RawEvent::padConnected:
        // A still stick marks the pad connected, as plugging it in does.
        line("stick 0 0");
        return true;
    case RawEvent::padDisconnected:
        return false;
    }
    return false;
}

void Recorder::command(const std::string& l) { line(l); }

void Recorder::step(double seconds)
{
    line("step " + number(seconds));
    // Flushed once a frame, so a session that dies loses little more than its unfinished frame.
    flush();
}

} // namespace hr::present
