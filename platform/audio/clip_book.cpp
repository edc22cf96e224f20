/*
 * Keeps clip and stream recipes in two separate lists, each searched from the front by exact path.
 * Adding under a known path swaps the recipe where it stands, so a path occurs once per list and
 * the order of first adding holds.
 */
#include "platform/audio/clip_book.h"

#include <utility>

namespace hr::audio {

void ClipBook::addClip(std::string_view path, ClipRecipe recipe)
{
    for (Entry& e : entries_)
        if (e.path == path) {
            e.make = std::move(recipe);
            return;
        }
    entries_.push_back({std::string(path), std::move(recipe)});
}

const ClipBook::Entry* ClipBook::find(std::string_view path) const
{
    for (const Entry& e : entries_)
        if (e.path == path)
            return &e;
    return nullptr;
}

std::optional<Clip> ClipBook::make(std::string_view path) const
{
    const Entry* e = find(path);
    // A path may be listed with an empty recipe: exists() is then true, yet nothing is made,
    // because calling an empty std::function throws.
    if (!e || !e->make)
        return std::nullopt;
    return e->make();
}

void ClipBook::addStream(std::string_view path, StreamRecipe recipe)
{
    for (StreamEntry& e : streams_)
        if (e.path == path) {
            e.make = std::move(recipe);
            return;
        }
    streams_.push_back({std::string(path), std::move(recipe)});
}

bool ClipBook::streamExists(std::string_view path) const
{
    for (const StreamEntry& e : streams_)
        if (e.path == path)
            return true;
    return false;
}

std::unique_ptr<Stream> ClipBook::makeStream(std::string_view path, int rate) const
{
    for (const StreamEntry& e : streams_)
        if (e.path == path && e.make)
            return e.make(rate);
    return nullptr;
}

} // namespace hr::audio
