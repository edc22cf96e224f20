// What audio sources ask of the sound system. The default knows the clip names the game makes
// and plays nothing (headless runs, no audio device).
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hr {

// Sounds that share a group take turns: one starts at most every `gap` seconds, a request that
// comes too soon waits its turn (up to `backlog` seconds, else it is dropped), and the starts
// step through `pitches` in order, from the first again after a quiet spell. A hundred coins
// arriving at once thus roll out as a short run of notes instead of one loud pile.
struct SoundGroup {
    std::string name; // empty: no group
    double gap = 0;
    double backlog = 0;
    std::vector<float> pitches;
};

// A bed is a sound that goes on under everything else and across scene changes: the music
// track, and the ambience of a room.
enum class Bed { music = 0, ambience = 1 };
inline constexpr int bedCount = 2;

class SoundBridge {
public:
    virtual ~SoundBridge() = default;
    // Plays a clip, reusing `channel` when given; returns the channel used (-1: none).
    virtual int play(const std::string& /*path*/, float /*volume*/, bool /*loop*/, int /*channel*/) { return -1; }
    // The same at a pitch (playback speed) and after a delay in seconds.
    virtual int playAt(const std::string& path, float volume, bool loop, int channel, float /*pitch*/, double /*delay*/)
    {
        return play(path, volume, loop, channel);
    }
    // Through a group's turns (see SoundGroup); -1 when the group drops the request.
    int playInGroup(const SoundGroup& group, const std::string& path, float volume, float pitch, int channel);
    virtual void stop(int /*channel*/) {}
    virtual bool isPlaying(int /*channel*/) const { return false; }
    virtual bool clipExists(const std::string& path) const { return known.count(path) > 0; }
    // Sound on or off as a whole (the player's setting); a real mixer mutes its output.
    virtual void setMuted(bool /*muted*/) {}
    // Seconds of sound played so far: the clock that group turns count in.
    virtual double clock() const { return 0; }
    // Plays the endless sound under `path` as a bed: a bed already playing it goes on
    // untouched; another sound of that bed fades over to it in `fade` seconds; an empty path
    // fades the bed out. Here it is only remembered (no audio device).
    virtual void setBed(Bed bed, const std::string& path, double /*fade*/) { beds_[static_cast<int>(bed)] = path; }
    // What the bed was last asked to play.
    const std::string& bed(Bed bed) const { return beds_[static_cast<int>(bed)]; }
    // The music setting: the music bed unheard (it holds its place, so switching back goes on).
    virtual void setMusicMuted(bool /*muted*/) {}
    std::set<std::string> known; // resource paths of the game's clips

protected:
    std::string beds_[bedCount];

private:
    struct Turns {
        double next = -1e9; // earliest start of the next sound
        std::size_t step = 0;
    };
    std::map<std::string, Turns> groups_;
};

SoundBridge& soundBridge();
void setSoundBridge(SoundBridge* bridge);
// Declares a clip path (made by code) so that content can name it.
void declareClip(const std::string& path);

} // namespace hr
