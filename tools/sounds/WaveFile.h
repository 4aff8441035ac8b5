#pragma once
// Writes stereo samples as a 16-bit PCM RIFF wave.
#include "tools/sounds/Synth.h"

#include <string>

// Throws std::runtime_error when the file cannot be written.
void WriteWave(const std::string& path, const StereoSamples& samples);
