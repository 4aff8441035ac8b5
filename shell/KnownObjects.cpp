#include "shell/KnownObjects.h"

#include <cstddef>
#include <typeinfo>

#include "game/bosses/KVBoss.h"
#include "game/bosses/KVBoss2.h"
#include "game/bosses/KVBoss3.h"
#include "game/bosses/KVLBossBlock.h"
#include "game/bosses/KVLBossCore.h"
#include "game/bosses/KVLBossEnemy.h"
#include "game/bosses/KVLBossShadow.h"
#include "game/effects/KVBaku.h"
#include "game/effects/KVEMuz.h"
#include "game/effects/KVLight.h"
#include "game/effects/KVPChak.h"
#include "game/effects/KVPMuz.h"
#include "game/effects/KVStar.h"
#include "game/enemies/KVBogon.h"
#include "game/enemies/KVChiha.h"
#include "game/enemies/KVEShotA.h"
#include "game/enemies/KVEShotB.h"
#include "game/enemies/KVHeaven.h"
#include "game/enemies/KVManta.h"
#include "game/enemies/KVNme.h"
#include "game/enemies/KVSpinner.h"
#include "game/enemies/KVTuarebi.h"
#include "game/items/KVBonus.h"
#include "game/items/KVBonusPoint.h"
#include "game/player/KVPShot.h"
#include "game/player/KVPlayer.h"
#include "game/player/KVPlayerShooter.h"
#include "game/player/KVPlayerShooterP.h"
#include "game/stages/KVGndBlock.h"
#include "game/stages/KVGndEnemy.h"
#include "game/stages/Schedule01.h"
#include "game/stages/Schedule02.h"
#include "game/stages/Schedule03.h"
#include "game/stages/Schedule04.h"
#include "game/stages/Schedule05.h"
#include "game/stages/Schedule06.h"

namespace {

// The classes name their place Position, or X, Y and Z; a class with a Velocity has it read too.
// Enemies and shots also carry the X, Y and Z of their hit sphere, a copy of Position.
template <typename Class>
void ReadPlace(const TalBehave& object, ObjectState& state)
{
    const Class& o = static_cast<const Class&>(object);
    if constexpr (requires { o.Position; })
        state.Position = {o.Position[0], o.Position[1], o.Position[2]};
    else
        state.Position = {o.X, o.Y, o.Z};
    if constexpr (requires { o.Velocity; })
        state.Velocity = {o.Velocity[0], o.Velocity[1], o.Velocity[2]};
}

void ReadNoPlace(const TalBehave&, ObjectState&) {}

struct KnownClass {
    const std::type_info* Type;
    void (*Read)(const TalBehave& object, ObjectState& state);
};

template <typename Class>
constexpr KnownClass Placed()
{
    return {&typeid(Class), &ReadPlace<Class>};
}

template <typename Class>
constexpr KnownClass Unplaced()
{
    return {&typeid(Class), &ReadNoPlace};
}

// A class's kind is its place here: new classes go at the end, so that the kinds of the others
// stay as recorded. The most numerous objects come first, as the search goes in this order.
constexpr KnownClass KnownClasses[] = {
    Placed<KVStar>(),
    Placed<KVEShotA>(),
    Placed<KVEShotB>(),
    Placed<KVBaku>(),
    Placed<KVGndBlock>(),
    Placed<KVPShot>(),
    Placed<KVPChak>(),
    Placed<KVPMuz>(),
    Placed<KVEMuz>(),
    Placed<KVGndEnemy>(),
    Placed<KVBonus>(),
    Placed<KVBonusPoint>(),
    Placed<KVNme>(),
    Placed<KVSpinner>(),
    Placed<KVBogon>(),
    Placed<KVChiha>(),
    Placed<KVTuarebi>(),
    Placed<KVHeaven>(),
    Placed<KVManta>(),
    Placed<KVBoss>(),
    Placed<KVBoss2>(),
    Placed<KVBoss3>(),
    Placed<KVLBossCore>(),
    Placed<KVLBossBlock>(),
    Placed<KVLBossEnemy>(),
    Placed<KVLBossShadow>(),
    Placed<KVPlayer>(),
    Placed<KVLight>(),
    Unplaced<KVPlayerShooter>(),
    Unplaced<KVPlayerShooterP>(),
    Unplaced<Schedule01>(),
    Unplaced<Schedule02>(),
    Unplaced<Schedule03>(),
    Unplaced<Schedule04>(),
    Unplaced<Schedule05>(),
    Unplaced<Schedule06>(),
};

// The kind of a class, or UnknownKind.
std::int32_t KindOf(const std::type_info& type)
{
    for (std::size_t kind = 0; kind < std::size(KnownClasses); ++kind)
        if (*KnownClasses[kind].Type == type)
            return static_cast<std::int32_t>(kind);
    return UnknownKind;
}

}

ObjectState ReadObject(const TalBehave& object)
{
    ObjectState state{KindOf(typeid(object)), {}, {}};
    if (state.Kind != UnknownKind)
        KnownClasses[static_cast<std::size_t>(state.Kind)].Read(object, state);
    return state;
}
