#pragma once
// A reference-counted handle shared by several objects; the creator holds the first reference.
#include <cstdint>

class TalScratch {
public:
    TalScratch();
    virtual ~TalScratch();

    TalScratch(const TalScratch&) = delete;
    TalScratch& operator=(const TalScratch&) = delete;

    static void ClearList();
    // Deletes every handle still listed, whatever its count.
    static void DeleteAll();

    static TalScratch* List;

    // Holders take a reference with RefCount + 1 and release it with RefCount - 1; the holder
    // that brings the count to 0 deletes the handle.
    std::int32_t RefCount;
    TalScratch* Next;
    TalScratch* Prev;
};
