/*
 * Builds a sound from code when asked for it by file name. synthesise looks the name up in a table
 * and runs the maker found there; the maker fills a Track of its own with notes and shaped noise
 * and passes it to finish, which sets the level and returns the samples. Effects place their notes
 * in seconds, while the tunes are written in beats and turned into seconds with 60 / bpm. The
 * makers share no changing state, and their noise seeds are constants.
 */
#include "Sounds.h"

#include "ContentTable.h"
#include "Synth.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace brinzel::content
{

using namespace synth;

namespace
{

constexpr int rate = soundRate;

// Covers the settings every voice here needs. Vibrato, its rate and detune keep the defaults of
// Voice, so a maker that wants them sets them on the result before its first note.
Voice voice(Wave w, double a, double d, double s, double r, double bright = 1)
{
    Voice v;
    v.wave = w;
    v.attack = a;
    v.decay = d;
    v.sustain = s;
    v.release = r;
    v.brightness = bright;
    return v;
}

// Has to come last in a maker, after every note, mixIn and echo, because the level is set on the
// whole mix. Volumes inside a maker are therefore a balance between its parts, and peak decides
// how loud the sound is next to the others. The samples are returned by value, as the Track dies
// with the maker.
Buffer finish(Track& t, double peak = 0.85)
{
    t.normalise(peak);
    return t.samples();
}

// ---- effects ------------------------------------------------------------

Buffer pickup()
{
    // The last notes start at 0.18 s and run up to 0.3 s, which leaves 0.22 s of the track for
    // their tails. Longer notes need a longer track.
    Track t(0.7, rate, false);
    Voice bell = voice(Wave::Sine, 0.002, 0.25, 0.0, 0.2);
    Voice sparkle = voice(Wave::Triangle, 0.002, 0.15, 0.0, 0.1, 0.8);
    // MIDI note numbers of a rising C major chord: E, G, C, E. The sparkle doubles each one an
    // octave (12 semitones) higher and more quietly.
    const double notes[] = {76, 79, 84, 88};
    for (int i = 0; i < 4; ++i) {
        t.note(bell, i * 0.06, 0.3, midi(notes[i]), 0.5);
        t.note(sparkle, i * 0.06, 0.2, midi(notes[i] + 12), 0.2);
    }
    return finish(t, 0.8);
}

Buffer bubbleCreated()
{
    Track t(0.3, rate, false);
    Voice v = voice(Wave::Sine, 0.003, 0.12, 0.0, 0.05);
    t.note(v, 0, 0.15, 320, 0.8, 1100);
    // Starts while the first note still sounds, so the two blips overlap for 0.1 s.
    t.note(v, 0.05, 0.1, 500, 0.4, 1500);
    return finish(t, 0.7);
}

Buffer depthCharge()
{
    Track t(1.6, rate, false);
    // The last argument is the noise seed. The filter and the envelope change the buffer itself,
    // so both must run before mixIn adds it to the track.
    Buffer n = noise(1.5, rate, 7);
    lowPass(n, rate, 2500, 80);
    fadeEnvelope(n, rate, 0.004, 2.2);
    t.mixIn(n, 0, 1.0);
    Voice boom = voice(Wave::Sine, 0.002, 0.9, 0.0, 0.4);
    t.note(boom, 0, 1.0, 90, 1.2, 38);
    return finish(t, 0.95);
}

Buffer eelContracting()
{
    Track t(0.5, rate, false);
    Voice v = voice(Wave::Saw, 0.01, 0.3, 0.2, 0.1, 0.25);
    v.vibrato = 1.5;
    v.vibratoRate = 18;
    t.note(v, 0, 0.35, 260, 0.6, 120);
    Buffer n = noise(0.4, rate, 3);
    lowPass(n, rate, 900, 300);
    fadeEnvelope(n, rate, 0.05, 1.5);
    t.mixIn(n, 0, 0.3);
    return finish(t, 0.7);
}

Buffer eelDead()
{
    Track t(1.0, rate, false);
    Voice v = voice(Wave::Triangle, 0.01, 0.5, 0.3, 0.2, 0.6);
    v.vibrato = 2;
    v.vibratoRate = 9;
    t.note(v, 0, 0.7, 520, 0.6, 110);
    Voice chime = voice(Wave::Sine, 0.002, 0.3, 0, 0.2);
    t.note(chime, 0.0, 0.3, midi(84), 0.3);
    t.note(chime, 0.1, 0.3, midi(79), 0.3);
    return finish(t, 0.8);
}

Buffer heavyShot()
{
    Track t(0.7, rate, false);
    Voice thump = voice(Wave::Sine, 0.002, 0.3, 0, 0.2);
    t.note(thump, 0, 0.3, 160, 1.0, 45);
    Buffer n = noise(0.6, rate, 11);
    lowPass(n, rate, 3000, 300);
    fadeEnvelope(n, rate, 0.02, 1.8);
    t.mixIn(n, 0, 0.6);
    return finish(t, 0.9);
}

Buffer hitBubble()
{
    Track t(0.2, rate, false);
    Voice pop = voice(Wave::Sine, 0.001, 0.06, 0, 0.03);
    t.note(pop, 0, 0.06, 900, 0.8, 1800);
    Buffer n = noise(0.05, rate, 5);
    lowPass(n, rate, 6000, 2000);
    fadeEnvelope(n, rate, 0.001, 3);
    t.mixIn(n, 0, 0.5);
    return finish(t, 0.7);
}

// One recipe for several hits: every tone follows pitch, so 180 gives a body note with 180 and 90
// as its two frequencies and a click at 540. The seed changes the noise part, so variants differ
// in more than their pitch.
Buffer hitEel(double pitch, std::uint32_t seed)
{
    Track t(0.3, rate, false);
    Voice v = voice(Wave::Sine, 0.001, 0.12, 0, 0.06);
    t.note(v, 0, 0.12, pitch, 1.0, pitch * 0.5);
    Voice click = voice(Wave::Square, 0.001, 0.03, 0, 0.02, 0.5);
    t.note(click, 0, 0.03, pitch * 3, 0.25);
    Buffer n = noise(0.08, rate, seed);
    lowPass(n, rate, 4000, 800);
    fadeEnvelope(n, rate, 0.001, 2);
    t.mixIn(n, 0, 0.35);
    return finish(t, 0.75);
}

Buffer sharkAttack()
{
    Track t(0.8, rate, false);
    Voice growl = voice(Wave::Saw, 0.02, 0.3, 0.5, 0.15, 0.35);
    growl.vibrato = 0.8;
    growl.vibratoRate = 22;
    growl.detune = 0.3;
    t.note(growl, 0, 0.45, 110, 0.6, 80);
    Voice chomp = voice(Wave::Noise, 0.001, 0.05, 0, 0.03, 0.6);
    // Two bites 0.12 s apart. The growl lasts 0.45 s, so the first falls inside it and the second
    // lands just after.
    t.note(chomp, 0.35, 0.05, 100, 0.8);
    t.note(chomp, 0.47, 0.05, 100, 0.8);
    return finish(t, 0.85);
}

Buffer subDestroyed()
{
    Track t(1.8, rate, false);
    Buffer n = noise(1.7, rate, 13);
    lowPass(n, rate, 5000, 120);
    fadeEnvelope(n, rate, 0.003, 1.6);
    t.mixIn(n, 0, 1.0);
    Voice fall = voice(Wave::Square, 0.01, 0.6, 0.4, 0.3, 0.4);
    t.note(fall, 0.05, 1.0, 440, 0.35, 70);
    Voice boom = voice(Wave::Sine, 0.002, 0.7, 0, 0.3);
    t.note(boom, 0, 0.8, 70, 1.0, 35);
    return finish(t, 0.95);
}

Buffer timeWarning()
{
    Track t(0.7, rate, false);
    Voice beep = voice(Wave::Square, 0.003, 0.05, 0.8, 0.03, 0.7);
    // Two equal beeps with 0.13 s between the end of one and the start of the next.
    t.note(beep, 0.0, 0.12, midi(93), 0.5);
    t.note(beep, 0.25, 0.12, midi(93), 0.5);
    return finish(t, 0.7);
}

Buffer torpedoShot()
{
    Track t(0.45, rate, false);
    Buffer n = noise(0.4, rate, 17);
    lowPass(n, rate, 600, 4000);
    fadeEnvelope(n, rate, 0.01, 2);
    t.mixIn(n, 0, 0.6);
    Voice v = voice(Wave::Sine, 0.002, 0.15, 0, 0.05);
    t.note(v, 0, 0.15, 220, 0.7, 520);
    Voice b = voice(Wave::Sine, 0.002, 0.06, 0, 0.03);
    t.note(b, 0.12, 0.06, 700, 0.25, 1400);
    t.note(b, 0.2, 0.05, 900, 0.2, 1700);
    return finish(t, 0.75);
}

Buffer vortex()
{
    Track t(1.8, rate, false);
    Buffer n = noise(1.8, rate, 19);
    // a sweeping band: low-pass whose cutoff wobbles
    double y = 0;
    // One-pole low-pass worked out by hand, since its cutoff changes with every sample. y carries
    // the filter state from one sample to the next and stays a double, so rounding to float does
    // not feed back.
    for (size_t i = 0; i < n.size(); ++i) {
        double time = static_cast<double>(i) / rate;
        // Swings between 50 and 950 Hz three times a second. The depth has to stay below the
        // centre of 500: a negative cutoff would make a greater than 1 and the filter would grow
        // without bound.
        double fc = 500 + 450 * std::sin(6.283185 * 3.0 * time);
        double a = std::exp(-6.283185 * fc / rate);
        y = (1 - a) * n[i] + a * y;
        n[i] = static_cast<float>(y);
    }
    fadeEnvelope(n, rate, 0.3, 1.2);
    t.mixIn(n, 0, 1.0);
    Voice whirl = voice(Wave::Triangle, 0.3, 0.5, 0.5, 0.4, 0.5);
    whirl.vibrato = 3;
    whirl.vibratoRate = 3;
    t.note(whirl, 0, 1.3, 300, 0.3, 150);
    return finish(t, 0.8);
}

// ---- music ---------------------------------------------------------------

struct Song {
    double bpm;
    // Length of the written music. The makers turn it into seconds for the Track and, unless the
    // tune loops, add some more for the tails.
    double beats;
    bool loop;
};

// A bar-based arrangement: chord roots, a bass pattern, pads and a melody
// written as (beat, length, note) triples.
struct Line {
    // Beats count from 0 at the start of the song, so bar k begins at beat 4 * k. The note is a
    // MIDI number.
    double beat, length, note;
};

Voice pad()
{
    Voice v = voice(Wave::Saw, 0.4, 0.5, 0.6, 0.8, 0.22);
    v.detune = 0.12;
    return v;
}
Voice bass()
{
    return voice(Wave::Triangle, 0.005, 0.15, 0.6, 0.08, 0.5);
}
Voice lead()
{
    Voice v = voice(Wave::Square, 0.01, 0.12, 0.55, 0.18, 0.35);
    v.vibrato = 0.12;
    v.vibratoRate = 5.5;
    return v;
}
Voice bell()
{
    return voice(Wave::Sine, 0.002, 0.4, 0.15, 0.4);
}

void play(Track& t, const Song& s, const Voice& v, const std::vector<Line>& lines, double volume,
          double transpose = 0)
{
    double beat = 60.0 / s.bpm;
    for (const Line& l : lines)
        t.note(v, l.beat * beat, l.length * beat, midi(l.note + transpose), volume);
}

// Chords as root notes, one per bar of four beats; minor/major by the table.
void chords(Track& t, const Song& s, const std::vector<int>& roots, const std::vector<bool>& minor,
            double padVolume, double bassVolume, bool walking)
{
    double beat = 60.0 / s.bpm;
    Voice p = pad(), b = bass();
    // The loop runs over roots and reads minor at the same index without a check, so minor needs
    // at least as many entries.
    for (size_t bar = 0; bar < roots.size(); ++bar) {
        int r = roots[bar];
        // Semitones from the root: 3 makes the chord minor, 4 major.
        int third = minor[bar] ? 3 : 4;
        double start = static_cast<double>(bar) * 4 * beat;
        // Root, third and fifth, an octave up (19 is 12 + 7). With the 48 added below, a minor
        // chord on 9 gives notes 69, 72 and 76, which is A, C, E.
        for (int n : {r + 12, r + 12 + third, r + 19})
            t.note(p, start, 3.8 * beat, midi(n + 48), padVolume);
        // Semitones above the root for the four beats of a walking bass: root, octave, fifth,
        // octave. For root 9 that is 45, 57, 52, 57. Without walking, the root is repeated.
        const int pattern[] = {0, 12, 7, 12};
        for (int k = 0; k < 4; ++k) {
            int n = walking ? r + pattern[k] : r;
            t.note(b, start + k * beat, 0.8 * beat, midi(n + 36), bassVolume);
        }
    }
}

void percussion(Track& t, const Song& s, int bars)
{
    double beat = 60.0 / s.bpm;
    Voice hat = voice(Wave::Noise, 0.001, 0.03, 0, 0.02, 0.9);
    Voice kick = voice(Wave::Sine, 0.001, 0.15, 0, 0.05);
    for (int bar = 0; bar < bars; ++bar)
        for (int k = 0; k < 8; ++k) {
            // Eight steps of half a beat to the bar. The hat plays on all of them, louder on the
            // beat; the kick falls on steps 0 and 4, the first and third beats. Note lengths here
            // are in seconds, so they do not change with the tempo.
            double at = (bar * 4 + k * 0.5) * beat;
            t.note(hat, at, 0.03, 100, k % 2 ? 0.05 : 0.08);
            if (k % 4 == 0) t.note(kick, at, 0.15, 120, 0.5, 45);
        }
}

Buffer introTune()
{
    Song s{104, 64, false};
    // 64 beats at 104 bpm are about 36.9 s; the extra 2.5 s leave room for the last notes and the
    // echo to die away.
    Track t(s.beats * 60 / s.bpm + 2.5, rate, false);
    // Semitones above C, one per bar: 16 bars of 4 beats fill the 64 beats of the song. Keep this
    // list, the minor flags and the beats in step.
    std::vector<int> roots{0, 9, 5, 7, 0, 9, 5, 7, 2, 7, 0, 5, 7, 7, 0, 0};
    std::vector<bool> minor{false, true,  false, false, false, true,  false, false,
                            true,  false, false, false, false, false, false, false};
    chords(t, s, roots, minor, 0.06, 0.22, true);
    std::vector<Line> melody{
        {0, 1, 72},      {1, 0.5, 74},    {1.5, 0.5, 76},  {2, 2, 79},   {4, 1, 81},
        {5, 1, 79},      {6, 1, 76},      {7, 1, 72},      {8, 1.5, 77}, {9.5, 0.5, 76},
        {10, 1, 74},     {11, 1, 72},     {12, 3, 74},     {15, 1, 71},  {16, 1, 72},
        {17, 0.5, 74},   {17.5, 0.5, 76}, {18, 2, 79},     {20, 1, 81},  {21, 1, 84},
        {22, 2, 81},     {24, 1, 77},     {25, 1, 81},     {26, 1, 79},  {27, 1, 77},
        {28, 4, 79},     {32, 1.5, 77},   {33.5, 0.5, 76}, {34, 2, 74},  {36, 1.5, 79},
        {37.5, 0.5, 77}, {38, 2, 76},     {40, 1, 76},     {41, 1, 77},  {42, 1, 79},
        {43, 1, 84},     {44, 1, 81},     {45, 1, 79},     {46, 2, 77},  {48, 1, 79},
        {49, 1, 77},     {50, 1, 76},     {51, 1, 74},     {52, 2, 74},  {54, 2, 79},
        {56, 6, 72},
    };
    play(t, s, lead(), melody, 0.22);
    play(t, s, bell(), melody, 0.08, 12);
    // Stops after 14 bars, at beat 56, where the long last melody note begins.
    percussion(t, s, 14);
    // Works on the track's own samples, so it must come after the notes and before finish. The
    // delay is three quarters of a beat, about 0.43 s.
    echo(t.samples(), rate, 60.0 / s.bpm * 0.75, 0.25, false);
    return finish(t, 0.8);
}

Buffer ingameLoop()
{
    // 16 bars at 120 bpm: 32 s, and every note tail wraps to the start.
    Song s{120, 64, true};
    // No extra seconds here, unlike the other tunes: the buffer must be exactly as long as the
    // music or the repeat would drift off the beat.
    Track t(s.beats * 60 / s.bpm, rate, true);
    std::vector<int> roots{9, 9, 5, 7, 9, 9, 5, 4, 2, 2, 9, 9, 5, 7, 4, 4};
    std::vector<bool> minor{true, true, false, false, true,  true,  false, false,
                            true, true, true,  true,  false, false, false, false};
    chords(t, s, roots, minor, 0.045, 0.25, true);
    std::vector<Line> arp;
    for (int bar = 0; bar < 16; ++bar) {
        int r = roots[static_cast<size_t>(bar)] + 60;
        int third = minor[static_cast<size_t>(bar)] ? 3 : 4;
        // Broken chord in half-beat steps, up and back down. For A minor (r = 69, third = 3) it
        // plays 69, 76, 81, 84, 81, 76, 72, 76.
        const int steps[] = {0, 7, 12, third + 12, 12, 7, third, 7};
        for (int k = 0; k < 8; ++k)
            arp.push_back({bar * 4 + k * 0.5, 0.4, static_cast<double>(r + steps[k])});
    }
    play(t, s, bell(), arp, 0.07);
    // Enters at beat 32, so the first half of the loop has no lead. The last note, 68, is the
    // major third of the closing chord on 4 (E), which pulls back to the A minor of the first bar.
    std::vector<Line> melody{
        {32, 1, 76}, {33, 1, 74}, {34, 2, 72}, {36, 1.5, 74}, {37.5, 0.5, 72}, {38, 2, 69},
        {40, 1, 74}, {41, 1, 76}, {42, 1, 77}, {43, 1, 74},   {44, 4, 76},     {48, 1, 81},
        {49, 1, 79}, {50, 2, 76}, {52, 1, 77}, {53, 1, 76},   {54, 2, 74},     {56, 1, 72},
        {57, 1, 71}, {58, 2, 69}, {60, 4, 68},
    };
    play(t, s, lead(), melody, 0.16);
    percussion(t, s, 16);
    // 0.375 s is three quarters of a beat at 120 bpm; it is written out, so change it together
    // with the tempo.
    echo(t.samples(), rate, 0.375, 0.22, true);
    return finish(t, 0.75);
}

Buffer levelComplete()
{
    Song s{132, 12, false};
    Track t(s.beats * 60 / s.bpm + 1.5, rate, false);
    std::vector<Line> fanfare{
        {0, 0.5, 72},   {0.5, 0.5, 76}, {1, 0.5, 79},   {1.5, 1.5, 84},
        {3.5, 0.5, 81}, {4, 0.5, 84},   {4.5, 3.5, 88},
    };
    play(t, s, lead(), fanfare, 0.25);
    play(t, s, bell(), fanfare, 0.12, 12);
    Voice p = pad();
    // The chord starts at beat 4.5 and lasts 3.5 beats, together with the long last note of the
    // fanfare.
    for (int n : {60, 64, 67, 72}) t.note(p, 4.5 * 60 / s.bpm, 3.5 * 60 / s.bpm, midi(n), 0.08);
    // The lengths of both bass notes, 1.2 and 2.5, are seconds and not beats.
    t.note(bass(), 0, 1.2, midi(36), 0.3);
    t.note(bass(), 4.5 * 60 / s.bpm, 2.5, midi(36), 0.3);
    echo(t.samples(), rate, 0.23, 0.3, false);
    return finish(t, 0.8);
}

Buffer gameEnd()
{
    Song s{96, 24, false};
    Track t(s.beats * 60 / s.bpm + 2.5, rate, false);
    std::vector<int> roots{0, 5, 7, 0, 5, 0};
    std::vector<bool> minor(6, false);
    // Six bars for the 24 beats, all of them major, with the bass staying on the root.
    chords(t, s, roots, minor, 0.06, 0.22, false);
    std::vector<Line> melody{
        {0, 1, 79},  {1, 1, 77},  {2, 1, 76},  {3, 1, 72},  {4, 1.5, 77}, {5.5, 0.5, 76},
        {6, 2, 74},  {8, 1, 74},  {9, 1, 76},  {10, 1, 77}, {11, 1, 79},  {12, 4, 76},
        {16, 1, 81}, {17, 1, 79}, {18, 2, 77}, {20, 4, 72},
    };
    play(t, s, lead(), melody, 0.2);
    play(t, s, bell(), melody, 0.1, 12);
    echo(t.samples(), rate, 60.0 / s.bpm * 0.5, 0.3, false);
    return finish(t, 0.8);
}

} // namespace

// Throws std::runtime_error for a name that is not in the table. Names must match exactly,
// including the number after the # sign. Nothing is cached: each call synthesises the sound again.
std::vector<float> synthesise(std::string_view file)
{
    // Built on the first call and kept. The keys are views of string literals, which live as long
    // as the program, so they cannot dangle.
    static const std::map<std::string_view, std::function<Buffer()>> makers{
        {"brinzel_intro#2.ogg", introTune},
        {"brinzel_game_end#1.ogg", gameEnd},
        {"brinzel_level_complete#1.ogg", levelComplete},
        {"brinzel_loop#1.ogg", ingameLoop},
        {"bonus_collected#2.ogg", pickup},
        {"bubble_created#1.ogg", bubbleCreated},
        {"depth_charge_explosion#1.ogg", depthCharge},
        {"eel_contracting#2.ogg", eelContracting},
        {"eel_dead#1.ogg", eelDead},
        {"heavy_torpedo_shot#1.ogg", heavyShot},
        {"hit_bubble_obstacle#1.ogg", hitBubble},
        {"hit_eel#9.ogg", [] { return hitEel(180, 21); }},
        {"hit_eel#10.ogg", [] { return hitEel(210, 22); }},
        {"hit_eel#11.ogg", [] { return hitEel(245, 23); }},
        {"shark_attack#2.ogg", sharkAttack},
        {"sub_destroyed#3.ogg", subDestroyed},
        {"time_warning#1.ogg", timeWarning},
        {"torpedo_shot_launch#4.ogg", torpedoShot},
        {"vortex#5.ogg", vortex},
    };
    auto it = makers.find(file);
    if (it == makers.end()) throw std::runtime_error("no synthesis for " + std::string(file));
    return it->second();
}

} // namespace brinzel::content
