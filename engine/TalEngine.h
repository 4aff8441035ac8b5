/*
 * Declares the scene base, the static scene-machine state and the per-tick passes; SceneId numbers
 * the scenes teCreateScene can build.
 */
#pragma once
// The scene machine: the base of every scene, the engine globals and the per-tick passes.
#include <cstdint>

class TalEngine {
public:
    TalEngine();
    virtual void Update() = 0;
    virtual void PostUpdate() = 0;
    virtual void Collide() = 0;
    virtual void Draw() = 0;
    virtual ~TalEngine();

    TalEngine(const TalEngine&) = delete;
    TalEngine& operator=(const TalEngine&) = delete;

    // Bit 1 means a scene exists; bit 2 means it still matches RequestedScene.
    static std::uint32_t Flags;
    static std::int32_t RequestedScene;
    static std::int32_t CurrentSceneId;
    static TalEngine* CurrentScene;

    static void teInitializeTalEngine(bool romcheck, std::int32_t hiScore);
    static void teDisposeTalEngine();
    static void teCreateScene();
    static void teCheckSceneChange();
    static void teDeleteScene();
    static void teUpdateAll();
    static void tePostUpdateAll();
    static void teCollideAll();
};

// teCreateScene treats any id outside BOOT..NEXT as TITLE.
enum SceneId : std::int32_t { BOOT = 0, TITLE = 1, GAME = 2, DEMO = 3, NEXT = 4 };
