// The clips a game makes by code, each under its resource path with the recipe that makes it.
// The game fills one at start-up and hands it to the sound service, which makes every clip on
// its mixer; the engine itself knows no clip by name.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

namespace hr::audio {

using ClipRecipe = std::function<Clip()>;

class ClipBook {
public:
    struct Entry {
        std::string path;
        ClipRecipe make;
    };

    // Adds a recipe under a path (replacing one already there, in its place).
    void addClip(std::string_view path, ClipRecipe recipe);
    bool exists(std::string_view path) const { return find(path) != nullptr; }
    // The clip under a path, made anew; nothing for a path it has no recipe for.
    std::optional<Clip> make(std::string_view path) const;
    // In the order they were added.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    const Entry* find(std::string_view path) const;
    std::vector<Entry> entries_;
};

} // namespace hr::audio
