#pragma once
// The headroom of the mix. The mixer adds the music and every channel into 16-bit samples and
// clamps them at full scale before the post-mix sees them, so the music and the channels play at
// half the mixer's volume: the loudest tune under every effect of play, all at their peaks, stays
// below full scale there. The post-mix makes the half up with the master and path volumes and
// saturates what still piles up above its knee, so that the output never reaches full scale.
namespace Headroom {

// The mixer's volume of the music and of every channel, of its full 128.
constexpr int MixerFullVolume = 128;
constexpr int MixVolume = 64;
constexpr float Makeup = static_cast<float>(MixerFullVolume) / MixVolume;

// In sample units, full scale being 32767.
constexpr float Knee = 0.6f * 32767.0f;
constexpr float Ceiling = 0.97f * 32767.0f;

// Unchanged up to the knee; beyond it a curve that keeps the slope at the knee and flattens
// toward the ceiling, which it reaches only far beyond any sum of the mixer; negative levels
// mirror positive ones. Allocates nothing: it runs on the mixer thread.
float Saturate(float level);

}
