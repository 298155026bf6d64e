#pragma once
// Placeholder sounds drawn by the content tool: a short, simple sound for each clip, chosen by its name
// (clicks for buttons, chimes for the interface, gulps for eating, thumps for the pond's edge, loops of
// soft chords for the music), of the clip's own length.

#include <cstdint>
#include <string>
#include <vector>

namespace content_tool
{

// A seed from a name (32-bit FNV-1a), so that each generated picture or sound differs by name and stays
// the same between builds.
std::uint32_t NameSeed(const std::string& inName);

// The sample rate a clip of that length is written at: music at a low rate keeps the archive small.
std::uint32_t SoundRate(float inSeconds);

// Mono samples of the named clip, inSeconds long at inRate; the same name always gives the same sound.
std::vector<std::int16_t> SynthesiseSound(const std::string& inName, float inSeconds, std::uint32_t inRate);

}  // namespace content_tool
