/*
 * Drives the name entry scene with scripted keys and compares what it held after chosen frames:
 * cursor, name bytes, sounds, sprites, transfers and map entries. A test first queues its whole
 * script through EntryRun, keeping the frame numbers that Press returns, then calls Go once and
 * looks those frames up. The snapshots are taken by a per-frame callback, so nothing can be looked
 * up before Go. Scripts that never accept a name end by running out of budget and expect a stopped
 * run. A last test checks the limit of the sprite list by itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/nameentry.h"
#include "rules/scenes/start/screenframes.h"
#include "rules/scenes/start/startscreen.h"
#include "sys/string/strconv.h"

using scenetest::SceneDriver;
using scenetest::SceneRun;
using starttest::ScreenFrame;

namespace {

// One character per column, 15 in all, so an entered character tells which column the cursor was
// on: column 12 gives す.
constexpr char16_t kRow[] = u"あいうえおかきくけこさしすせそ";

// The scene's state copied at the end of one frame. The name keeps its zero bytes, since it is
// copied by length, while the result stops at its first zero.
struct EntryView {
    int set = 0;
    int row = 0;
    int column = 0;
    int position = 0;
    int confirmation = 0;
    std::string name;
    std::string result;
    std::vector<int> sounds; // requested during the frame
};

// A name entry driven with one key every other frame from frame 40 (the
// fade-in has ended by then), and what it looked like after every frame.
struct EntryRun {
    // The default entry is a member and is built before this body runs, so the row texts arrive
    // after its construction. The callback holds a pointer to this object, which must stay where
    // it is until the run ends.
    explicit EntryRun(int budget = 4000) : driver(budget)
    {
        for (int set = 0; set < NameEntry::kSets; ++set) {
            for (int row = 0; row < NameEntry::kRows; ++row) {
                std::u16string text = kRow;
                if (row == 5) {
                    // Row 5 is shorter than the others: columns 0 to 9 in sets 0 and 1, and 0 to
                    // 12 in set 2. The cursor tests depend on these lengths.
                    text.resize(set == 2 ? 13 : 10);
                }
                // Message numbers run six to a set, so row 5 of set 2 is the first number plus 17.
                driver.Texts().texts[NameEntry::kFirstRowMessage + 6 * set + row] = text;
            }
        }
        driver.OnFrame([this](int frame) {
            // The entry is looked up anew each frame, so a test may replace it before Go.
            const NameEntry::Implement& b = entry->Body();
            EntryView v{b.set, b.row, b.column, b.position, b.confirmation,
                        std::string(reinterpret_cast<const char*>(b.name.data()), NameEntry::kNameBytes - 1),
                        std::string(reinterpret_cast<const char*>(b.result.data())), {}};
            const auto& all = driver.Sounds();
            // The driver's sound list grows over the whole run; starting at the count seen last
            // time leaves just this frame's sounds.
            for (std::size_t i = soundsSeen; i < all.size(); ++i) {
                v.sounds.push_back(all[i].id);
            }
            soundsSeen = all.size();
            views[frame] = v;
            screens[frame] = ScreenFrame::Of(entry->Body());
            tileUsers[frame] = TileSlotPool::GetUserCount();
        });
    }
    // The frame the key is read on.
    int Press(uint16_t key)
    {
        // The first key falls on frame 40, the second on 42. The free frame between them keeps
        // repeated presses of one key apart.
        const int frame = next;
        driver.Keys(frame, key);
        next += 2;
        return frame;
    }
    void PressTimes(uint16_t key, int times)
    {
        for (int i = 0; i < times; ++i) Press(key);
    }
    // Answers the question asked after the last key.
    void Answer(int choice) { driver.Answer(next + 60, choice), next += 120; }
    SceneRun Go() { return driver.Run(*entry); }
    // Throws for a frame that was not recorded, so a script that outlasts its run fails instead of
    // comparing default values.
    const EntryView& After(int frame) { return views.at(frame); }

    // Declared before the entry, so it is built first and destroyed last.
    SceneDriver driver;
    std::unique_ptr<NameEntry> entry = std::make_unique<NameEntry>(nullptr, nullptr);
    int next = 40;
    std::size_t soundsSeen = 0;
    std::map<int, EntryView> views;
    starttest::ScreenFrames screens;
    std::map<int, int> tileUsers;
};

std::string Sjis(std::u16string_view text) { return pel::WideToCp932(text); }

} // namespace

TEST(NameEntry, TheSixthCharacterJumpsToOkAndASeventhReplacesIt)
{
    EntryRun r;
    // Five moves right between six presses enter columns 0 to 5, あ to か.
    for (int i = 0; i < 6; ++i) {
        r.Press(kKeyA);
        if (i < 5) r.Press(kKeyRight);
    }
    const int up = r.Press(kKeyUp);
    const int seventh = r.Press(kKeyA);
    // One Start is enough: the seventh character has sent the cursor back to OK, as the sixth did.
    r.Press(kKeyStart);
    r.Answer(1);
    const SceneRun run = r.Go();
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator, nullptr);
    // The frame before the next key still shows what the sixth character left behind.
    const EntryView& afterSix = r.After(up - 1);
    EXPECT_EQ(afterSix.row, NameEntry::kCommandRow);
    EXPECT_EQ(afterSix.column, 12);
    EXPECT_EQ(afterSix.position, 5);
    EXPECT_EQ(afterSix.name, Sjis(u"あいうえおか"));
    EXPECT_EQ(r.After(up).row, 4) << "column 12 is past row 5 in set 0";
    EXPECT_EQ(r.After(seventh).name, Sjis(u"あいうえおす"));
    EXPECT_EQ(r.After(seventh).position, 5);
    EXPECT_EQ(std::string(r.entry->GetName()), Sjis(u"あいうえおす"));
}

TEST(NameEntry, AcceptingAtOnceKeepsTheSixBlankMarks)
{
    EntryRun r;
    r.Press(kKeyStart);
    // The first Start moves the cursor to OK; only this second one accepts.
    r.Press(kKeyStart);
    r.Answer(1);
    ASSERT_FALSE(r.Go().stopped);
    EXPECT_EQ(std::string(r.entry->GetName()), Sjis(u"＿＿＿＿＿＿"));
}

TEST(NameEntry, BlankMarksStayUntilDeletedAndNoKeepsTheName)
{
    EntryRun r;
    r.Press(kKeyA);
    r.Press(kKeyRight);
    r.Press(kKeyA);
    r.Press(kKeyRight);
    r.Press(kKeyA);
    r.Press(kKeyStart);
    const int accept = r.Press(kKeyStart);
    r.Answer(2);
    // The answer moves the script on by 120 frames, so this is the last frame before the next key,
    // well after the question was answered.
    const int afterNo = r.next - 1;
    for (int i = 0; i < 3; ++i) {
        r.Press(kKeyR);
        // Each round of R and B takes out one blank mark, and three rounds leave あいう alone.
        r.Press(kKeyB);
    }
    r.Press(kKeyStart);
    r.Answer(1);
    ASSERT_FALSE(r.Go().stopped);
    EXPECT_EQ(r.After(accept).confirmation, 1);
    // The result is filled as soon as the question is asked, with the blank marks still in it.
    EXPECT_EQ(r.After(accept).result, Sjis(u"あいう＿＿＿"));
    EXPECT_EQ(r.After(accept).sounds, std::vector<int>{0x4005D});
    const EntryView& no = r.After(afterNo);
    EXPECT_EQ(no.confirmation, 0);
    EXPECT_EQ(no.position, 3);
    EXPECT_EQ(no.name, Sjis(u"あいう＿＿＿"));
    EXPECT_EQ(std::string(r.entry->GetName()), Sjis(u"あいう"));
}

TEST(NameEntry, BOnTheFirstCell)
{
    EntryRun r(400);
    // Six presses empty the six cells from the first position; the seventh finds nothing to delete
    // and gets the warning sound.
    r.PressTimes(kKeyB, 6);
    const int warned = r.Press(kKeyB);
    r.Press(kKeyStart);
    const int refused = r.Press(kKeyStart);
    const int refusedA = r.Press(kKeyA);
    // Down wraps from the command row to row 0 and keeps column 12, so the next two characters are
    // す and せ.
    r.Press(kKeyDown);
    r.Press(kKeyA);
    r.Press(kKeyRight);
    r.Press(kKeyA);
    r.Press(kKeyL);
    r.Press(kKeyL);
    // Back at position 0, B removes す and せ moves up into the first cell.
    const int removed = r.Press(kKeyB);
    EXPECT_TRUE(r.Go().stopped);
    const std::string empty(NameEntry::kNameBytes - 1, '\0');
    EXPECT_EQ(r.After(warned).sounds, std::vector<int>{0x4005F});
    // The length is given because the literal starts with a zero byte, which would otherwise end
    // the string at once.
    EXPECT_EQ(r.After(warned).name.substr(0, 2), std::string("\0 ", 2));
    EXPECT_EQ(r.After(refused).confirmation, 0);
    // An accepted name makes this same sound, so the confirmation value is what shows the refusal.
    // A on OK sounds the warning instead.
    EXPECT_EQ(r.After(refused).sounds, std::vector<int>{0x4005D}) << "Start on OK, refused";
    EXPECT_EQ(r.After(refusedA).sounds, std::vector<int>{0x4005F});
    EXPECT_EQ(r.After(removed).sounds, std::vector<int>{0x40007});
    EXPECT_EQ(r.After(removed).position, 0);
    EXPECT_EQ(r.After(removed).name.substr(0, 2), Sjis(u"せ"));
    EXPECT_EQ(r.After(removed).name[2], '\0');
}

TEST(NameEntry, CursorSetsAndPositions)
{
    struct Step {
        uint16_t key;
        int set, row, column, position;
        int sound;
    };
    // Each row is a key and the state after it, continuing from the row before, so a step inserted
    // here changes all that follow. The command row has stops at columns 2, 7 and 12 and wraps at
    // both ends. Moving up or down keeps the column, even one between the stops, such as 11.
    const Step steps[] = {
        {kKeyStart, 0, 6, 12, 0, 0x40063},
        {kKeyRight, 0, 6, 2, 0, 0x40063},
        {kKeyRight, 0, 6, 7, 0, 0x40063},
        {kKeyRight, 0, 6, 12, 0, 0x40063},
        {kKeyLeft, 0, 6, 7, 0, 0x40063},
        {kKeyLeft, 0, 6, 2, 0, 0x40063},
        {kKeyLeft, 0, 6, 12, 0, 0x40063},
        {kKeyLeft, 0, 6, 7, 0, 0x40063},
        {kKeyA, 2, 6, 7, 0, 0x40062},      // previous set from set 0
        {kKeySelect, 0, 6, 7, 0, 0x40062}, // next set from set 2
        {kKeySelect, 1, 6, 7, 0, 0x40062},
        {kKeySelect, 2, 6, 7, 0, 0x40062},
        {kKeyRight, 2, 6, 12, 0, 0x40063},
        {kKeyUp, 2, 5, 12, 0, 0x40063},    // row 5 reaches column 12 in set 2
        {kKeySelect, 0, 5, 12, 0, 0x40062},
        {kKeySelect, 1, 5, 12, 0, 0x40062},
        {kKeyUp, 1, 4, 12, 0, 0x40063},
        {kKeyLeft, 1, 4, 11, 0, 0x40063},
        {kKeyDown, 1, 6, 11, 0, 0x40063},  // past row 5 in set 1
        {kKeyDown, 1, 0, 11, 0, 0x40063},
        {kKeyUp, 1, 6, 11, 0, 0x40063},
        {kKeyL, 1, 6, 11, 0, 0x40063},
        {kKeyR, 1, 6, 11, 1, 0x40063},
        {kKeyR, 1, 6, 11, 2, 0x40063},
        {kKeyR, 1, 6, 11, 3, 0x40063},
        {kKeyR, 1, 6, 11, 4, 0x40063},
        {kKeyR, 1, 6, 11, 5, 0x40063},
        {kKeyR, 1, 6, 11, 5, 0x40063},
    };
    // The 28 keys end on frame 94, inside the budget.
    EntryRun r(200);
    std::vector<int> frames;
    for (const Step& s : steps) frames.push_back(r.Press(s.key));
    EXPECT_TRUE(r.Go().stopped);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const EntryView& v = r.After(frames[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(v.set, steps[i].set);
        EXPECT_EQ(v.row, steps[i].row);
        EXPECT_EQ(v.column, steps[i].column);
        EXPECT_EQ(v.position, steps[i].position);
        // One sound for every key, even for L at position 0 and R at position 5, which move
        // nothing.
        EXPECT_EQ(v.sounds, std::vector<int>{steps[i].sound});
    }
}

TEST(NameEntry, ACharacterPastAShorterRowWritesNothing)
{
    EntryRun r(200);
    r.Press(kKeySelect);
    r.Press(kKeySelect);
    r.Press(kKeyUp);
    r.Press(kKeyLeft);
    r.Press(kKeyUp);
    r.Press(kKeyLeft); // row 5, column 11 of set 2
    // The change to set 0 leaves the cursor at column 11, though row 5 has just 10 characters
    // there.
    r.Press(kKeySelect);
    const int entered = r.Press(kKeyA);
    EXPECT_TRUE(r.Go().stopped);
    EXPECT_EQ(r.After(entered).row, 5);
    EXPECT_EQ(r.After(entered).column, 11);
    EXPECT_EQ(r.After(entered).position, 0);
    EXPECT_EQ(r.After(entered).name, Sjis(u"＿＿＿＿＿＿"));
    EXPECT_EQ(r.After(entered).sounds, std::vector<int>{0x4005F});
}

namespace {

constexpr uint32_t kNePageBytes = NameEntry::Implement::kPageBytes;

// A page is 60 tiles, 30 columns by 2 rows. Page 0 holds the prompt, 1 to 6 the character rows, 7
// the commands and 8 the name, which starts at tile 480.
uint32_t NePageAddress(int page) { return kHandheldVideoBase + 60u * 32u * static_cast<uint32_t>(page); }

// The pages whose transfer a frame queued.
std::vector<int> NeQueuedPages(const ScreenFrame& f)
{
    std::vector<int> pages;
    // The result is in page order, not in the order queued, and a page queued twice appears twice,
    // so comparing with a list also catches repeats.
    for (int k = 0; k < 9; ++k) {
        for (const DmaRequest& r : f.To(NePageAddress(k))) {
            EXPECT_EQ(r.control, starttest::CopyWord(kNePageBytes));
            pages.push_back(k);
        }
    }
    return pages;
}

} // namespace

TEST(NameEntry, TheScreenIsSetUpUnderForcedBlankAndShownForTheFadeIn)
{
    EntryRun r(60);
    // Counted with the entry already built, so the higher count after set-up shows that the run
    // itself takes the cursor's slot.
    const int usersBefore = TileSlotPool::GetUserCount();
    EXPECT_TRUE(r.Go().stopped);
    using starttest::MapEntry;
    const ScreenFrame& blank = r.screens.at(1);
    EXPECT_NE(blank.display & kDisplayControlForcedBlank, 0);
    int setUp = 0;
    const ScreenFrame* f = starttest::FirstWithTransfers(r.screens, &setUp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(setUp, 2) << "set up in the forced blank, which ends before the fade-in";
    EXPECT_EQ(f->display & kDisplayControlForcedBlank, 0);
    EXPECT_EQ(starttest::SceneDisplayBits(f->display), starttest::SceneDisplayBits(NameEntry::kDisplayControl));
    EXPECT_EQ(f->layers[1], 0x1841);
    EXPECT_EQ(f->layers[2], 0x1F02);
    EXPECT_EQ(f->blend, 0x3F);

    // Frame tiles 600 to 608 and background palette 0, as much as the
    // placeholder assets hold.
    ASSERT_EQ(f->To(kHandheldVideoBase + 600 * 32).size(), 1u);
    EXPECT_EQ(f->To(kHandheldVideoBase + 600 * 32)[0].control, starttest::CopyWord(kHandheldAssetBlockSize));
    ASSERT_EQ(f->To(kHandheldPaletteBase).size(), 1u);
    EXPECT_EQ(f->To(kHandheldPaletteBase)[0].control, starttest::CopyWord(32));
    // Every page once, no label page without a label.
    EXPECT_EQ(NeQueuedPages(*f), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(f->To(kHandheldVideoBase + 540 * 32).empty());
    // The cursor's eight tiles in colour 8, its colour in sprite palette 4.
    const std::vector<DmaRequest> fill = f->To(kHandheldSpriteTileBase, kDmaKindFill);
    ASSERT_EQ(fill.size(), 1u);
    // Tiles have four bits per pixel, so each hex digit is one pixel of colour 8. Eight tiles of
    // 32 bytes make the 256 below.
    EXPECT_EQ(fill[0].source, 0x88888888u);
    EXPECT_EQ(fill[0].control, DmaFillControlWord(kHandheldSpriteTileBase, 256));
    // Palettes are 32 bytes and colours 2, so colour 8 of palette 4 lies at 4 * 32 + 2 * 8 = 144.
    EXPECT_EQ(HandheldRead16(kHandheldSpritePaletteBase + 4 * 32 + 2 * 8), 0x027F);
    EXPECT_GT(r.tileUsers.at(setUp), usersBefore);

    // The fade's frames queue nothing; from then on each frame queues the
    // name line alone while the rows stand.
    EXPECT_TRUE(r.screens.at(setUp + 1).transfers.empty());
    EXPECT_EQ(NeQueuedPages(r.screens.at(45)), std::vector<int>{8});
    EXPECT_EQ(r.screens.at(45).transfers.size(), 1u);

    // The text map: blank tile 418 around the pages laid from tile 60 k.
    struct Cell {
        int row, column;
        uint16_t tile;
    };
    // Within a page the tile is 60 * page + 30 * line + column: row 5, column 29 is the end of
    // page 1, 60 + 30 + 29 = 119. The blank tile 418 belongs to page 6, at column 28 of its lower
    // line. Row 5 of a set is drawn there, and its 13 characters at most, two columns each, end at
    // column 25.
    for (const Cell& c : {Cell{0, 0, 418}, Cell{1, 9, 418}, Cell{1, 10, 10}, Cell{2, 15, 45}, Cell{1, 16, 418},
                          Cell{1, 4, 418}, Cell{1, 18, 480 + 18}, Cell{2, 29, 480 + 59}, Cell{3, 0, 418},
                          Cell{4, 0, 60}, Cell{5, 29, 119}, Cell{14, 0, 360}, Cell{15, 29, 419}, Cell{16, 5, 418},
                          Cell{17, 2, 418}, Cell{17, 3, 423}, Cell{18, 26, 476}, Cell{18, 27, 418},
                          Cell{19, 10, 418}, Cell{31, 31, 418}}) {
        EXPECT_EQ(MapEntry(NameEntry::kTextMapBlock, c.row, c.column), c.tile) << c.row << ", " << c.column;
    }
    // The 30 x 20 frame from tile 600 on the frame layer.
    for (const Cell& c : {Cell{0, 0, 600}, Cell{0, 1, 601}, Cell{0, 29, 604}, Cell{1, 0, 602}, Cell{1, 1, 603},
                          Cell{1, 29, 608}, Cell{19, 0, 605}, Cell{19, 1, 607}, Cell{19, 29, 606}}) {
        EXPECT_EQ(MapEntry(NameEntry::kFrameMapBlock, c.row, c.column), c.tile) << c.row << ", " << c.column;
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), usersBefore) << "the cursor's slot went with the run";
}

TEST(NameEntry, ALabelIsLaidBesideThePromptAndRowsAreQueuedWhenTheSetChanges)
{
    EntryRun r(60);
    const std::string label = Sjis(u"キミの");
    // Replaces the default entry before the run; the callback follows the pointer to the new one.
    r.entry = std::make_unique<NameEntry>(label.c_str(), nullptr);
    const int select = r.Press(kKeySelect);
    EXPECT_TRUE(r.Go().stopped);
    const ScreenFrame* f = starttest::FirstWithTransfers(r.screens);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->To(kHandheldVideoBase + 540 * 32).size(), 1u);
    // Three characters of two columns each give 6 columns by 2 rows of 32-byte tiles.
    EXPECT_EQ(f->To(kHandheldVideoBase + 540 * 32)[0].control, starttest::CopyWord(6 * 2 * 32));
    EXPECT_EQ(starttest::MapEntry(NameEntry::kTextMapBlock, 1, 3), 418);
    EXPECT_EQ(starttest::MapEntry(NameEntry::kTextMapBlock, 1, 4), 540);
    // The label ends at column 9, right before the prompt. Its second line starts 6 tiles on, so
    // its last tile is 540 + 6 + 5 = 551.
    EXPECT_EQ(starttest::MapEntry(NameEntry::kTextMapBlock, 2, 9), 551);
    // The new set's rows are queued on the very frame of the key, and by the next frame the name
    // line is alone again.
    EXPECT_EQ(NeQueuedPages(r.screens.at(select)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(NeQueuedPages(r.screens.at(select + 1)), std::vector<int>{8});
}

TEST(NameEntry, TheCursorAndTheMarkerFollowTheGridAndThePosition)
{
    EntryRun r;
    r.Press(kKeyRight);
    const int down = r.Press(kKeyDown);
    const int moved = r.Press(kKeyR);
    const int ok = r.Press(kKeyStart);
    const int first = r.Press(kKeyRight);
    r.Press(kKeyRight);
    // From column 2 two moves right pass 7 and reach 12, which is OK again, so the next Start asks
    // the question.
    r.Press(kKeyRight);
    const int asked = r.Press(kKeyStart);
    r.Answer(1);
    ASSERT_FALSE(r.Go().stopped);
    struct Expect {
        int frame;
        int x, y, size, shape;
        int markerX;
    };
    // On the grid the cursor is at x = 16 * column, y = 32 + 16 * row; column 1, row 1 gives 16,
    // 48. On the command row it is wider and starts at 16 * column - 8, so 184 for column 12 and
    // 24 for column 2. The marker is at 144 + 16 * position.
    for (const Expect& e : {Expect{down, 16, 48, 1, 0, 144}, Expect{moved, 16, 48, 1, 0, 160},
                            Expect{ok, 184, 136, 2, 1, 160}, Expect{first, 24, 136, 2, 1, 160}}) {
        const std::vector<SpriteEntry>& sprites = r.screens.at(e.frame).sprites;
        ASSERT_EQ(sprites.size(), 2u) << e.frame;
        EXPECT_EQ(sprites[0].x, e.x) << e.frame;
        EXPECT_EQ(sprites[0].attr0, e.y) << e.frame;
        EXPECT_EQ(sprites[0].size, e.size) << e.frame;
        EXPECT_EQ(sprites[0].shape, e.shape) << e.frame;
        EXPECT_EQ(sprites[0].palette, NameEntry::kCursorPalette);
        EXPECT_EQ(sprites[1].x, e.markerX) << e.frame;
        EXPECT_EQ(sprites[1].attr0, 8);
        EXPECT_EQ(sprites[1].size, 1);
    }
    // While the question is pending only the marker is appended, first.
    const std::vector<SpriteEntry>& confirming = r.screens.at(asked + 2).sprites;
    ASSERT_FALSE(confirming.empty());
    EXPECT_EQ(confirming[0].x, 160);
    EXPECT_EQ(confirming[0].attr0, 8);
}

TEST(StartScreen, AFullSpriteListTakesNoMore)
{
    SpriteList list;
    InitSpriteList(list, 0, 0);
    SpriteEntry sprite;
    SpriteEntry::Init(sprite, 16, 8, 0, 4, 0, 1, 0);
    // Three appends more than the list has room for; the extra ones must neither move the count
    // nor write past the array.
    for (int i = 0; i < SpriteList::kEntryCount + 3; ++i) StartScreen::AppendSprite(list, sprite);
    EXPECT_EQ(list.nextSprite, SpriteList::kEntryCount);
    // The last place is really used, so the limit does not come one entry early.
    EXPECT_EQ(list.entries[SpriteList::kEntryCount - 1].x, 16);
}
