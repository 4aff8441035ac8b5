/*
 * Checks reference-counted scratch handles. Each handle starts with a count of one and joins the
 * head of a shared list, deleting it unlinks it, and DeleteAll frees every listed handle whatever
 * its count.
 */
#include "engine/TalScratch.h"

#include <gtest/gtest.h>

namespace {

// Counts Grip destructor runs. SetUp zeroes it so each test counts its own deletions.
int Deleted = 0;

class Grip : public TalScratch {
public:
    ~Grip() override { ++Deleted; }
};

// How every holder lets go of its reference.
void Release(TalScratch* handle)
{
    if (--handle->RefCount == 0)
        delete handle;
}

class Scratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        TalScratch::ClearList();
        Deleted = 0;
    }
    void TearDown() override { TalScratch::DeleteAll(); }
};

TEST_F(Scratch, TheLastOfTwoHoldersDeletesTheHandle)
{
    Grip* grip = new Grip;
    EXPECT_EQ(grip->RefCount, 1);
    ++grip->RefCount;
    Release(grip);
    EXPECT_EQ(grip->RefCount, 1);
    EXPECT_EQ(Deleted, 0);
    // Releasing one of two references leaves the handle alive and still heading the list.
    EXPECT_EQ(TalScratch::List, grip);
    Release(grip);
    EXPECT_EQ(Deleted, 1);
    EXPECT_EQ(TalScratch::List, nullptr);
}

TEST_F(Scratch, DeleteAllRemovesHandlesWhateverTheirCount)
{
    Grip* first = new Grip;
    Grip* second = new Grip;
    Grip* third = new Grip;
    second->RefCount = 5;
    // The newest handle heads the list, so after three constructions the last one is first.
    EXPECT_EQ(TalScratch::List, third);
    Release(third);
    EXPECT_EQ(TalScratch::List, second);
    EXPECT_EQ(second->Prev, nullptr);
    EXPECT_EQ(second->Next, first);
    // Second still holds five references, yet DeleteAll destroys it along with first.
    TalScratch::DeleteAll();
    EXPECT_EQ(Deleted, 3);
    EXPECT_EQ(TalScratch::List, nullptr);
}

}
