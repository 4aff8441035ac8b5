#pragma once
// What the replay digest reads of a game object: its class, where it is and where it goes. Only the
// classes of the table in KnownObjects.cpp are read, each by its exact class; an object of any other
// class (a subclass of a known one too) reads as UnknownKind, so that a class added to the game
// cannot go through a replay unseen.
#include <array>
#include <cstdint>

class TalBehave;

inline constexpr std::int32_t UnknownKind = -1;

struct ObjectState {
    // The place of the object's class in the table of known classes, or UnknownKind.
    std::int32_t Kind;
    // Zero for the objects that have no place of their own: the stage scripts and the launchers.
    std::array<float, 3> Position;
    // Zero for the classes that keep no velocity.
    std::array<float, 3> Velocity;
};

ObjectState ReadObject(const TalBehave& object);
