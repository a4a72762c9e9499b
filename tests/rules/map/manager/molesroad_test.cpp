/*
 * Runs field moles through their whole course with the map manager and the mole models working
 * together. The fixture builds a small archive in memory with one body and three motions, so the
 * length of each motion is known. A test queues a mole in a slot, has the manager spawn it, then
 * calls Frame, which steps the manager before the models. The slot's phase and state are checked
 * against the model's action, height and visibility.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/memoryarc.h"
#include "disc/arcbuilder.h"
#include "game/field/cobjmng.h"
#include "tilefixture.h"
#include "rules/state/fieldtables.h"
#include "storage/arc/carcmng.h"
#include "zem/zemwriter.h"

using namespace managertest;

namespace {

namespace mzw = pel::zemw;
using Slot = FarmMainMapManager_Implement::MoleSlot;

// The body is a single node named root, the same name the motions give for their one channel.
mzw::Bytes MoleBody()
{
    mzw::NodeDesc root;
    root.name = "root";
    mzw::Chunk modl("MODL");
    for (mzw::Chunk& c : mzw::Nodes({root})) modl.Add(std::move(c));
    return mzw::Image({mzw::Version(3, 1.0f), modl});
}

// Two keys, at frame 0 and at `last`, are enough, as the tests depend on how long a motion runs.
mzw::Bytes MoleMotion(const std::string& name, int32_t last)
{
    const mzw::Chunk channel = mzw::Channel(0, true, 0, 0, {mzw::Key{0, 1, {0, 0, 0}}, mzw::Key{last, 1, {1, 0, 0}}});
    return mzw::Image({mzw::Animation(name, 0, last, 0, {"root"}, {channel})});
}

class MolesRoad : public FieldTest {
protected:
    MolesRoad()
    {
        // The archive manager has to exist before the archive is made, and the destructor takes
        // things down the other way round, users first.
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        EXPECT_TRUE(b.AddData("an_024_00.zem", 0, MoleBody()));
        EXPECT_TRUE(b.AddData("mo_024_00_deru.zem", 0, MoleMotion("mo_024_00_deru", 20)));
        EXPECT_TRUE(b.AddData("mo_024_00_moguru.zem", 0, MoleMotion("mo_024_00_moguru", 80)));
        EXPECT_TRUE(b.AddData("mo_024_00_tatakareru.zem", 0, MoleMotion("mo_024_00_tatakareru", 140)));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        field = std::make_unique<CObjMng>();
        CObjMng::SetInstance(field.get());
    }
    ~MolesRoad() override
    {
        manager.reset();
        field.reset();
        arc.reset();
        pel::DestroyArcMng();
    }
    // A frame of the manager, then of the moles' models.
    void Frame()
    {
        Frames(1);
        for (int i = 0; i < 4; ++i) {
            if (CObjMole* mole = field->GetMole(i)) {
                // Update comes before UpdateMotion, so the height it sets is read from the motion
                // as the previous frame left it.
                mole->Update(1.0f / 60.0f);
                mole->UpdateMotion(1.0f / 60.0f);
            }
        }
    }
    // Frames until the slot's phase or state changes; how many it took.
    int FramesWhile(const Slot& slot, int phase, int state, int most = 400)
    {
        int n = 0;
        // The slot is a reference, so each pass sees what the last frame changed. `most` ends the
        // loop if nothing does, and the result is then 400 by default.
        while (slot.phase == phase && slot.state == state && n < most) {
            Frame();
            ++n;
        }
        return n;
    }
    int Action(int slot) const
    {
        const CObjMole* mole = field->GetMole(slot);
        // -1 stands both for no mole in the slot and for a mole without a current action.
        return mole != nullptr && mole->GetCurrentAction() != nullptr ? mole->GetCurrentAction()->GetId() : -1;
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CObjMng> field;
};

} // namespace

TEST_F(MolesRoad, AFieldMoleRisesWaitsAndSinksThroughItsActions)
{
    Load(2);
    Slot& slot = *manager->GetMoleSlot(1);
    slot.state = Slot::kQueued;
    slot.cellX = 7;
    slot.cellY = 8;
    manager->SpawnQueuedMoles();
    ASSERT_NE(field->GetMole(1), nullptr);
    CObjMole& mole = *field->GetMole(1);
    EXPECT_EQ(Action(1), CObjMole::kDigUp);
    EXPECT_TRUE(mole.visible);

    FramesWhile(slot, Slot::kRising, Slot::kActive);
    EXPECT_EQ(slot.phase, Slot::kWaiting);
    EXPECT_EQ(Action(1), CObjMole::kStop);
    EXPECT_FLOAT_EQ(mole.m_root.m_translation.y(), 0.5f) << "up";

    // 240 frames at 60 a second keep the mole up for four seconds, well under the limit of 400.
    EXPECT_EQ(FramesWhile(slot, Slot::kWaiting, Slot::kActive), 240);
    EXPECT_EQ(Action(1), CObjMole::kDigDown);
    // The end of the sinking shows in the state, which goes from active to free, so the loop has
    // to watch both values.
    FramesWhile(slot, Slot::kSinking, Slot::kActive);
    EXPECT_EQ(slot.state, Slot::kFree);
    EXPECT_EQ(Action(1), CObjMole::kStop);
    EXPECT_FALSE(mole.visible) << "gone under";
    // The height follows the motion a frame behind: the last update of the
    // sinking read the frame before the end.
    EXPECT_LT(mole.m_root.m_translation.y(), -4.5f);
}

TEST_F(MolesRoad, AStruckMoleGoesDownOnce)
{
    Load(2);
    Slot& slot = *manager->GetMoleSlot(0);
    slot.state = Slot::kQueued;
    slot.cellX = 4;
    slot.cellY = 4;
    manager->SpawnQueuedMoles();
    Frame();
    Tile(4, 4).SetObject(FARMMAIN::kKindStone, FARMMAIN::kStageObject);
    EXPECT_EQ(manager->StrikeRockAt(At(4, 4), 3), 0);
    EXPECT_EQ(slot.phase, Slot::kSinking);
    EXPECT_EQ(Action(0), CObjMole::kStrikeDown);
    EXPECT_EQ(data.player.GetSpotCount(), 1u);
    // The second blow returns 0 like the first, but the mole is already sinking, so the spot count
    // stays at 1.
    EXPECT_EQ(manager->StrikeRockAt(At(4, 4), 3), 0);
    EXPECT_EQ(data.player.GetSpotCount(), 1u) << "already going down";
    const int frames = FramesWhile(slot, Slot::kSinking, Slot::kActive);
    EXPECT_EQ(slot.state, Slot::kFree);
    // Fits the motion of 140 frames, with a few frames of slack; the others end at 20 and 80.
    EXPECT_GE(frames, 135);
    EXPECT_FALSE(field->GetMole(0)->visible);
}
