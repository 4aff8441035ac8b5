#include "platform/dmusic/WaveFile.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int OpenWaveFile(const std::filesystem::path& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

SDL_RWops* OpenWaveForMixer(const std::filesystem::path& path)
{
    const int descriptor = OpenWaveFile(path);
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
