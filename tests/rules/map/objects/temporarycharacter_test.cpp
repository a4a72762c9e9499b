/*
 * Checks characters that live in a slot of saved state: the object reads the slot when built and
 * leaves its state there when it ends. The tests therefore hold the object in a unique_ptr and
 * reset it before they look at the slot, which must outlive the object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/map/objects/objectfixture.h"
#include "rules/map/temporarycharacter.h"

namespace {

using FARMMAIN::TemporaryCharacterSlot;
using FARMMAIN::MAP::TemporaryCharacterObject;
using objecttest::ShowingManager;

TEST(TemporaryCharacter, StoresItsWholePixelLocationBack)
{
    ShowingManager manager(4);
    TemporaryCharacterSlot slot{4, 10.0f, 20.0f, 1, 30, 0};
    auto ch = std::make_unique<TemporaryCharacterObject>(&manager, &slot);
    ch->RefreshDisplay();
    ASSERT_NE(ch->GetDisplay(), nullptr);
    EXPECT_EQ(ch->GetTwin(), nullptr) << "its display binds no twin";
    ch->SetLocation({4, 100.6f, 50.2f, 3});
    ch->SetAnimationBase(40);
    ch.reset();
    EXPECT_EQ(slot.mapId, 4);
    // Fractions are dropped on the way back: 100.6 is stored as 100 and 50.2 as 50.
    EXPECT_EQ(slot.x, 100.0f);
    EXPECT_EQ(slot.y, 50.0f);
    EXPECT_EQ(slot.direction, 3);
    EXPECT_EQ(slot.animationBase, 40);
}

TEST(TemporaryCharacter, RemovedItLeavesTheSlotEmpty)
{
    ShowingManager manager(4);
    TemporaryCharacterSlot slot{4, 10.0f, 20.0f, 0, 0, 0};
    auto ch = std::make_unique<TemporaryCharacterObject>(&manager, &slot);
    ch->RefreshDisplay();
    ch->Remove();
    EXPECT_EQ(ch->GetDisplay(), nullptr);
    ch.reset();
    // 573 is also the map id of a default slot, so a removed character leaves the slot looking
    // unused.
    EXPECT_EQ(slot.mapId, 573);
}

TEST(TemporaryCharacter, TalkIdLivesInTheSlot)
{
    TemporaryCharacterSlot slot;
    EXPECT_EQ(slot.mapId, 573);
    auto ch = std::make_unique<TemporaryCharacterObject>(nullptr, &slot);
    EXPECT_EQ(ch->GetTalkId(), 0);
    ch->SetTalkId(17);
    ch.reset();
    EXPECT_EQ(slot.talkId, 17);
    // A second object on the same slot shows that the talk id outlives the first one.
    TemporaryCharacterObject again(nullptr, &slot);
    EXPECT_EQ(again.GetTalkId(), 17);
}

TEST(TemporaryCharacter, TallerRectangleAbove)
{
    TemporaryCharacterSlot slot{4, 50.0f, 60.0f, 0, 0, 0};
    TemporaryCharacterObject ch(nullptr, &slot);
    const FARMMAIN::MAP::MapRect r = ch.GetRectSmall();
    // From (50, 60) the small rectangle spans 7 pixels to each side, 10 up and 4 down; the medium
    // one reaches just 7 up.
    EXPECT_EQ(r.left, 43);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 57);
    EXPECT_EQ(r.bottom, 64);
    EXPECT_EQ(ch.GetRectMedium().top, 53);
}

} // namespace
