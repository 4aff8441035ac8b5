#pragma once
// The collision role of an object that deals damage: a hit sphere, in one list per side.
#include <cstdint>

class ENDamager {
public:
    static constexpr std::int32_t SideCount = 2;

    explicit ENDamager(std::int32_t side);
    virtual ~ENDamager();
    // Copies the object's position into the hit sphere.
    virtual void BeginCheck() = 0;
    virtual void EndCheck() = 0;
    // Once for every object that reported a hit by this damager.
    virtual void OnHit() = 0;

    ENDamager(const ENDamager&) = delete;
    ENDamager& operator=(const ENDamager&) = delete;

    static void ClearLists();
    static void DeleteAll();

    // Newest first.
    static ENDamager* Lists[SideCount];

    std::int32_t Side;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float Radius = 0.0f;
    ENDamager* Prev;
    ENDamager* Next;
};
