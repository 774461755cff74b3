#pragma once

// The command tone's frequency and length, and its PCM samples.

#include <cstdint>
#include <vector>

namespace terrafold::ui {

// The tone a command gives before and after its work.
inline constexpr int kCommandToneHz = 1000;
inline constexpr int kCommandToneMilliseconds = 50;

// Mono 16-bit PCM samples of a sine of `frequencyHz`, `milliseconds` long at
// `sampleRate` samples a second, at half of full scale. The first and last
// two milliseconds swell and fade, so the tone starts and stops without a
// click.
std::vector<std::int16_t> toneSamples(int frequencyHz, int milliseconds, int sampleRate);

}  // namespace terrafold::ui
