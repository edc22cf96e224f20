/*
 * Turns a style into the notes of one pass through a song. compose() lays out the chord of every
 * bar first, then draws the pass's motifs, then has writeSection() add each section's layers
 * through a Writer, and last sorts the notes by start. The chords must come first because the bass
 * looks one bar ahead and the tune reads the chord under each note. Random choices come from Dice
 * streams seeded from the style's seed, so adding, dropping or reordering a draw changes what that
 * stream decides afterwards. Tunes are worked out in scale degrees, chords in pitch classes, and
 * both end as MIDI notes.
 */
#include "assets/music_score.h"

#include <algorithm>
#include <cmath>

namespace hr::assets::music {
namespace {

// Chord shapes: tones above the root.
const std::vector<int> maj = {0, 4, 7};
const std::vector<int> min = {0, 3, 7};
const std::vector<int> maj7 = {0, 4, 7, 11};
const std::vector<int> min7 = {0, 3, 7, 10};
const std::vector<int> dom7 = {0, 4, 7, 10};
// The fourth stands in place of the third, so the second entry here is 5 and not 3 or 4.
const std::vector<int> sus7 = {0, 5, 7, 10};
// The ninth is written as 14 but is reduced to its pitch class later, so in a voicing it sits
// beside the other tones: F add9 in C gives the classes 5, 9, 0, 7.
const std::vector<int> add9 = {0, 4, 7, 14};

constexpr int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};

// A small fixed generator: the same seed, the same music on every machine.
class Dice {
public:
    // The shifts in next() can't leave a state of zero, so the added constant keeps seed 0 away
    // from it. The first draw is thrown away to stir the seed further.
    explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) { next(); }
    std::uint32_t next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // The result runs from 0 to n - 1. With n of zero or less it is 0 and nothing is drawn, so the
    // stream doesn't move.
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0; }
    // Only 24 bits are used because a float holds them exactly; the result can then reach 0 but
    // not 1, which makes chance(0) never true and chance(1) always true.
    float unit() { return static_cast<float>(next() & 0xffffff) / float(0x1000000); }
    float around(float centre, float spread) { return centre + (unit() * 2 - 1) * spread; }
    bool chance(float p) { return unit() < p; }

private:
    std::uint32_t s_;
};

// The two arguments are not interchangeable. Unsigned arithmetic wraps, so large seeds are fine.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) { return (a * 0x85ebca6bu) ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2)); }

// The remainder in C++ takes the sign of a, so it is shifted into 0..m - 1: mod(-1, 12) is 11. It
// needs m above zero.
int mod(int a, int m) { return ((a % m) + m) % m; }

// A scale degree (0 = the tonic, 7 = the tonic an octave up, negative below) as a MIDI note.
int degreePitch(const Style& s, int degree)
{
    // Division rounds towards zero, so negative degrees are rounded down by hand. Degree -1 gives
    // octave -1 and scale index 6, a half step below the tonic; degree -7 gives octave -1 and
    // index 0, exactly an octave below.
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return s.tonic + 12 * octave + majorScale[mod(degree, 7)];
}

// The degree whose pitch is nearest to a MIDI note (ties go down).
int nearestDegree(const Style& s, int pitch)
{
    // Searches four octaves either side of the tonic; a pitch beyond that gets the end degree. The
    // strict comparison below keeps the lower of two equals: with tonic 65, pitch 66 lies between
    // 65 and 67 and gives degree 0.
    int best = 0, bestGap = 1000;
    for (int d = -28; d <= 28; ++d) {
        const int gap = std::abs(degreePitch(s, d) - pitch);
        if (gap < bestGap) {
            best = d;
            bestGap = gap;
        }
    }
    return best;
}

// Expects pcs already reduced to 0..11, as pitchClasses() returns them.
bool inChord(const std::vector<int>& pcs, int pitch) { return std::find(pcs.begin(), pcs.end(), mod(pitch, 12)) != pcs.end(); }

// A half step from a chord tone, which would rub against it.
bool clashes(const std::vector<int>& pcs, int pitch)
{
    // A chord tone never counts as a clash, even beside another one: in a major seventh chord the
    // seventh lies a half step under the root. Over C major, F (65) is a half step above E and
    // clashes.
    for (int pc : pcs)
        if (mod(pitch - pc, 12) == 1 || mod(pc - pitch, 12) == 1)
            return !inChord(pcs, pitch);
    return false;
}

// The chord tone nearest to a degree, as a pitch (searching outwards, up first).
int snapToChord(const Style& s, const std::vector<int>& pcs, int degree)
{
    // The seven degrees from degree - 3 to degree + 3 hold each scale class once, so a chord
    // sharing any tone with the scale is answered here. Nearness is counted in degrees: over C
    // major with tonic 60, F (degree 3) goes up to G, 67, although E is closer in semitones.
    for (int k = 0; k <= 3; ++k)
        for (int d : {degree + k, degree - k}) {
            const int p = degreePitch(s, d);
            if (inChord(pcs, p))
                return p;
        }
    // A chord with a tone outside the scale (E7's G sharp): its nearest tone by semitones.
    int p = degreePitch(s, degree);
    for (int k = 1; k <= 6; ++k) {
        if (inChord(pcs, p + k))
            return p + k;
        if (inChord(pcs, p - k))
            return p - k;
    }
    return p;
}

// The chord's tones in close position inside [low, low + 12), lowest first: every chord sits
// in the same octave window, so the voices move by small steps from chord to chord.
std::vector<int> voicing(const Style& s, const Chord& c, int low)
{
    // With low = 53 in F, Fmaj7 becomes 53, 57, 60, 64 and Dm7 becomes 53, 57, 60, 62, so only the
    // top voice moves. The root is therefore often not the lowest note.
    std::vector<int> v;
    for (int pc : pitchClasses(s, c))
        v.push_back(low + mod(pc - low, 12));
    std::sort(v.begin(), v.end());
    // unique() drops only neighbouring equals, so the sort has to come first.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// In F with bassLow 36, the root of C7 falls on 36 and that of Dm7 on 38.
int bassRoot(const Style& s, const Chord& c) { return s.bassLow + mod(s.tonic + c.root - s.bassLow, 12); }

// Where a sixteenth of a bar falls, in beats, with off-beat eighths played late by the swing.
double at(const Style& s, int bar, double step)
{
    // Rounding down, not towards zero, puts a step nudged slightly below 0 at the end of the beat
    // before. Steps past 16 run on into the next bar, which note ends rely on.
    const double beat = std::floor(step / 4);
    const double p = (step - beat * 4) / 4;
    const double half = 0.5 + s.swing;
    // Each half of the beat is stretched or squeezed evenly, so sixteenths move along with the
    // eighths. With swing 0.07, steps 1, 2 and 3 fall at 0.285, 0.57 and 0.785 of the beat instead
    // of 0.25, 0.5 and 0.75.
    const double q = p < 0.5 ? p / 0.5 * half : half + (p - 0.5) / 0.5 * (1 - half);
    return bar * 4.0 + beat + q;
}

// A tune's rhythm over two bars: (sixteenth, length in sixteenths).
using Rhythm = std::vector<std::pair<int, int>>;

const std::vector<Rhythm>& slowRhythms()
{
    // Starts from 16 on belong to the second bar. Notes are in order and none begins before the
    // one ahead of it ends. makeMotif() picks by index from the pool's size, so adding or moving
    // an entry changes the tunes of existing seeds.
    static const std::vector<Rhythm> r = {
        {{0, 3}, {4, 2}, {6, 2}, {8, 6}, {16, 2}, {18, 2}, {20, 4}, {24, 6}},
        {{0, 2}, {2, 2}, {4, 4}, {10, 2}, {12, 4}, {16, 6}, {24, 2}, {26, 2}, {28, 4}},
        {{2, 2}, {4, 2}, {6, 4}, {12, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 6}},
        {{0, 6}, {6, 2}, {8, 4}, {12, 4}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 6}},
        {{0, 4}, {4, 4}, {8, 2}, {10, 6}, {18, 2}, {20, 2}, {22, 2}, {24, 8}},
    };
    return r;
}

const std::vector<Rhythm>& busyRhythms()
{
    static const std::vector<Rhythm> r = {
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 4}, {20, 4}, {24, 2}, {26, 2}, {28, 4}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 6}},
        {{0, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 4}, {14, 2}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
        {{2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}, {16, 2}, {18, 2}, {20, 4}, {24, 4}, {28, 2}, {30, 2}},
    };
    return r;
}

// The close of a phrase over two bars: it comes down onto a long chord tone.
const std::vector<Rhythm>& cadences()
{
    // The last note of each starts at 16, the downbeat of the second bar, whose chord cadence()
    // takes its goal from.
    static const std::vector<Rhythm> r = {
        {{0, 2}, {2, 2}, {4, 4}, {8, 4}, {12, 4}, {16, 12}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 8}, {16, 12}},
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 6}, {16, 10}},
    };
    return r;
}

// Holds no pitches, only rhythm and contour, so one motif can be sung from different degrees and
// over different chords. The two lists must stay the same length.
struct Motif {
    Rhythm rhythm;
    std::vector<int> steps; // degrees above the phrase's starting degree, one per note
};

// A motif walks mostly by steps, now and then by a leap, and stays within about an octave.
Motif makeMotif(const Style& s, Dice& dice)
{
    const auto& pool = s.busyTune ? busyRhythms() : slowRhythms();
    Motif m;
    m.rhythm = pool[static_cast<std::size_t>(dice.below(static_cast<int>(pool.size())))];
    int d = 0;
    for (std::size_t i = 0; i < m.rhythm.size(); ++i) {
        if (i > 0) {
            // Six of the ten entries are single steps, which is what makes leaps rare. The number
            // drawn below must match the length of this table.
            static const int moves[] = {-1, -1, 1, 1, -2, 2, -1, 1, 3, -3};
            int step = moves[dice.below(10)];
            // Turning the step round keeps d within -3..6: from 5 a leap of 3 becomes -3 and lands
            // on 2. No step is larger than 3, so the turn can't overshoot the other end.
            if (d + step > 6 || d + step < -3)
                step = -step;
            d += step;
        }
        m.steps.push_back(d);
    }
    return m;
}

// The motif's last notes sung another way (a repeat that is not a copy).
Motif vary(const Motif& m, Dice& dice)
{
    Motif v = m;
    const std::size_t n = v.steps.size();
    // A motif of three notes or fewer is changed throughout. Each shift is -2 to 2 and may be 0,
    // and the result isn't held to makeMotif()'s limits; sing() brings it back into range.
    for (std::size_t i = n > 3 ? n - 3 : 0; i < n; ++i)
        v.steps[i] += dice.below(5) - 2;
    return v;
}

// Borrows the style, score and dice, so it must not outlive them. The score's chords have to be
// filled in before it is used.
struct Writer {
    const Style& s;
    Score& score;
    Dice& dice;

    void note(Part part, int bar, double step, double lengthSteps, int pitch, float velocity)
    {
        // Start and end both go through the swing, so lengths are swung too: at swing 0.07 an
        // eighth on the beat lasts 0.57 beats and the one after it 0.43.
        const double beat = at(s, bar, step);
        const double end = at(s, bar, step + lengthSteps);
        score.notes.push_back({beat, std::max(0.05, end - beat), pitch, std::clamp(velocity, 0.05f, 1.0f), part});
    }

    // Into the tune's range by octaves.
    int fold(int p) const
    {
        // The range must span at least 11 semitones, or lifting a low note could carry it past the
        // top.
        while (p > s.tuneHigh)
            p -= 12;
        while (p < s.tuneLow)
            p += 12;
        return p;
    }

    const std::vector<int> pcs(int bar) const { return pitchClasses(s, score.chords[static_cast<std::size_t>(bar)]); }

    // Sings a motif from a starting degree over two bars, shaped to the chords under it.
    void sing(const Motif& m, int bar, int startDegree, float velocity)
    {
        // Lies below any pitch in the tune ranges, so the first note never matches it and the look
        // back at steps[i - 1] below is not reached for i = 0.
        int previous = -1;
        for (std::size_t i = 0; i < m.rhythm.size(); ++i) {
            const auto [step, len] = m.rhythm[i];
            const int b = bar + step / 16;
            // Notes past the end of the pass are dropped. The end of the section is not checked,
            // so the caller must leave two bars of room.
            if (b >= static_cast<int>(score.chords.size()))
                break;
            const double inBar = step % 16;
            const auto tones = pcs(b);
            // Moving by 7 degrees changes the octave and keeps the scale tone, so the contour is
            // only broken where the range forces it.
            int d = startDegree + m.steps[i];
            // Keep to the range by octaves.
            while (degreePitch(s, d) > s.tuneHigh)
                d -= 7;
            while (degreePitch(s, d) < s.tuneLow)
                d += 7;
            int p = degreePitch(s, d);
            // Beats one and three, and any note of a quarter or longer, must be chord tones; short
            // notes elsewhere may pass between them.
            const bool strong = static_cast<int>(inBar) % 8 == 0 || len >= 4;
            // The dice are rolled only for a weak note that is outside the chord and doesn't
            // clash. Changing the order of these tests would change the number of draws.
            if (strong || clashes(tones, p) || (!inChord(tones, p) && dice.chance(0.35f)))
                p = snapToChord(s, tones, d);
            // Where the motif moves, the tune moves too, though the chord pulled two notes together.
            if (p == previous && m.steps[i] != m.steps[i - 1]) {
                const int way = m.steps[i] > m.steps[i - 1] ? 1 : -1;
                // Walks up to four degrees the way the motif went. If two notes meet on C (72)
                // over C major and the motif rises, a strong note goes on to E (76), while a weak
                // one may take D (74). If nothing fits, the repeated note stays.
                const int from = nearestDegree(s, p);
                for (int k = 1; k <= 4; ++k) {
                    const int q = degreePitch(s, from + way * k);
                    if (strong ? inChord(tones, q) : !clashes(tones, q)) {
                        p = q;
                        break;
                    }
                }
            }
            // Snapping or the walk above may have left the range. The folded pitch is the one
            // remembered, since that is what the next note is heard against.
            p = fold(p);
            previous = p;
            const float accent = static_cast<int>(inBar) % 4 == 0 ? 1.0f : 0.85f;
            note(s.tune, b, inBar + dice.around(0, 0.03f), len * 0.92, p, dice.around(velocity * accent, 0.06f));
        }
    }

    // Two bars that come to rest on the root or the third of the last chord.
    void cadence(int bar, int fromDegree, float velocity)
    {
        const auto& pool = cadences();
        const Rhythm& r = pool[static_cast<std::size_t>(dice.below(static_cast<int>(pool.size())))];
        const int lastBar = std::min(bar + 1, static_cast<int>(score.chords.size()) - 1);
        const Chord& last = score.chords[static_cast<std::size_t>(lastBar)];
        const int rootPc = mod(s.tonic + last.root, 12);
        // Takes the second tone in the chord's list, so a chord needs at least two. For sus7 that
        // is the fourth.
        const int thirdPc = mod(rootPc + last.tones[1], 12);
        const int goalPc = dice.chance(0.6f) ? rootPc : thirdPc;
        // The goal: that pitch class nearest the tune's middle.
        const int middle = (s.tuneLow + s.tuneHigh) / 2;
        // The window runs from 6 below the middle to 5 above it. In the menu style the middle is
        // 76, so a goal of C is looked for in 70..81 and becomes 72.
        int goal = middle - 6 + mod(goalPc - (middle - 6), 12);
        const int start = degreePitch(s, fromDegree);
        const int notes = static_cast<int>(r.size());
        for (int i = 0; i < notes; ++i) {
            const auto [step, len] = r[static_cast<std::size_t>(i)];
            const int b = bar + step / 16;
            if (b >= static_cast<int>(score.chords.size()))
                break;
            int p;
            if (i == notes - 1) {
                p = goal;
            } else {
                // From where the phrase stood, by steps towards the goal.
                const float k = static_cast<float>(i) / static_cast<float>(notes - 1);
                const int towards = static_cast<int>(std::lround(start + (goal - start) * k));
                // Even notes are raised one degree, so the line weaves towards the goal instead of
                // running straight at it or standing still when start and goal are close.
                p = degreePitch(s, nearestDegree(s, towards) + (i % 2 == 0 ? 1 : 0));
                const auto tones = pcs(b);
                if (step % 8 == 0 || clashes(tones, p))
                    p = snapToChord(s, tones, nearestDegree(s, p));
            }
            p = fold(p);
            note(s.tune, b, step % 16, len * 0.95, p, dice.around(velocity * (i == notes - 1 ? 0.9f : 0.85f), 0.05f));
        }
    }
};

// Plays one section's layers into the score.
void writeSection(const Style& s, const Section& sec, int firstBar, const std::vector<Motif>& themes, int variant, Score& score,
                  Dice& dice)
{
    Writer w{s, score, dice};
    const int bars = sec.bars;
    for (int i = 0; i < bars; ++i) {
        const int bar = firstBar + i;
        const Chord& c = score.chords[static_cast<std::size_t>(bar)];
        const std::vector<int> chord = voicing(s, c, s.chordLow);
        const bool lastBar = i == bars - 1;
        const bool fill = sec.fill && lastBar;
        // The hold runs half a sixteenth into the next bar, so one chord overlaps the next without
        // a gap.
        if (sec.layers & layerPad)
            for (int p : chord)
                w.note(Part::pad, bar, 0, 16.5, p, 0.55f);
        if (sec.layers & layerKeys) {
            // Full sections push the chord on and off the beat; thin ones hold it.
            static const std::pair<int, int> comp[] = {{0, 6}, {6, 3}, {10, 6}};
            // Every stab falls on an off-beat eighth, leaving the beats to the bass and drums; the
            // chord is played an octave up to stay clear of them.
            static const std::pair<int, int> stabs[] = {{2, 1}, {6, 1}, {10, 1}, {14, 1}};
            if (s.drivingBass) {
                for (const auto& [step, len] : stabs)
                    for (int p : chord)
                        w.note(Part::keys, bar, step, len, p + 12, dice.around(0.42f, 0.04f));
            } else if (sec.layers & (layerDrumsSoft | layerDrumsFull)) {
                for (const auto& [step, len] : comp)
                    for (int p : chord)
                        w.note(Part::keys, bar, step, len, p, dice.around(step == 0 ? 0.62f : 0.48f, 0.05f));
            } else {
                for (int p : chord)
                    w.note(Part::keys, bar, 0, 15, p, 0.55f);
            }
        }
        if (sec.layers & layerBass) {
            const int root = bassRoot(s, c);
            // The last bar of the pass has no successor, so it takes itself as the next chord.
            const Chord& next = score.chords[static_cast<std::size_t>(std::min<int>(bar + 1, int(score.chords.size()) - 1))];
            const int nextRoot = bassRoot(s, next);
            if (s.drivingBass) {
                for (int step = 0; step < 16; step += 2) {
                    const bool up = step == 6 || step == 14;
                    // The octave jumps come on the last eighth of each half bar. In a section's
                    // last bar, beat four moves to the fifth to lead onwards.
                    const int p = lastBar && step == 12 ? root + 7 : root + (up ? 12 : 0);
                    w.note(Part::bass, bar, step, 1.6, p, step % 4 == 0 ? 0.85f : 0.62f);
                }
            } else {
                // A fifth that would rise more than 14 above bassLow is taken below the root
                // instead. With bassLow 36, root 43 goes up to 50, but root 45 goes down to 40.
                const int fifth = root + 7 > s.bassLow + 14 ? root - 5 : root + 7;
                // Comes at the next root from the side of the present one: a half step under it
                // when rising, a whole step over it otherwise. From 38 to 43 it is 42; from 41 to
                // 38 it is 40.
                const int approach = nextRoot + (nextRoot > root ? -1 : 2);
                w.note(Part::bass, bar, 0, 5.5, root, 0.85f);
                w.note(Part::bass, bar, 6, 1.5, root, 0.5f);
                w.note(Part::bass, bar, 8, 3.5, fifth, 0.7f);
                if (dice.chance(0.7f))
                    w.note(Part::bass, bar, 14, 1.8, dice.chance(0.5f) ? approach : root, 0.55f);
                else
                    w.note(Part::bass, bar, 12, 3.5, root, 0.55f);
            }
        }
        if (sec.layers & layerCounter) {
            // Broken chords an octave over the keys, a quiet answer between the tune's notes.
            static const int steps[] = {0, 3, 6, 10};
            // A triad has three tones, so the fourth bell wraps to the lowest one an octave up: C
            // major in the battle style gives 67, 72, 76, 79. A seventh chord ends on its top tone
            // raised an octave.
            const std::vector<int> high = voicing(s, c, s.chordLow + 12);
            for (int k = 0; k < 4; ++k)
                w.note(Part::bells, bar, steps[k], 3, high[static_cast<std::size_t>(k) % high.size()] + (k == 3 ? 12 : 0),
                       dice.around(0.4f, 0.05f));
        }
        if (sec.layers & layerArp) {
            static const int order[16] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 3, 2, 1};
            std::vector<int> tones = voicing(s, c, s.chordLow);
            // The pattern asks for indices 0 to 3, so a triad gets its lowest tone again an octave
            // up.
            if (tones.size() < 4)
                tones.push_back(tones.front() + 12);
            for (int step = 0; step < 16; ++step)
                w.note(Part::pluck, bar, step, 0.9, tones[static_cast<std::size_t>(order[step]) % tones.size()],
                       step % 4 == 0 ? 0.7f : step % 2 == 0 ? 0.5f : 0.38f);
        }
        const bool soft = sec.layers & layerDrumsSoft, full = sec.layers & layerDrumsFull;
        if (soft || full) {
            // Drums ignore pitch, so 60 is only a filler.
            auto hit = [&](Part p, double step, float v) { w.note(p, bar, step, 1, 60, dice.around(v, 0.04f)); };
            if (s.drivingBass) {
                // The battle's beat.
                if (fill) {
                    hit(Part::kick, 0, 0.9f);
                    hit(Part::kick, 8, 0.8f);
                    // The roll climbs from 0.35 on step 8 to 0.84 on step 15, before the dice vary
                    // it.
                    for (int step = 8; step < 16; ++step)
                        hit(Part::snare, step, 0.35f + 0.07f * float(step - 8));
                } else {
                    // The two patterns alternate by bar. The count starts anew with each section,
                    // so a section always opens on the first.
                    static const int kicksA[] = {0, 6, 8, 11};
                    static const int kicksB[] = {0, 8, 10};
                    if (full)
                        for (int k : (i % 2 == 0 ? std::vector<int>(kicksA, kicksA + 4) : std::vector<int>(kicksB, kicksB + 3)))
                            hit(Part::kick, k, k == 0 ? 0.95f : 0.75f);
                    else
                        for (int k : {0, 8})
                            hit(Part::kick, k, 0.8f);
                    if (full) {
                        hit(Part::snare, 4, 0.8f);
                        hit(Part::snare, 12, 0.85f);
                        if (i % 4 == 3)
                            hit(Part::snare, 15, 0.3f);
                    }
                    for (int step = 0; step < 16; step += 2)
                        hit(Part::hat, step, step % 4 == 0 ? 0.5f : 0.32f);
                    if (full && i % 2 == 1)
                        hit(Part::openHat, 14, 0.35f);
                }
            } else {
                // The menus' laid-back beat.
                hit(Part::kick, 0, 0.8f);
                // The fill takes the place of the backbeat and the second kick; the hats below
                // carry on through it.
                if (fill) {
                    hit(Part::rim, 12, 0.45f);
                    hit(Part::rim, 14, 0.5f);
                    hit(Part::rim, 15, 0.55f);
                } else {
                    hit(Part::kick, 10, 0.55f);
                    if (full && i % 4 == 3)
                        hit(Part::kick, 15, 0.4f);
                    hit(Part::rim, 4, full ? 0.6f : 0.45f);
                    hit(Part::rim, 12, full ? 0.62f : 0.45f);
                }
                // Full drums have hats on eighths and soft ones on quarters, so the quieter level
                // is heard only in full sections. The shaker then fills the odd sixteenths between
                // the hats.
                for (int step = 0; step < 16; step += full ? 2 : 4)
                    hit(Part::hat, step, step % 4 == 0 ? 0.38f : 0.24f);
                if (full)
                    for (int step = 1; step < 16; step += 2)
                        hit(Part::shaker, step, 0.18f);
            }
        }
    }
    // The tune: a motif, its repeat varied, the motif again higher up, and a close.
    if ((sec.layers & layerTune) && sec.theme >= 0 && sec.theme < static_cast<int>(themes.size())) {
        const Motif& m = themes[static_cast<std::size_t>(sec.theme)];
        // A stream of its own keeps variations from disturbing the accompaniment's draws. Its seed
        // has no pass number in it: the same shifts come back each pass, applied to new motifs.
        Dice vd(mix(s.seed, static_cast<std::uint32_t>(sec.theme * 31 + variant * 7 + 5)));
        // Two degrees under the middle, because motifs reach further up (6) than down (3). In the
        // menu style the middle, 76, is degree 6, so home is 4.
        const int home = nearestDegree(s, (s.tuneLow + s.tuneHigh) / 2) - 2;
        const float v = 0.8f;
        // The long form fills exactly eight bars and the short one four. A section with a tune
        // needs at least four bars, or the close spills into the next section; bars beyond eight
        // get no tune.
        if (bars >= 8) {
            w.sing(m, firstBar, home, v);
            w.sing(variant == 0 ? vary(m, vd) : vary(vary(m, vd), vd), firstBar + 2, home, v * 0.95f);
            // The third use of a theme sits one degree under home instead of two above, so it
            // doesn't climb as the earlier ones did.
            w.sing(variant % 2 == 0 ? m : vary(m, vd), firstBar + 4, home + (variant == 2 ? -1 : 2), v);
            w.cadence(firstBar + 6, home + m.steps.back(), v);
        } else {
            w.sing(m, firstBar, home, v);
            w.cadence(firstBar + 2, home + m.steps.back(), v);
        }
    }
}

} // namespace

// Keeps the order of the chord's tones and any duplicates; voicing() does the sorting and thinning
// out.
std::vector<int> pitchClasses(const Style& style, const Chord& chord)
{
    std::vector<int> pcs;
    for (int t : chord.tones)
        pcs.push_back(mod(style.tonic + chord.root + t, 12));
    return pcs;
}

// Built on the first call and kept until the program ends, so the reference may be held. It copies
// the chord shapes above, which are set up at program start, so it must not be called while
// another source file's globals are being initialised.
const Style& menuStyle()
{
    // F major, laid back: I-vi-ii-V and its neighbours, with sevenths.
    static const Style s = [] {
        Style m;
        m.name = "menu";
        m.bpm = 84;
        m.swing = 0.07;
        m.tonic = 65; // F
        const Chord F{0, maj7}, Dm{9, min7}, Gm{2, min7}, Csus{7, sus7}, C7{7, dom7}, Am{4, min7}, Bb{5, maj7};
        m.progressions = {
            {F, Dm, Gm, Csus, F, Am, Bb, C7},  // 0: A
            {Bb, Am, Gm, F, Bb, Csus, Am, Dm}, // 1: B
            {Dm, Bb, Gm, Csus},                // 2: the break
            {F, Dm, Bb, Csus},                 // 3: intro and turnaround
        };
        const unsigned all = layerPad | layerKeys | layerTune | layerBass;
        m.intro = {{"intro", 3, 4, layerPad | layerKeys, -1, false}};
        // The form adds up to 48 bars, or 192 beats, about 137 seconds at this tempo. Each
        // section's progression number must be a valid index into the list above.
        m.form = {
            {"A", 0, 8, all | layerDrumsSoft, 0, false},
            {"A'", 0, 8, all | layerDrumsFull, 0, false},
            {"B", 1, 8, all | layerDrumsFull | layerCounter, 1, false},
            {"break", 2, 4, layerPad | layerKeys | layerCounter, -1, false},
            {"A''", 0, 8, all | layerDrumsFull, 0, false},
            {"B'", 1, 8, all | layerDrumsFull | layerCounter, 1, false},
            {"turn", 3, 4, layerPad | layerKeys | layerBass | layerDrumsSoft, -1, true},
        };
        m.tune = Part::mallet;
        m.tuneLow = 64;
        m.tuneHigh = 88;
        m.chordLow = 53;
        m.bassLow = 36;
        m.seed = 7;
        return m;
    }();
    return s;
}

const Style& battleStyle()
{
    // C major leaning on A minor, bright and driving but round.
    static const Style s = [] {
        Style b;
        b.name = "battle";
        b.bpm = 112;
        b.tonic = 60; // C
        // E7 brings in G sharp, which is outside the C major scale, as the pull back to A minor.
        const Chord Am{9, min}, F{5, add9}, C{0, maj}, G{7, maj}, Em{4, min}, E7{4, dom7}, Dm{2, min7}, Gsus{7, sus7};
        b.progressions = {
            {Am, F, C, G, Am, F, C, G},    // 0: A
            {F, G, Em, Am, F, G, C, E7},   // 1: B
            {Dm, Am, F, G, Dm, Am, F, E7}, // 2: the breakdown
            {F, C, G, Am, F, C, Gsus, G},  // 3: D
            {Am, F, C, G},                 // 4: intro and turnaround
        };
        const unsigned band = layerPad | layerBass | layerArp | layerDrumsFull;
        b.intro = {{"intro", 4, 4, layerPad | layerArp | layerDrumsSoft, -1, true}};
        // Themes run from 0 to 3, matching the four motifs compose() draws; a higher number would
        // leave the section without a tune. The 60 bars last about 129 seconds.
        b.form = {
            {"A", 0, 8, band | layerTune, 0, false},
            {"A'", 0, 8, band | layerTune | layerKeys, 0, false},
            {"B", 1, 8, band | layerTune | layerKeys, 1, true},
            {"breakdown", 2, 8, layerPad | layerTune | layerCounter | layerDrumsSoft, 2, false},
            {"D", 3, 8, band | layerTune | layerCounter, 3, false},
            {"A''", 0, 8, band | layerTune | layerKeys, 0, false},
            {"B'", 1, 8, band | layerTune | layerKeys | layerCounter, 1, false},
            {"turn", 4, 4, layerPad | layerArp | layerBass | layerDrumsSoft, -1, true},
        };
        b.tune = Part::lead;
        b.tuneLow = 64;
        b.tuneHigh = 86;
        b.chordLow = 55;
        // This is an A, so the root of A minor gets the lowest note the bass's roots can have.
        b.bassLow = 33;
        b.busyTune = true;
        b.drivingBass = true;
        b.seed = 23;
        return b;
    }();
    return s;
}

Score compose(const Style& s, int pass)
{
    Score score;
    const std::vector<Section>& sections = pass < 0 ? s.intro : s.form;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const Section& sec = sections[k];
        const auto& prog = s.progressions[static_cast<std::size_t>(sec.progression)];
        // A progression shorter than its section starts over, and a longer one is cut off. It must
        // not be empty.
        for (int i = 0; i < sec.bars; ++i) {
            score.chords.push_back(prog[static_cast<std::size_t>(i) % prog.size()]);
            score.sectionOfBar.push_back(static_cast<int>(k));
        }
    }
    // The pass's tunes, one per theme.
    Dice themeDice(mix(s.seed, static_cast<std::uint32_t>(pass + 1000)));
    std::vector<Motif> themes;
    // All four are drawn even if the form uses fewer, so a theme's motif doesn't depend on which
    // sections are present.
    for (int t = 0; t < 4; ++t)
        themes.push_back(makeMotif(s, themeDice));
    // Separate from the motifs' stream, so a change in how the accompaniment draws leaves the
    // motifs alone.
    Dice dice(mix(s.seed * 3u + 1u, static_cast<std::uint32_t>(pass + 2000)));
    int bar = 0;
    int seen[8] = {0};
    for (const Section& sec : sections) {
        // Counts earlier uses of the theme in this pass: in the menu form the sections A, A' and
        // A'' get 0, 1 and 2.
        const int variant = sec.theme >= 0 && sec.theme < 8 ? seen[sec.theme]++ : 0;
        writeSection(s, sec, bar, themes, variant, score, dice);
        bar += sec.bars;
    }
    score.beats = bar * 4.0;
    // Sections are written layer by layer, so the notes are out of order until now. The stable
    // sort keeps notes that start together in the order they were written.
    std::stable_sort(score.notes.begin(), score.notes.end(), [](const Note& a, const Note& b) { return a.beat < b.beat; });
    return score;
}

} // namespace hr::assets::music
