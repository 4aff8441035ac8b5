#include "platform/sdl/SdlSubsystems.h"

#include <SDL.h>

bool StartSdlSubsystem(std::uint32_t flags)
{
    // SDL would turn SIGINT and SIGTERM into quit events, which nothing here reads; the application
    // object handles them. SDL forgets its hints when it shuts down, so this is set before every start.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags) == 0;
}

void StopSdlSubsystem(std::uint32_t flags)
{
    SDL_QuitSubSystem(flags);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}
