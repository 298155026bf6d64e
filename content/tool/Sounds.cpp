#include "Sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace content_tool
{
namespace
{
constexpr double kTau = 2.0 * std::numbers::pi;

// A small generator of its own, so that a sound never changes with the standard library.
struct Noise
{
    std::uint32_t state;
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A major pentatonic scale from A3: the interface's notes never clash.
double Note(int inStep)
{
    static constexpr int kSemitones[5] = {0, 2, 4, 7, 9};
    const int octave = inStep >= 0 ? inStep / 5 : (inStep - 4) / 5;
    const int degree = inStep - octave * 5;
    return 220.0 * std::pow(2.0, octave + kSemitones[degree] / 12.0);
}

bool Contains(const std::string& inText, const char* inPart)
{
    return inText.find(inPart) != std::string::npos;
}

bool AllDigits(const std::string& inText)
{
    return !inText.empty() &&
           std::all_of(inText.begin(), inText.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A struck note: a quick rise, then an exponential fall, with a little of its octave.
double Pluck(double inFrequency, double inTime, double inDecay)
{
    if (inTime < 0)
        return 0;
    const double attack = std::min(1.0, inTime / 0.004);
    const double phase = kTau * inFrequency * inTime;
    return attack * std::exp(-inTime / inDecay) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
}

// One bar of a chord that swells and fades, silent at both ends so the loop joins without a click.
double Pad(const double inFrequencies[3], double inTimeInBar, double inBar)
{
    const double swell = std::sin(std::numbers::pi * inTimeInBar / inBar);
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += std::sin(kTau * inFrequencies[k] * inTimeInBar);
    return swell * swell * sum / 3;
}

void Generate(const std::string& inName, double inSeconds, double inRate, std::vector<double>& out)
{
    const std::uint32_t seed = NameSeed(inName);
    Noise noise{seed | 1u};
    const std::size_t count = out.size();
    const auto each = [&](auto&& sample)
    {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = sample(static_cast<double>(i) / inRate);
    };

    const bool music = Contains(inName, "Music") || Contains(inName, "24_");
    if (music)
    {
        // Bars of two seconds, a chord each, from four chords picked by the name; a note on every beat.
        constexpr double kBar = 2.0, kBeat = 0.5;
        int roots[4];
        for (int k = 0; k < 4; ++k)
            roots[k] = static_cast<int>((seed >> (k * 3)) % 5);
        const int lift = Contains(inName, "Wooing") ? 5 : Contains(inName, "Menu") ? 2 : 0;
        each(
            [&](double t)
            {
                const int bar = static_cast<int>(t / kBar);
                const double inBar = t - bar * kBar;
                const int root = roots[bar % 4] + lift;
                const double chord[3] = {Note(root - 5), Note(root - 3), Note(root - 1)};
                const int beat = static_cast<int>(inBar / kBeat);
                const int melody = root + static_cast<int>((seed >> ((bar * 4 + beat) % 29)) % 5);
                return 0.6 * Pad(chord, inBar, kBar) + 0.4 * Pluck(Note(melody), inBar - beat * kBeat, 0.15);
            });
        return;
    }
    if (Contains(inName, "Boundary"))
    {
        // A soft thump against the pond's edge: a falling low tone with a breath of noise.
        const double base = 70.0 + (seed % 60);
        double phase = 0;
        each(
            [&](double t)
            {
                phase += kTau * base * (1.0 + 1.5 * std::exp(-t / 0.05)) / inRate;
                return std::exp(-t / 0.12) * (std::sin(phase) + 0.15 * noise.Next());
            });
        return;
    }
    if (AllDigits(inName))
    {
        // Eating: a gulp, a tone falling fast, a little higher for each kind of prey.
        const double top = 500.0 + 60.0 * std::stoi(inName);
        double phase = 0;
        each(
            [&](double t)
            {
                phase += kTau * (top * std::exp(-t / 0.08) + 150.0) / inRate;
                return std::exp(-t / 0.09) * std::sin(phase);
            });
        return;
    }
    if (Contains(inName, "Button") || Contains(inName, "button"))
    {
        // A click: one short high note; the press lower than the release.
        const int step = Contains(inName, "Down")                                  ? 7
                         : Contains(inName, "Up")                                  ? 8
                         : std::isdigit(static_cast<unsigned char>(inName.back())) ? 9 + (inName.back() - '0')
                                                                                   : 9;
        each([&](double t) { return Pluck(Note(step), t, 0.03); });
        return;
    }
    if (Contains(inName, "Error"))
    {
        // Two low notes going down.
        each([&](double t) { return Pluck(Note(2), t, 0.12) + Pluck(Note(0), t - 0.2, 0.15); });
        return;
    }
    // Chimes: a few notes picked by the name, rising for the pond's events, quicker for crafting.
    const bool craft = Contains(inName, "Craft");
    const int notes = craft ? 3 : inSeconds > 1.0 ? 4 : 2;
    const double gap = craft ? 0.07 : inSeconds / (notes + 2);
    const int first = 4 + static_cast<int>(seed % 9) + (craft ? 5 : 0);
    int steps[4];
    for (int k = 0; k < notes; ++k)
        steps[k] = first + k * (1 + static_cast<int>((seed >> (8 + k * 2)) % 3));
    each(
        [&](double t)
        {
            double sum = 0;
            for (int k = 0; k < notes; ++k)
                sum += Pluck(Note(steps[k]), t - k * gap, craft ? 0.08 : 0.2);
            return sum;
        });
}
}  // namespace

std::uint32_t NameSeed(const std::string& inName)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : inName)
        h = (h ^ c) * 16777619u;
    return h;
}

std::uint32_t SoundRate(float inSeconds)
{
    return inSeconds > 5.0f ? 8000 : 22050;
}

std::vector<std::int16_t> SynthesiseSound(const std::string& inName, float inSeconds, std::uint32_t inRate)
{
    const auto count = static_cast<std::size_t>(std::lround(static_cast<double>(inSeconds) * inRate));
    std::vector<double> wave(count, 0.0);
    Generate(inName, inSeconds, inRate, wave);
    // Every clip peaks at the same loudness, and the last few milliseconds fade out so that none ends
    // with a click.
    double peak = 0;
    for (double v : wave)
        peak = std::max(peak, std::fabs(v));
    const double gain = peak > 0 ? 0.5 / peak : 0;
    const std::size_t fade = std::min<std::size_t>(count, inRate / 200);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        double v = wave[i] * gain;
        if (i + fade >= count && fade > 0)
            v *= static_cast<double>(count - i) / static_cast<double>(fade);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return samples;
}

}  // namespace content_tool
