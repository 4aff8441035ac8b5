#pragma once
// The collision role of an object that can be hit, in one list per side.
#include <cstdint>

class ENDamager;

class ENDamaged {
public:
    static constexpr std::int32_t SideCount = 2;

    explicit ENDamaged(std::int32_t side);
    virtual ~ENDamaged();
    // Clears the object's hit flag.
    virtual void BeginCheck() = 0;
    virtual void EndCheck() = 0;
    // Reads only the damager's X, Y, Z and Radius; may record the hit in this object.
    virtual bool HitTest(const ENDamager& damager) = 0;

    ENDamaged(const ENDamaged&) = delete;
    ENDamaged& operator=(const ENDamaged&) = delete;

    static void ClearLists();
    static void DeleteAll();

    // Newest first.
    static ENDamaged* Lists[SideCount];

    std::int32_t Side;
    ENDamaged* Prev;
    ENDamaged* Next;
};
