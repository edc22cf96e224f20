// The game's music: the notes keep to the harmony and the tune's range, every pass of a song
// brings new tunes over the same chords and groove, and the tracks as played sit under the
// effects without ever falling silent; the room's ambience is quiet but there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "assets/clips.h"
#include "assets/music_score.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_levels.h"

using namespace hr;
using namespace hr::assets::music;
namespace clips = hr::assets::clips;

namespace {

const Style* const styles[] = {&menuStyle(), &battleStyle()};

int pc(int pitch) { return ((pitch % 12) + 12) % 12; }

bool isTune(const Style& s, const Note& n) { return n.part == s.tune; }
bool isChordPart(Part p) { return p == Part::pad || p == Part::keys || p == Part::bells || p == Part::pluck; }

std::vector<int> chordAt(const Style& s, const Score& score, double beat)
{
    const auto bar = std::min<std::size_t>(static_cast<std::size_t>(std::max(0.0, beat + 0.1) / 4), score.chords.size() - 1);
    return pitchClasses(s, score.chords[bar]);
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The tune of a pass as (beat, pitch) pairs.
std::set<std::pair<long, int>> tuneOf(const Style& s, const Score& score)
{
    std::set<std::pair<long, int>> t;
    for (const Note& n : score.notes)
        if (isTune(s, n))
            t.insert({std::lround(n.beat * 4), n.pitch});
    return t;
}

} // namespace

TEST(MusicScore, EveryNoteKeepsToTheChordAndTheTuneToItsRange)
{
    for (const Style* s : styles)
        for (int pass : {-1, 0, 1, 2, 7}) {
            SCOPED_TRACE(s->name + " pass " + std::to_string(pass));
            const Score score = compose(*s, pass);
            ASSERT_FALSE(score.notes.empty());
            int tune = 0;
            for (const Note& n : score.notes) {
                const std::vector<int> chord = chordAt(*s, score, n.beat);
                SCOPED_TRACE("beat " + std::to_string(n.beat) + " pitch " + std::to_string(n.pitch));
                if (isChordPart(n.part)) {
                    EXPECT_TRUE(contains(chord, pc(n.pitch))) << "a chord instrument off the chord";
                }
                if (!isTune(*s, n))
                    continue;
                ++tune;
                EXPECT_GE(n.pitch, s->tuneLow);
                EXPECT_LE(n.pitch, s->tuneHigh);
                // On the bar's strong beats the tune sings a chord tone; nowhere does it rub a
                // half step against one.
                const double inBar = std::fmod(n.beat + 0.1, 4.0) - 0.1;
                const bool strong = std::abs(inBar) < 0.06 || std::abs(inBar - 2) < 0.06;
                if (strong) {
                    EXPECT_TRUE(contains(chord, pc(n.pitch))) << "a strong beat off the chord";
                }
                if (!contains(chord, pc(n.pitch))) {
                    for (int c : chord)
                        EXPECT_NE(std::min(pc(n.pitch - c), pc(c - n.pitch)), 1) << "rubs against the chord";
                }
            }
            if (pass >= 0) {
                EXPECT_GT(tune, 100) << "a pass with hardly a tune";
            }
        }
}

TEST(MusicScore, EachPassSingsNewTunesOverTheSameSongForMinutes)
{
    for (const Style* s : styles) {
        SCOPED_TRACE(s->name);
        const double seconds = compose(*s, 0).beats * 60 / s->bpm;
        EXPECT_GE(seconds, 100) << "a pass that comes round too soon";
        std::vector<std::set<std::pair<long, int>>> tunes;
        for (int pass = 0; pass < 4; ++pass) {
            const Score score = compose(*s, pass);
            // The same song every pass: the same chords bar by bar, the same length.
            const Score first = compose(*s, 0);
            ASSERT_EQ(score.chords.size(), first.chords.size());
            for (std::size_t b = 0; b < score.chords.size(); ++b)
                EXPECT_EQ(pitchClasses(*s, score.chords[b]), pitchClasses(*s, first.chords[b])) << "bar " << b;
            tunes.push_back(tuneOf(*s, score));
        }
        // ... and tunes of its own: most of one pass's notes are not where the others have them.
        for (std::size_t a = 0; a < tunes.size(); ++a)
            for (std::size_t b = a + 1; b < tunes.size(); ++b) {
                std::vector<std::pair<long, int>> common;
                std::set_intersection(tunes[a].begin(), tunes[a].end(), tunes[b].begin(), tunes[b].end(), std::back_inserter(common));
                EXPECT_LT(common.size(), tunes[a].size() / 2) << "passes " << a << " and " << b << " sing much the same";
            }
        // The same pass twice: the same notes (a recording replays to the same sound).
        EXPECT_EQ(tuneOf(*s, compose(*s, 3)), tunes[3]);
    }
}

TEST(MusicScore, ThereIsAlwaysSomethingPlayingAndTheBeatRestsNowAndThen)
{
    for (const Style* s : styles) {
        SCOPED_TRACE(s->name);
        const Score score = compose(*s, 0);
        const auto bars = score.chords.size();
        std::vector<int> notes(bars, 0), drums(bars, 0);
        for (const Note& n : score.notes) {
            const auto bar = std::min(bars - 1, static_cast<std::size_t>(std::max(0.0, n.beat + 0.1) / 4));
            ++notes[bar];
            drums[bar] += n.part == Part::kick || n.part == Part::snare || n.part == Part::rim;
        }
        for (std::size_t b = 0; b < bars; ++b)
            EXPECT_GE(notes[b], 4) << "bar " << b << " is all but silent";
        // A stretch without the kick and snare gives the ear a rest, and the beat comes back.
        int quiet = 0;
        for (std::size_t b = 0; b < bars; ++b)
            quiet += drums[b] < 4;
        EXPECT_GE(quiet, 4);
        EXPECT_LE(quiet, static_cast<int>(bars) / 3);
    }
}

TEST(MusicTracks, EachTrackSitsUnderTheEffectsAndNeverFallsSilent)
{
    audio::Mixer mixer;
    audio::MixerOptions o;
    o.offline = true;
    o.frequency = 22050; // a device may run at any rate; this one halves the test's work
    mixer.open(o);
    mixer.addClips(assets::gameClips());
    const int rate = mixer.rate();
    struct Case {
        std::string_view path;
        int seconds;           // the take, from the start (the intro included)
        double minRms, maxRms; // over the whole take, dBFS as heard through the game's mix
        double floor;          // no second quieter than this
    };
    const Case cases[] = {
        {clips::menuMusic, 20, -30, -20, -45},
        {clips::battleMusic, 20, -30, -20, -45},
        {clips::roomAmbience, 10, -62, -42, -70}, // quiet, but never digital silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        const std::uint64_t owner = mixer.newOwner();
        const int voice = mixer.playEndless(c.path, audio::Bus::music, 1.0f, owner, 0);
        ASSERT_GE(voice, 0);
        std::vector<float> s(static_cast<std::size_t>(c.seconds * rate));
        mixer.render(s.data(), static_cast<int>(s.size()));
        mixer.stop(voice, owner);
        std::vector<float> drain(static_cast<std::size_t>(rate / 10));
        mixer.render(drain.data(), static_cast<int>(drain.size()));
        const present::Levels all = present::levels(s, rate);
        EXPECT_GT(all.rmsDb, c.minRms);
        EXPECT_LT(all.rmsDb, c.maxRms);
        EXPECT_LT(all.peakDb, -3) << "the music alone should leave the effects their headroom";
        for (int second = 1; second < c.seconds; ++second)
            EXPECT_GT(present::levels(s.data() + second * rate, static_cast<std::size_t>(rate), rate).rmsDb, c.floor)
                << "second " << second;
    }
}
