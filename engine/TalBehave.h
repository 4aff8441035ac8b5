#pragma once
// Base of every game object: one of 13 layer lists, walked oldest first by the engine's passes.
#include <cstdint>

class TalBehave {
public:
    static constexpr std::int32_t LayerCount = 13;

    explicit TalBehave(std::int32_t layer);
    virtual ~TalBehave();
    // Returning false asks the update walk to delete the object.
    virtual bool Update() = 0;
    virtual void PostUpdate();
    virtual void Spare();
    virtual void Draw() = 0;

    TalBehave(const TalBehave&) = delete;
    TalBehave& operator=(const TalBehave&) = delete;

    static void ClearLayers();
    static void DeleteAll();
    static void UpdateLayer(std::int32_t layer);
    static void PostUpdateLayer(std::int32_t layer);
    static void DrawLayer(std::int32_t layer);

    static TalBehave* Heads[LayerCount];
    static TalBehave* Tails[LayerCount];
    // The object the running walk visits next; an unlinked object hands it on to its successor.
    static TalBehave* Cursor;

    std::int32_t Layer;
    TalBehave* Next;
    TalBehave* Prev;
};
