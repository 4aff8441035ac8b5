#pragma once
#include "engine/TalScratch.h"

#include <cstdint>

// Shared by one launcher and its live shots: how many of them fly in each column.
class KVPlayerGrip : public TalScratch {
public:
    static constexpr std::int32_t ColumnCount = 2;

    KVPlayerGrip();

    // Column 0 left, column 1 right.
    std::int32_t LiveShots[ColumnCount];
};
