#pragma once
// Opening a wave's file: a regular file only (a link counts as the file it names), opened without
// waiting on a pipe put in its place, for the loader to check and the mixer to read.
#include <filesystem>

struct SDL_RWops;

// A descriptor open for reading, or -1.
int OpenWaveFile(const std::filesystem::path& path);

// The file for the mixer, which closes it; null when it cannot be opened.
SDL_RWops* OpenWaveForMixer(const std::filesystem::path& path);
