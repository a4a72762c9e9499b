/*
 * Checks the sprite code piece by piece: reading animations and frames from an object file,
 * stepping an animation, appending cells to a sprite list, and queueing page rows as copies. The
 * object files are built in memory, so a damaged one is made by cutting bytes off or by naming
 * entries that do not exist. Slot pools count their users, and the tests that take pools bring
 * those counts back to zero, because the next test sees the same counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/runtime/framemapper.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/pagebuf.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "objfile/objfilebuilder.h"

namespace {

using objfile::ObjFileBuilder;
using objfile::TwoStepFile;

void ExpectEmptyFrame(const ObjClasses::FrameRef& f)
{
    EXPECT_EQ(f.cells, nullptr);
    EXPECT_EQ(f.cellCount, 0);
    EXPECT_EQ(f.tiles, nullptr);
    EXPECT_EQ(f.tileBytes, 0u);
    EXPECT_EQ(f.palettes, nullptr);
    EXPECT_EQ(f.paletteBytes, 0u);
    EXPECT_EQ(f.extras, nullptr);
    EXPECT_EQ(f.extraCount, 0);
}

} // namespace

TEST(ObjFile, NoDataAndZeroFileYieldNothing)
{
    const uint8_t zeros[128] = {};
    // No data, a null pointer with a size of 128, and a file of zeros must all behave alike, so a
    // size alone does not make a file readable.
    const AOBCONV::cObjFile views[] = {AOBCONV::cObjFile(), AOBCONV::cObjFile(nullptr, 128),
                                       AOBCONV::cObjFile(zeros, sizeof zeros)};
    for (const AOBCONV::cObjFile& v : views) {
        for (uint32_t i : {0u, 1u, 65535u}) {
            const ObjClasses::AnimationRef a = v.GetAnimation(i);
            EXPECT_EQ(a.steps, nullptr);
            EXPECT_EQ(a.stepCount, 0);
            ExpectEmptyFrame(v.GetFrame(i));
        }
    }
}

TEST(ObjFile, ReadsTablesInOrder)
{
    const std::vector<uint8_t> file = TwoStepFile(4, 2);
    const AOBCONV::cObjFile v(file.data(), file.size());
    EXPECT_EQ(v.GetCount(AOBCONV::cObjFile::kFrames), 2);
    const ObjClasses::AnimationRef a = v.GetAnimation(0);
    ASSERT_NE(a.steps, nullptr);
    EXPECT_EQ(a.stepCount, 2);
    // A step takes four bytes with its duration in the last two, so offset 6 is the duration of
    // the second step, the 2 passed to TwoStepFile.
    EXPECT_EQ(ReadObjU16(a.steps + 6), 2);
    EXPECT_EQ(v.GetAnimation(1).steps, nullptr);
}

TEST(ObjFile, MalformedTablesReadAsEmpty)
{
    // A step table whose count runs past the end of the file.
    std::vector<uint8_t> file = TwoStepFile(4, 2);
    file.resize(file.size() - 2);
    const AOBCONV::cObjFile truncated(file.data(), file.size());
    // Two missing bytes spoil the whole table: its count reads as 0 instead of the entries that
    // are still complete.
    EXPECT_EQ(truncated.GetCount(AOBCONV::cObjFile::kSteps), 0);
    EXPECT_EQ(truncated.GetAnimation(0).steps, nullptr);

    // An animation naming steps beyond the step table; a frame naming cells
    // beyond the cell table.
    ObjFileBuilder b;
    b.Table({3, 0}, 1);
    b.Table({5, 0, 0, 0, 0, 0, 0, 0}, 1);
    b.Raw(1, 52);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Table({0, 1, 0, 1}, 2);
    const AOBCONV::cObjFile bad(b.Bytes().data(), b.Bytes().size());
    // A reference that runs past its table is refused as a whole, not cut down to the entries that
    // exist.
    EXPECT_EQ(bad.GetAnimation(0).steps, nullptr);
    ExpectEmptyFrame(bad.GetFrame(0));
}

TEST(SpriteAnim, StepsThroughTwoSteps)
{
    const std::vector<uint8_t> file = TwoStepFile(4, 2);
    const AOBCONV::cObjFile v(file.data(), file.size());
    SpriteAnim cursor;
    SpriteAnim::Init(cursor, &v, 0, 256);

    struct Expect {
        uint16_t step;
        bool stepChanged, frameChanged, wrapped;
    };
    // Init leaves 256 of time, one call's worth at rate 256, so the first call already moves to
    // step 1. That step lasts two calls, then the third wraps to step 0, which lasts four, and the
    // seventh is on step 1 again.
    const Expect calls[] = {
        {1, true, true, false},  {1, false, false, false}, {0, true, true, true},    {0, false, false, false},
        {0, false, false, false}, {0, false, false, false}, {1, true, true, false},
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        const SpriteAnim::StepReport r = SpriteAnim::Step(cursor);
        EXPECT_EQ(cursor.step, calls[i].step) << i;
        EXPECT_EQ(r.stepChanged, calls[i].stepChanged) << i;
        EXPECT_EQ(r.frameChanged, calls[i].frameChanged) << i;
        EXPECT_EQ(r.wrapped, calls[i].wrapped) << i;
    }
}

TEST(SpriteAnim, ZeroDurationStops)
{
    const std::vector<uint8_t> file = TwoStepFile(4, 0);
    const AOBCONV::cObjFile v(file.data(), file.size());
    SpriteAnim cursor;
    SpriteAnim::Init(cursor, &v, 0, 256);
    SpriteAnim::Step(cursor);
    EXPECT_EQ(cursor.step, 1);
    // A duration of 0 holds the step for good: no time left here does not mean that the step has
    // run out.
    EXPECT_EQ(cursor.timeLeft, 0);
    for (int i = 0; i < 10; ++i) {
        const SpriteAnim::StepReport r = SpriteAnim::Step(cursor);
        EXPECT_FALSE(r.stepChanged);
        EXPECT_EQ(cursor.step, 1);
    }
}

TEST(SpriteAnim, FinishedAtTheLastStepAndBackwards)
{
    const std::vector<uint8_t> file = TwoStepFile(1, 1);
    const AOBCONV::cObjFile v(file.data(), file.size());
    SpriteAnim cursor;
    SpriteAnim::Init(cursor, &v, 0, 256);
    SpriteAnim::Step(cursor); // now on step 1 with one frame left
    EXPECT_TRUE(SpriteAnim::IsFinished(cursor));

    // A negative rate plays the steps backwards. From step 0 the next move would leave the
    // animation, so it counts as finished before it has moved; the call after that wraps to the
    // last step.
    SpriteAnim::Init(cursor, &v, 0, -256);
    EXPECT_TRUE(SpriteAnim::IsFinished(cursor)); // step 0 backwards runs off the start
    const SpriteAnim::StepReport r = SpriteAnim::Step(cursor);
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(cursor.step, 1);
    EXPECT_FALSE(SpriteAnim::IsFinished(cursor));
}

TEST(SpriteAnim, NoStepsReportsNothing)
{
    const AOBCONV::cObjFile v;
    SpriteAnim cursor;
    SpriteAnim::Init(cursor, &v, 0, 256);
    const SpriteAnim::StepReport r = SpriteAnim::Step(cursor);
    EXPECT_FALSE(r.stepChanged || r.frameChanged || r.wrapped);
    // Without steps the call does not even count the time down; 256 is what Init stored.
    EXPECT_EQ(cursor.timeLeft, 256);
    EXPECT_FALSE(SpriteAnim::IsFinished(cursor));
    SpriteAnim::SetAnimation(cursor, 3);
    EXPECT_EQ(cursor.timeLeft, 0);
    // Changing the animation resets the time but keeps the rate, even though animation 3 does not
    // exist.
    EXPECT_EQ(cursor.rate, 256);
}

TEST(SpriteListCells, AppendsVisibleCellsUntilFull)
{
    SpriteList list;
    InitSpriteList(list, 0, 0);
    SpriteEntry cells[3];
    cells[0].attr0 = 10; // 8x8 at (10, 10): on screen
    cells[0].x = 10;
    cells[1].attr0 = 10; // pushed off the right edge
    cells[1].x = 250;
    cells[2].attr0 = 0xF8; // y -8, flipped down to y 0
    const SpriteList::Placement at{};
    // Only the first two cells are passed, and the second is off the screen, so one entry is
    // added.
    SpriteList::AddCells(list, reinterpret_cast<const uint8_t*>(cells), 2, at);
    EXPECT_EQ(list.nextSprite, 1);
    EXPECT_EQ(list.entries[0].attr0, 10);

    SpriteList::Placement flipped{};
    flipped.flip = 2;
    flipped.y = 20;
    SpriteList::AddCells(list, reinterpret_cast<const uint8_t*>(&cells[2]), 1, flipped);
    EXPECT_EQ(list.nextSprite, 2);
    // 0xF8 is -8 as a signed byte. Flipping the 8-high cell gives -(-8) - 8 = 0, and the placement
    // adds 20.
    EXPECT_EQ(list.entries[1].attr0, 20);

    // With 128 entries in use the list is full, so even a visible cell is dropped and the count
    // stays put.
    list.nextSprite = 128;
    SpriteList::AddCells(list, reinterpret_cast<const uint8_t*>(cells), 1, at);
    EXPECT_EQ(list.nextSprite, 128);
}

TEST(SpriteListCells, AffineCellsAreAlwaysAppended)
{
    SpriteList list;
    InitSpriteList(list, 0, 0);
    // Entries 0 to 3 each lend their affineParam to one matrix, m0 to m3; this sets its diagonal.
    list.entries[0].affineParam = 256;
    list.entries[3].affineParam = 256;
    SpriteEntry cell;
    cell.x = 250;
    SpriteList::Placement p{};
    p.affineMode = 3;
    SpriteList::AddCells(list, reinterpret_cast<const uint8_t*>(&cell), 1, p);
    // An x of 250 got a plain cell dropped in the test above; an affine cell skips that check.
    EXPECT_EQ(list.nextSprite, 1);
    EXPECT_EQ(list.entries[0].affineMode, 3);
}

TEST(SpriteListCells, ExtremeAffineParametersAreTakenWide)
{
    // m0 m3 - m1 m2 of these passes the int range.
    SpriteList list;
    InitSpriteList(list, 0, 0);
    list.entries[0].affineParam = 32767;
    list.entries[1].affineParam = -32768;
    list.entries[2].affineParam = 32767;
    list.entries[3].affineParam = 32767;
    SpriteEntry cell;
    cell.attr0 = 100;
    SpriteList::Placement p{};
    p.affineMode = 3;
    SpriteList::AddCells(list, reinterpret_cast<const uint8_t*>(&cell), 1, p);
    ASSERT_EQ(list.nextSprite, 1);
    // The centre (4, 104) maps to (0, 0); the double-size box adds -4.
    EXPECT_EQ(list.entries[0].attr0, 0xF8);
}

TEST(SlotPools, ShareOneInstanceAndHandOutNothing)
{
    // AddRefExisting does not create a pool, so it gives null until AddRef has made one.
    EXPECT_EQ(PaletteSlotPool::AddRefExisting(), nullptr);
    PaletteSlotPool* a = PaletteSlotPool::AddRef();
    PaletteSlotPool* b = PaletteSlotPool::AddRefExisting();
    EXPECT_EQ(a, b);
    // Both calls count as users although they give the same pointer, so each needs a Release of
    // its own.
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 2);
    EXPECT_EQ(a->GetCapacity(), 16);
    PaletteSlotHandle h = a->Alloc();
    EXPECT_EQ(h.slot, nullptr);
    // An empty handle has index 0, so the index alone does not tell whether a slot was obtained.
    EXPECT_EQ(a->GetIndex(h), 0);
    PaletteSlotPool::Release(a);
    PaletteSlotPool::Release(b);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);

    TileSlotPool* t = TileSlotPool::AddRef();
    TileSlotHandle th = t->Alloc(3);
    EXPECT_EQ(th.slot, nullptr);
    EXPECT_EQ(t->Share(th).slot, nullptr);
    TileSlotPool::Release(t);
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST(SlotPools, RingsAcquireNoSlot)
{
    PaletteSlotRing* pr = PaletteSlotRing::Create(4);
    PaletteSlotHandle ph;
    PaletteSlotRing::Acquire(pr, ph);
    EXPECT_EQ(ph.slot, nullptr);
    // A null ring is accepted and leaves the handle empty.
    PaletteSlotRing::Acquire(nullptr, ph);
    EXPECT_EQ(ph.slot, nullptr);
    PaletteSlotRing::Destroy(pr);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);

    const uint8_t counts[8] = {2, 0, 1, 0, 0, 0, 0, 9};
    TileSlotRing* tr = TileSlotRing::Create(counts);
    TileSlotHandle th;
    // The counts cover classes 0 to 7. Classes -1 and 8 lie just outside on either side, 1 has a
    // count of zero, and 7 has the largest.
    for (int c : {-1, 0, 1, 7, 8}) {
        TileSlotRing::Acquire(tr, c, th);
        EXPECT_EQ(th.slot, nullptr);
    }
    TileSlotRing::Destroy(tr);
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST(FrameMapperTest, MapsNothing)
{
    std::vector<uint8_t> tiles(64 * 32, 1);
    std::vector<uint8_t> palettes(32, 2);
    SpriteEntry cell;
    cell.size = 1;
    ObjClasses::FrameRef frame;
    frame.cells = reinterpret_cast<const uint8_t*>(&cell);
    frame.cellCount = 1;
    frame.tiles = tiles.data();
    frame.tileBytes = static_cast<uint32_t>(tiles.size());
    frame.palettes = palettes.data();
    frame.paletteBytes = 32;
    {
        // The block destroys the mapper before the user counts are read; any pool use it still
        // held would show up there.
        ObjFrameUtil::FrameMapper mapper;
        mapper.AddFrame(frame);
        EXPECT_EQ(mapper.GetTileIndex(tiles.data()), -1);
        EXPECT_EQ(mapper.GetPaletteIndex(palettes.data()), -1);
        SpriteList list;
        InitSpriteList(list, 0, 0);
        mapper.DrawFrame(list, frame, 0, 0);
        // The cell's tiles and palette are not mapped, both lookups giving -1, so nothing is
        // drawn.
        EXPECT_EQ(list.nextSprite, 0);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);
}

TEST(FrameMapperTest, SizeClasses)
{
    const int square[4] = {0, 2, 4, 6};
    const int oblong[4] = {1, 2, 3, 5};
    for (int s = 0; s < 4; ++s) {
        // Both kinds of shape can give the same class: size 1 is class 2 for each. Shapes 1 and 2
        // share one table, and a shape or size out of range gives -1.
        EXPECT_EQ(ObjFrameUtil::CellSizeClass(0, s), square[s]);
        EXPECT_EQ(ObjFrameUtil::CellSizeClass(1, s), oblong[s]);
        EXPECT_EQ(ObjFrameUtil::CellSizeClass(2, s), oblong[s]);
    }
    EXPECT_EQ(ObjFrameUtil::CellSizeClass(3, 0), -1);
    EXPECT_EQ(ObjFrameUtil::CellSizeClass(0, 4), -1);
}

TEST(PageBufTest, QueuesRowsOnceAndWraps)
{
    cTaskList vsync;
    PageBuf page;
    PageBuf::Create(page, 64, &vsync, nullptr, kHandheldVideoBase);
    // 64 rows of 8 pixels make 512.
    EXPECT_EQ(page.pageHeight, 512);
    EXPECT_EQ(page.rows[0], 0xFF);

    // An empty range must not link the update task, or a pass would run it with nothing to copy.
    PageBuf::QueueRows(page, 0, 0);
    EXPECT_TRUE(vsync.IsEmpty());
    PageBuf::QueueRows(page, 20, 60); // last 32 rows: 28..59, wrapping at 31
    // The map holds 32 rows of 64 bytes. Rows 28 to 31 fill its end, which makes 4 rows, and row
    // 32 wraps to the top with 28 more, so 4 + 28 = 32 rows cover the map once.
    ASSERT_EQ(page.updateTask.copyCount, 2);
    EXPECT_EQ(page.updateTask.copies[0].destination, kHandheldVideoBase + 28 * 64);
    EXPECT_EQ(page.updateTask.copies[0].bytes, 4u * 64);
    EXPECT_EQ(page.updateTask.copies[1].destination, kHandheldVideoBase);
    EXPECT_EQ(page.updateTask.copies[1].bytes, 28u * 64);
    EXPECT_FALSE(vsync.IsEmpty());

    PageBuf::QueueRows(page, 0, 4); // still queued: ignored
    EXPECT_EQ(page.updateTask.copyCount, 2);
    vsync.Run();
    // The task leaves the list once it has run, which lets the page queue rows again.
    EXPECT_TRUE(vsync.IsEmpty());
}

TEST(PageBufTest, ScrollLimitAndScroll)
{
    cTaskList vsync;
    RegisterBlock regs;
    PageBuf page;
    PageBuf::Create(page, 64, &vsync, &regs, kHandheldVideoBase);
    PageBuf::SetScroll(page, 10); // limit 160 < 170
    EXPECT_EQ(page.shownScroll, 96);

    // The limit is clamped at both ends: 1000 falls to the page height of 512, and 20 rises to
    // 160.
    PageBuf::SetScrollLimit(page, 1000);
    EXPECT_EQ(page.scrollLimit, 512);
    PageBuf::SetScrollLimit(page, 20);
    EXPECT_EQ(page.scrollLimit, 160);

    // Raised so that the next scroll fits: 100 + 160 = 260 is within 512, and the register gets
    // 100 unchanged.
    PageBuf::SetScrollLimit(page, 512);
    PageBuf::SetScroll(page, 100);
    EXPECT_EQ(regs.Get16(kRegBg1VerticalOffset), 100);
    EXPECT_EQ(page.targetTop, 52);
    // Loading starts on a whole row: rows are 8 high, and 48 is the row boundary at or below 52.
    EXPECT_EQ(page.loadedTop, 48);
    EXPECT_FALSE(vsync.IsEmpty());
    vsync.Run();
    PageBuf::SetScroll(page, -3);
    // A negative scroll is not clamped to 0. It is stored in 16 bits as 65536 - 3 = 65533, which
    // is 0xFFFD.
    EXPECT_EQ(regs.Get16(kRegBg1VerticalOffset), 0xFFFD);
}
