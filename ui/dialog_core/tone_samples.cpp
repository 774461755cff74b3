/*
 * Builds the tone sample by sample as a sine multiplied by an envelope that rises, holds and
 * falls.
 */
#include "ui/dialog_core/tone_samples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace terrafold::ui {

namespace {

constexpr double kAmplitude = 16384;
constexpr int kRampMilliseconds = 2;

}  // namespace

std::vector<std::int16_t> toneSamples(int frequencyHz, int milliseconds, int sampleRate)
{
    // Multiplied in 64 bits, so the product cannot overflow before the division.
    const int count = static_cast<int>(std::int64_t{sampleRate} * milliseconds / 1000);
    // At least 1, because the envelope divides by it; 88 samples at 44100 Hz, fewer when the tone
    // is too short for two full ramps.
    const int ramp = std::max(1, std::min(count / 2, sampleRate * kRampMilliseconds / 1000));
    const double step = 2 * std::numbers::pi * frequencyHz / sampleRate;

    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        double envelope = std::min({1.0, double(i) / ramp, double(count - 1 - i) / ramp});
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(step * i)));
    }
    return samples;
}

}  // namespace terrafold::ui
