// The clips a game makes by code, each under its resource path with the recipe that makes it.
// The game fills one at start-up and hands it to the sound service, which makes every clip on
// its mixer; the engine itself knows no clip by name.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

namespace hr::audio {

using ClipRecipe = std::function<Clip()>;
// Makes a stream afresh, at a sample rate (each play starts one from its beginning).
using StreamRecipe = std::function<std::unique_ptr<Stream>(int rate)>;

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

    // Endless sounds (music, ambience) under paths of their own, made only when played.
    struct StreamEntry {
        std::string path;
        StreamRecipe make;
    };
    void addStream(std::string_view path, StreamRecipe recipe);
    bool streamExists(std::string_view path) const;
    // A fresh stream of the recipe under a path; none for a path it has no recipe for.
    std::unique_ptr<Stream> makeStream(std::string_view path, int rate) const;
    const std::vector<StreamEntry>& streams() const { return streams_; }

private:
    const Entry* find(std::string_view path) const;
    std::vector<Entry> entries_;
    std::vector<StreamEntry> streams_;
};

} // namespace hr::audio
