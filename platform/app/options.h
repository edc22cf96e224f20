// Command-line options of the game's executable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hr {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string scene = "boot";
    std::string script;
    std::uint64_t seed = 1;
    std::string prefs; // empty: headless uses a fresh temporary store, the window the player's
    int width = 1280;
    int height = 720;
    double frameStep = 1.0 / 60;
    std::string log;
    bool fullscreen = false;
    std::string screenshot;
    std::string record;
    bool ads = true;
    std::string audioOut; // headless: the run's sound as a WAV file
    std::string content;  // empty: $HITROOM_CONTENT, else the folder next to the executable
};

// Parses argv; on a usage error returns nothing and sets `error` to a one-line message.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usageText();
const char* versionText();

} // namespace hr
