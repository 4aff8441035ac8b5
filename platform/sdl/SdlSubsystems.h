#pragma once
// Starting and stopping the SDL subsystems that the pad and audio layers use. SDL counts the starts
// of each subsystem; once none is running, SDL itself is shut down and frees what it holds.
#include <cstdint>

// Takes SDL_INIT_* flags; false when SDL could not start them (SDL_GetError says why).
bool StartSdlSubsystem(std::uint32_t flags);
void StopSdlSubsystem(std::uint32_t flags);
