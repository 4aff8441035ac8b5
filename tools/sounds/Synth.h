#pragma once
// Renders a score to stereo samples, normalised to the score's peak.
#include "tools/sounds/Score.h"

#include <vector>

constexpr int SampleRate = 44100;

struct StereoSamples {
    std::vector<float> Left;
    std::vector<float> Right;
};

// A looping render is exactly the score's length: what rings past the end is folded into the
// start, so the last sample runs on into the first. Throws ScoreError when a looping score's
// voices differ in length.
StereoSamples Render(const Score& score, const std::string& name, bool loops);
