#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/context.h"

namespace hr::log {
namespace {

void printToStdout(Level level, std::string_view line)
{
    std::printf("[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
}

// The log is the host's, like its saved progress: every engine it runs writes to one sink, and
// a capture made before an engine hears it.
struct LogState {
    Sink sink = printToStdout;
    std::vector<Capture*> captures;
};
LogState& state() { return EngineContext::current().host().get<LogState>(); }

Sink& sink() { return state().sink; }

} // namespace

const char* levelName(Level level)
{
    switch (level) {
    case Level::info: return "info";
    case Level::warning: return "warning";
    case Level::error: return "error";
    }
    return "info";
}

// Captures live in a list rather than a chain of sinks, so they may end in any order.
static std::vector<Capture*>& captures() { return state().captures; }

void write(Level level, std::string_view line)
{
    bool forward = true;
    for (Capture* c : captures()) {
        c->record(level, line);
        forward = forward && c->forwards();
    }
    if (forward && sink())
        sink()(level, line);
}

void info(std::string_view line) { write(Level::info, line); }
void warning(std::string_view line) { write(Level::warning, line); }
void error(std::string_view line) { write(Level::error, line); }

Sink setSink(Sink s)
{
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

Capture::Capture() { captures().push_back(this); }

Capture::~Capture()
{
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Capture::record(Level level, std::string_view line) { lines_.push_back({level, std::string(line)}); }

bool Capture::contains(std::string_view text) const
{
    for (const auto& l : lines_)
        if (l.text == text)
            return true;
    return false;
}

bool Capture::contains(Level level, std::string_view text) const
{
    for (const auto& l : lines_)
        if (l.level == level && l.text == text)
            return true;
    return false;
}

int Capture::count(Level level) const
{
    int n = 0;
    for (const auto& l : lines_)
        n += l.level == level;
    return n;
}

} // namespace hr::log
