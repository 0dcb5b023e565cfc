/*
 * Renders notes and noise as mono float samples. Track adds each note or finished buffer on top of
 * what is already there, so loudness piles up freely until normalise, which belongs after the last
 * addition. The free functions work in place on a plain Buffer, which can then be mixed into a
 * Track; a Buffer carries no sample rate, so the same rate has to be passed throughout.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace brinzel::content::synth
{

namespace
{
constexpr double twoPi = 6.283185307179586;
}

// Note 69 gives 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
double midi(double note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Track::Track(double seconds, int rate, bool wrap)
    : rate_(rate), wrap_(wrap), buffer_(static_cast<size_t>(seconds * rate), 0.0f)
{
}

void Track::note(const Voice& v, double start, double length, double freq, double volume,
                 double glideTo)
{
    const double total = length + v.release;
    const size_t n = static_cast<size_t>(total * rate_);
    const long begin = static_cast<long>(start * rate_);
    double phase = 0, phase2 = 0, lp = 0;
    // Brightness is squared before it sets the cutoff: 1 gives 9200 Hz, 0.5 gives 2450 Hz and 0
    // still leaves 200 Hz.
    const double a = std::exp(-twoPi * (200 + 9000 * v.brightness * v.brightness) / rate_);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate_;
        double env;
        // With an attack or decay of 0 the matching test fails, so neither division by zero is
        // reached.
        if (t < v.attack) env = t / v.attack;
        else if (t < v.attack + v.decay) env = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
        else if (t < length) env = v.sustain;
        else env = v.sustain * std::max(0.0, 1 - (t - length) / v.release);
        double f = freq;
        // The glide is even in pitch: from 220 to 440 Hz it passes 311 Hz halfway, then holds the
        // target through the release.
        if (glideTo > 0) f = freq * std::pow(glideTo / freq, std::min(1.0, t / length));
        if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato * std::sin(twoPi * v.vibratoRate * t) / 12);
        // Phase is summed step by step because the frequency changes within a note; computing it
        // from t would make the wave jump.
        phase += f / rate_;
        phase -= std::floor(phase);
        auto wave = [&](double p) {
            switch (v.wave) {
                case Wave::Sine:
                    return std::sin(twoPi * p);
                case Wave::Triangle:
                    return 4 * std::abs(p - 0.5) - 1;
                case Wave::Saw:
                    return 2 * p - 1;
                case Wave::Square:
                    return p < 0.5 ? 0.7 : -0.7;
                case Wave::Noise:
                    // The state belongs to the Track, so a second noise note continues the
                    // sequence instead of repeating it. The top 24 bits are mapped to -1 up to
                    // just below 1.
                    noiseState_ = noiseState_ * 1664525u + 1013904223u;
                    return static_cast<double>(noiseState_ >> 8) / 8388608.0 - 1;
            }
            return 0.0;
        };
        double s = wave(phase);
        if (v.detune != 0) {
            phase2 += f * std::pow(2.0, v.detune / 12) / rate_;
            phase2 -= std::floor(phase2);
            s = 0.5 * (s + wave(phase2));
        }
        lp = (1 - a) * s + a * lp;
        long idx = begin + static_cast<long>(i);
        // In a loop of 1000 samples, index 1005 lands on 5; without wrap it is dropped below.
        if (wrap_) idx %= static_cast<long>(buffer_.size());
        if (idx < 0 || idx >= static_cast<long>(buffer_.size())) continue;
        buffer_[static_cast<size_t>(idx)] += static_cast<float>(lp * env * volume);
    }
}

void Track::mixIn(const Buffer& b, double start, double volume)
{
    long begin = static_cast<long>(start * rate_);
    for (size_t i = 0; i < b.size(); ++i) {
        long idx = begin + static_cast<long>(i);
        if (wrap_) idx %= static_cast<long>(buffer_.size());
        if (idx >= 0 && idx < static_cast<long>(buffer_.size()))
            buffer_[static_cast<size_t>(idx)] += static_cast<float>(b[i] * volume);
    }
}

void Track::normalise(double peak)
{
    float m = 0;
    for (float s : buffer_) m = std::max(m, std::abs(s));
    // A silent buffer is left alone, which avoids dividing by zero.
    if (m > 0)
        for (float& s : buffer_) s = static_cast<float>(s * peak / m);
}

Buffer noise(double seconds, int rate, std::uint32_t seed)
{
    Buffer b(static_cast<size_t>(seconds * rate));
    std::uint32_t s = seed * 747796405u + 2891336453u;
    for (float& v : b) {
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<double>(s >> 8) / 8388608.0 - 1);
    }
    return b;
}

void lowPass(Buffer& b, int rate, double cutoffStart, double cutoffEnd)
{
    double y = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = b.empty() ? 0 : static_cast<double>(i) / b.size();
        // The cutoff sweeps by ratio, so 8000 to 500 Hz passes 2000 Hz halfway; both ends must be
        // above zero.
        double fc = cutoffStart * std::pow(cutoffEnd / cutoffStart, t);
        double a = std::exp(-twoPi * fc / rate);
        y = (1 - a) * b[i] + a * y;
        b[i] = static_cast<float>(y);
    }
}

void fadeEnvelope(Buffer& b, int rate, double attack, double curve)
{
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double x = static_cast<double>(i) / b.size();
        double env = std::min(1.0, t / attack) * std::pow(1 - x, curve);
        b[i] = static_cast<float>(b[i] * env);
    }
}

void echo(Buffer& b, int rate, double delay, double feedback, bool wrap)
{
    size_t d = static_cast<size_t>(delay * rate);
    if (d == 0 || d >= b.size()) return;
    // A looping track reads its echo from the end of the buffer at the start.
    for (size_t i = 0; i < b.size(); ++i) {
        if (!wrap && i < d) continue;
        // Working forward in place makes echoes echo again. Adding the size first keeps the
        // unsigned index from going below zero: with 1000 samples and d = 200, i = 50 reads 850.
        b[i] += static_cast<float>(b[(i + b.size() - d) % b.size()] * feedback);
    }
}

} // namespace brinzel::content::synth
