/*
 * Opens a wave's file through OpenRegularFile, wraps its descriptor in a stdio stream, then in an
 * SDL_RWops that closes that stream; on each failure it closes what is already open.
 */
#include "platform/dmusic/WaveFile.h"

#include "platform/win32/RegularFile.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdio>

SDL_RWops* OpenWaveForMixer(const std::filesystem::path& path)
{
    int error = 0;
    const int descriptor = OpenRegularFile(path, error);
    if (descriptor < 0)
        return nullptr;
    FILE* const stream = fdopen(descriptor, "rb");
    if (!stream) {
        close(descriptor);
        return nullptr;
    }
    SDL_RWops* const wave = SDL_RWFromFP(stream, SDL_TRUE);
    if (!wave)
        std::fclose(stream);
    return wave;
}
