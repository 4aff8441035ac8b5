#pragma once
// The engine's audio: DirectMusic through COM, 32 sound slots of wave segments, music as the
// primary segment (a new one replaces the old) and effects as secondary segments over it.
#include <array>
#include <cstdint>

#include "platform/dmusic/DirectMusic.h"

namespace TalWave {

constexpr std::int32_t SlotCount = 32;

extern bool Ready;
extern IDirectMusicPerformance8* Performance;
extern IDirectMusicAudioPath8* AudioPath;
extern IDirectMusicLoader8* Loader;
extern IDirectMusicSegment8* CurrentMusic;
extern std::array<IDirectMusicSegment8*, SlotCount> Segments;
extern std::int32_t CurrentMusicIndex;

void twInitializeWave(HWND window);
bool CreatePerformance(HWND window);
bool twLoadSegment(std::int32_t slot, const char* file, bool loop);
void PlayMusic(std::int32_t slot);
void StopMusic();
void PlayEffect(std::int32_t slot);
void twDisposeWave();

}
