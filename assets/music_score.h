// The game's music as notes: a style (tempo, key, chord progressions, the order of sections,
// which instruments play in each) and the composer that turns it into the notes of one pass
// through the song. Every pass keeps the harmony, the groove and the form, and writes its
// tunes afresh from the pass's number, so the loop comes round with new tunes every couple of
// minutes while it stays the same song. The same style and pass give the same notes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hr::assets::music {

// The instruments.
enum class Part {
    pad,    // soft sustained chords
    keys,   // an electric piano comping the chords
    mallet, // a marimba-like tune (the menus)
    lead,   // a soft square tune (the battle)
    bells,  // a quiet counter-line of broken chords
    pluck,  // a plucked arpeggio (the battle)
    bass,
    kick,
    snare,
    rim,
    hat,
    openHat,
    shaker,
};
inline constexpr int partCount = 13;

struct Note {
    double beat = 0;  // start, in beats from the start of the pass
    double beats = 0; // how long it is held
    int pitch = 60;   // MIDI note (drums: ignored)
    float velocity = 1;
    Part part = Part::keys;
};

// A chord: its root in semitones above the key's tonic, and its tones above the root.
struct Chord {
    int root = 0;
    std::vector<int> tones;
};

// What plays in a section, as a set of these.
enum Layer : unsigned {
    layerPad = 1,
    layerKeys = 2,
    layerTune = 4,     // the section's tune
    layerBass = 8,
    layerDrumsSoft = 16,
    layerDrumsFull = 32,
    layerCounter = 64, // the bells' counter-line
    layerArp = 128,    // the pluck's arpeggio
};

struct Section {
    std::string name;
    int progression = 0; // index into Style::progressions (a bar per chord, repeated as needed)
    int bars = 8;
    unsigned layers = 0;
    int theme = 0;       // which tune of the pass (sections sharing one sing it, varied), -1: none
    bool fill = false;   // the drums lead into the next section in its last bar
};

struct Style {
    std::string name;
    double bpm = 90;
    double swing = 0;       // how late an off-beat eighth comes, in beats
    int tonic = 65;         // MIDI note of the key's tonic (the key itself is major)
    std::vector<std::vector<Chord>> progressions;
    std::vector<Section> intro; // played once, before the first pass
    std::vector<Section> form;  // every pass
    Part tune = Part::mallet;
    int tuneLow = 65, tuneHigh = 84;   // the tune's range (MIDI)
    int chordLow = 53;                 // the keys' and pad's close voicings sit in [chordLow, chordLow + 12)
    int bassLow = 36;                  // the bass's roots sit in [bassLow, bassLow + 12)
    bool busyTune = false;             // eighth-note tunes rather than slow ones
    bool drivingBass = false;          // eighths with octave jumps rather than roots and fifths
    std::uint32_t seed = 1;
};

struct Score {
    double beats = 0;              // length of the pass
    std::vector<Note> notes;       // sorted by start
    std::vector<Chord> chords;     // the chord of every bar
    std::vector<int> sectionOfBar; // index into the sections played, per bar
};

const Style& menuStyle();
const Style& battleStyle();

// The notes of the intro (pass -1) or of pass `pass` (0, 1, ...) of a style.
Score compose(const Style& style, int pass);

// Pitch classes (0..11, relative to C) of a chord in a key.
std::vector<int> pitchClasses(const Style& style, const Chord& chord);

} // namespace hr::assets::music
