/*
 * Runs one tick in a fixed order: input, then update, collision and post-update, drawing, the
 * scene-change check and finally deletion. Deleting at the end clears Flags, so the next tick's
 * first step builds whatever scene is requested.
 */
#include "engine/SceneTick.h"

#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalX.h"

bool RunSceneTick(bool drawn, bool running, const std::function<void()>& readInput)
{
    if ((TalEngine::Flags & 1) == 0)
        TalEngine::teCreateScene();
    readInput();
    TalEngine* const scene = TalEngine::CurrentScene;
    scene->Update();
    scene->Collide();
    scene->PostUpdate();
    if (drawn) {
        // Without a device the scene still draws into the batch, which then renders nothing.
        IDirect3DDevice8* const device = TalX::txmDev8;
        if (device != nullptr) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            device->BeginScene();
        }
        scene->Draw();
        if (device != nullptr) {
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
    }
    TalEngine::teCheckSceneChange();
    const TalInput& input = *TalInput::Instance;
    // In replay, the recorded mask decides the quit, so a recording carrying the quit bit ends the
    // run as a key would.
    if (((input.Replay ? input.ReplayCurrent : input.Current) & InputQuit) != 0)
        running = false;
    if ((TalEngine::Flags & 2) == 0 || !running)
        TalEngine::teDeleteScene();
    return running;
}
