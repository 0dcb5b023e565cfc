// A tiny synthesiser for the effects and the music: voices with envelopes
// rendered into a mono buffer, optionally wrapping around for loops.
#pragma once

#include <cstdint>
#include <vector>

namespace brinzel::content::synth
{

using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square, Noise };

struct Voice {
    Wave wave = Wave::Sine;
    double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.2; // seconds, level
    double vibrato = 0;                                              // depth in semitones
    double vibratoRate = 5;                                          // Hz
    double brightness = 1; // 0..1, one-pole low-pass over the raw wave
    double detune = 0;     // second oscillator, in semitones; 0 = none
};

// Frequency of a MIDI note number.
double midi(double note);

class Track
{
public:
    Track(double seconds, int rate, bool wrap);
    // Plays one note; with wrap on, whatever runs past the end continues at
    // the start so the buffer loops without a seam.
    void note(const Voice& v, double start, double length, double freq, double volume,
              double glideTo = 0);
    void mixIn(const Buffer& b, double start, double volume);
    Buffer& samples() { return buffer_; }
    int rate() const { return rate_; }
    // Scales the peak to the given level.
    void normalise(double peak);

private:
    int rate_;
    bool wrap_;
    Buffer buffer_;
    std::uint32_t noiseState_ = 0x1234567u;
};

// Effects helpers: white noise, a resonant-free low-pass, an envelope.
Buffer noise(double seconds, int rate, std::uint32_t seed);
void lowPass(Buffer& b, int rate, double cutoffStart, double cutoffEnd);
void fadeEnvelope(Buffer& b, int rate, double attack, double curve);
// Simple feedback echo (room feel for the music).
void echo(Buffer& b, int rate, double delay, double feedback, bool wrap);

} // namespace brinzel::content::synth
