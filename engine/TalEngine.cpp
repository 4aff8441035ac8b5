/*
 * Drives the scene machine: statics hold the requested and current scene ids, the live scene and
 * two flag bits. teCreateScene builds the requested scene and sets both bits; teCheckSceneChange
 * drops the second when another scene was requested; teDeleteScene destroys the scene and clears
 * the flags. The scene base constructor empties the global object lists and its destructor deletes
 * what they hold, so each scene owns the objects made during its life.
 */
#include "engine/TalEngine.h"

#include "engine/DebugLog.h"
#include "engine/ENDamaged.h"
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"
#include "engine/TalScratch.h"
#include "engine/TalWave.h"
#include "game/scenes/EngineBoot.h"
#include "game/scenes/EngineGame.h"
#include "game/scenes/EngineNexter.h"
#include "game/scenes/EngineTitle.h"
#include "game/state/GameState.h"

namespace {

constexpr std::uint32_t SceneExists = 1;
constexpr std::uint32_t SceneIsRequested = 2;

}

std::uint32_t TalEngine::Flags = 0;
std::int32_t TalEngine::RequestedScene = BOOT;
std::int32_t TalEngine::CurrentSceneId = -1;
TalEngine* TalEngine::CurrentScene = nullptr;

TalEngine::TalEngine()
{
    // The lists start empty before the derived scene's constructor links in its objects.
    TalScratch::ClearList();
    TalBehave::ClearLayers();
    ENDamager::ClearLists();
    ENDamaged::ClearLists();
}

TalEngine::~TalEngine()
{
    // Each DeleteAll deletes list heads until the head is null, relying on each destructor to
    // unlink its own member.
    ENDamaged::DeleteAll();
    ENDamager::DeleteAll();
    TalBehave::DeleteAll();
    TalScratch::DeleteAll();
}

void TalEngine::teInitializeTalEngine(bool romcheck, std::int32_t hiScore)
{
    DebugLog::Line("<TalEngine::teInitializeTalEngine>");
    Flags = 0;
    // With romcheck the boot scene runs first; otherwise the title scene runs first.
    RequestedScene = romcheck ? BOOT : TITLE;
    CurrentSceneId = -1;
    GameState::Reset(hiScore);
    CurrentScene = nullptr;
}

void TalEngine::teDisposeTalEngine()
{
    DebugLog::Line("<TalEngine::teDisposeTalEngine>");
    TalWave::StopMusic();
}

void TalEngine::teCreateScene()
{
    // An unknown id falls back to the title, so every tick has a scene to run.
    if (RequestedScene < BOOT || RequestedScene > NEXT)
        RequestedScene = TITLE;
    switch (RequestedScene) {
    case BOOT:
        CurrentScene = new EngineBoot();
        break;
    case GAME:
        CurrentScene = new EngineGame(false);
        break;
    case DEMO:
        CurrentScene = new EngineGame(true);
        break;
    case NEXT:
        CurrentScene = new EngineNexter();
        break;
    default:
        CurrentScene = new EngineTitle();
        break;
    }
    CurrentSceneId = RequestedScene;
    // SceneExists keeps the next tick from building again; SceneIsRequested stays set until a
    // different id is requested.
    Flags |= SceneExists | SceneIsRequested;
}

void TalEngine::teCheckSceneChange()
{
    // Only clears the bit; the caller deletes the scene later in the same tick, after drawing.
    if (RequestedScene != CurrentSceneId)
        Flags &= ~SceneIsRequested;
}

void TalEngine::teDeleteScene()
{
    delete CurrentScene;
    Flags = 0;
    CurrentScene = nullptr;
}

void TalEngine::teUpdateAll()
{
    for (std::int32_t layer = 0; layer < TalBehave::LayerCount; ++layer)
        TalBehave::UpdateLayer(layer);
}

void TalEngine::tePostUpdateAll()
{
    for (std::int32_t layer = 0; layer < TalBehave::LayerCount; ++layer)
        TalBehave::PostUpdateLayer(layer);
}

void TalEngine::teCollideAll()
{
    // Every begin pass runs before any hit test, so each hit sphere holds this tick's position and
    // each hit flag is clear when the pairs are tested.
    for (ENDamager* head : ENDamager::Lists)
        for (ENDamager* damager = head; damager != nullptr; damager = damager->Next)
            damager->BeginCheck();
    for (ENDamaged* head : ENDamaged::Lists)
        for (ENDamaged* damaged = head; damaged != nullptr; damaged = damaged->Next)
            damaged->BeginCheck();

    // Each side's damagers against the other side's damaged objects.
    for (std::int32_t side = 0; side < ENDamager::SideCount; ++side)
        for (ENDamager* damager = ENDamager::Lists[side]; damager != nullptr; damager = damager->Next)
            for (ENDamaged* damaged = ENDamaged::Lists[1 - side]; damaged != nullptr; damaged = damaged->Next)
                if (damaged->HitTest(*damager))
                    damager->OnHit();

    // End passes run only after every pair has been tested.
    for (ENDamager* head : ENDamager::Lists)
        for (ENDamager* damager = head; damager != nullptr; damager = damager->Next)
            damager->EndCheck();
    for (ENDamaged* head : ENDamaged::Lists)
        for (ENDamaged* damaged = head; damaged != nullptr; damaged = damaged->Next)
            damaged->EndCheck();
}
