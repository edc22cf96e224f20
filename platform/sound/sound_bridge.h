// What audio sources ask of the sound system. The default knows the clip names the game makes
// and plays nothing (headless runs, no audio device).
#pragma once
#include <set>
#include <string>

namespace hr {

class SoundBridge {
public:
    virtual ~SoundBridge() = default;
    // Plays a clip, reusing `channel` when given; returns the channel used (-1: none).
    virtual int play(const std::string& /*path*/, float /*volume*/, bool /*loop*/, int /*channel*/) { return -1; }
    virtual void stop(int /*channel*/) {}
    virtual bool isPlaying(int /*channel*/) const { return false; }
    virtual bool clipExists(const std::string& path) const { return known.count(path) > 0; }
    // Sound on or off as a whole (the player's setting); a real mixer mutes its output.
    virtual void setMuted(bool /*muted*/) {}
    std::set<std::string> known; // resource paths of the game's clips
};

SoundBridge& soundBridge();
void setSoundBridge(SoundBridge* bridge);
// Declares a clip path (made by code) so that content can name it.
void declareClip(const std::string& path);

} // namespace hr
