#pragma once
// A wave's file opened for the mixer: a regular file only (a link counts as the file it names),
// opened without waiting on a pipe put in its place.
#include <filesystem>

struct SDL_RWops;

// The file for the mixer, which closes it; null when it cannot be opened.
SDL_RWops* OpenWaveForMixer(const std::filesystem::path& path);
