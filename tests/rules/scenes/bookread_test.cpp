/*
 * Plays the reading scene, which lists books or letters and shows the text of a chosen one, by
 * pressing keys at planned frame numbers and then looking at the body of the scene. The fixture
 * supplies what the scene reads: a new game's record, a script variable table and a source of
 * texts by id. What is shown depends on the request number given to Make, either one of the list
 * constants or the id of a text. Records, flags and texts must be set before the run, and key
 * frames have to leave time for fades and scrolling. A few tests call the layout or line
 * formatting directly and run no frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/maps/bookread.h"
#include "rules/scenes/scenedriver.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/lettertable.h"
#include "sys/sound/soundids.h"

using BOOKREADMAIN::BookRead;
using scenetest::SceneDriver;

namespace {

class BookVars : public FARMMAIN::ScriptVarTable {
public:
    // Looks before it reads, because values[id] on its own would add an entry for each id that is
    // asked for. An unset variable reads as 0.
    int32_t GetVar(uint32_t id) override { return values.count(id) != 0 ? values[id] : 0; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// Fixture texts by id: each a vector of lines that the source hands out
// with the closing null line.
class BookTexts {
public:
    // The source is registered with this object's address, so the object must not move while it is
    // registered. The destructor takes the source away again, or later lookups would go through a
    // dead pointer.
    BookTexts() { SetBookTextSource(&Source, this); }
    ~BookTexts() { SetBookTextSource(nullptr, nullptr); }
    // The pointers are taken after the lines have been moved into the map entry. Short strings
    // keep their characters inside the string object, so pointers taken earlier could refer to the
    // old place. Setting an id again replaces both its lines and its pointers.
    void Set(int32_t id, std::vector<std::string> lines)
    {
        Entry& e = m_entries[id];
        e.lines = std::move(lines);
        e.pointers.clear();
        for (const std::string& l : e.lines) {
            e.pointers.push_back(l.c_str());
        }
        e.pointers.push_back(nullptr);
    }

private:
    // The pointers refer into the lines next to them, so a copied entry would still point at the
    // first one's strings. The map keeps its entries in place when others are added, which keeps
    // the pointers valid.
    struct Entry {
        std::vector<std::string> lines;
        std::vector<const char*> pointers;
    };
    // An id that was not set gives null, which differs from a text without lines: that one gives a
    // list holding just the closing null.
    static BookText Source(int32_t id, void* user)
    {
        auto& entries = static_cast<BookTexts*>(user)->m_entries;
        const auto it = entries.find(id);
        return it != entries.end() ? it->second.pointers.data() : nullptr;
    }
    std::map<int32_t, Entry> m_entries;
};

// A chapter mark: an empty line whose next byte is "0".
std::string Mark() { return std::string("\0" "0", 2); }

// Stands for the way back out of the scene. It builds nothing; the tests compare its address with
// the generator that the run returns.
class BookNext : public SceneGenerator {
public:
    std::unique_ptr<Scene> Generate() override { return nullptr; }
};

// The order of the members matters: scopedVars takes the address of vars, so it is declared after
// it and is destroyed before it.
class BookReadTest : public ::testing::Test {
protected:
    BookReadTest() : data(FARMMAIN::FarmMainData::NewGame(u"Brookside", u"Ada", {0, 0}, u"Rex")) {}

    std::unique_ptr<BookRead> Make(int32_t request)
    {
        auto next = std::make_unique<BookNext>();
        // The address is noted before the move, after which next is empty. The marker does not own
        // the generator and is good only while the scene or the finished run holds it.
        marker = next.get();
        return std::make_unique<BookRead>(std::move(next), &data, request);
    }

    FARMMAIN::FarmMainData data;
    BookVars vars;
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    BookTexts texts;
    SceneGenerator* marker = nullptr;
};

// Two forced-blank waits, then the list's fade in: its state step reads
// keys from frame 35 on. A key of frame f is seen by the frame's step.
constexpr int kListReady = 35;

} // namespace

TEST_F(BookReadTest, EveryReceivedLetterIsListedInOrderWithItsScroll)
{
    // Letter 301 is never delivered in play: every bit of the received
    // letters, as a save can hold them.
    data.farm.house.GetMailFlags().readMail.fill(0xFFFFFFFFu);
    SceneDriver driver;
    auto scene = Make(BookRead::kLetterList);
    // With no letter open, B leaves the list and so ends the run.
    driver.Keys(kListReady + 2, kKeyB);
    const scenetest::SceneRun run = driver.Run(*scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), marker);
    const BookRead::Implement& body = scene->GetBody();
    ASSERT_EQ(body.GetCount(), 225);
    // The 225 letters have consecutive ids, from 77 for the first to 77 + 224 = 301 for the last.
    for (int i = 0; i < 225; ++i) {
        EXPECT_EQ(body.GetIds()[static_cast<std::size_t>(i)], 77 + i);
    }
    // Eight rows are in view, so 225 - 8 = 217 rows can be scrolled, at 16 pixels each. The scroll
    // is fixed point with 16 fraction bits, hence the shift.
    EXPECT_EQ(body.GetMaxScroll(), (217 * 16) << 16);
    EXPECT_TRUE(body.IsListKindLetters());
}

TEST_F(BookReadTest, EveryHouseConditionGivesFourteenBooksInOrder)
{
    FARMMAIN::HouseState& house = data.farm.house;
    // These calls meet the conditions for the books that a new game lacks. The flags are asserted,
    // so a refused one stops the test here instead of showing up later as a missing book.
    house.RaiseHouseLevel();
    house.RaiseHouseLevel();
    ASSERT_TRUE(house.SetFlag(10));
    ASSERT_TRUE(house.SetFlag(1));
    ASSERT_TRUE(house.SetFlag(4));
    house.RaiseRefrigeratorLevel();
    house.RaiseShelfLevel();
    SceneDriver driver;
    auto scene = Make(BookRead::kBookList);
    driver.Keys(kListReady, kKeyB);
    ASSERT_FALSE(driver.Run(*scene).stopped);
    // The order belongs to the list and is not sorted by id: 189 comes second, and 73 stands
    // before 72.
    const std::vector<int16_t> order = {2, 189, 3, 4, 5, 6, 7, 8, 74, 75, 76, 12, 73, 72};
    const BookRead::Implement& body = scene->GetBody();
    ASSERT_EQ(body.GetCount(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(body.GetIds()[i], order[i]) << i;
    }
    // Fourteen books less the eight in view leave six rows to scroll.
    EXPECT_EQ(body.GetMaxScroll(), (6 * 16) << 16);
    EXPECT_EQ(body.GetTitle(), "\x96\x7B\x88\xEA\x97\x97\x81\x40");
}

TEST_F(BookReadTest, TheCursorStopsAtBothEndsWithItsSound)
{
    SceneDriver driver;
    auto scene = Make(BookRead::kBookList);
    std::map<int, int16_t> cursor;
    // A new game's house has its shelf: nine books. Up on the first, eight
    // downs to the last (the eighth scrolls a row), one more.
    driver.Keys(kListReady, kKeyUp);
    for (int i = 0; i < 8; ++i) {
        // Presses are two frames apart, so the key is up for a frame in between and each press
        // counts as a new one.
        driver.Keys(kListReady + 2 + 2 * i, kKeyDown);
    }
    // Sent eight frames after the last of the downs, by which time the row's scroll has finished
    // and the key is read again.
    driver.Keys(kListReady + 24, kKeyDown);
    driver.Keys(kListReady + 27, kKeyB);
    driver.OnFrame([&](int f) { cursor[f] = scene->GetBody().GetCursor(); });
    ASSERT_FALSE(driver.Run(*scene).stopped);
    ASSERT_EQ(scene->GetBody().GetCount(), 9);
    EXPECT_EQ(cursor[kListReady], 0);
    EXPECT_EQ(cursor[kListReady + 16], 8);
    EXPECT_EQ(cursor[kListReady + 24], 8);
    // Nine books with eight rows in view: the first visible row can go no further than 1.
    EXPECT_EQ(scene->GetBody().GetTop(), 1);
    const std::vector<int> sounds = driver.SoundIds(HandheldSoundRequest::kSong);
    // One up, eight downs and one more down make ten. The move sound therefore plays for the two
    // presses at the ends as well, where the cursor does not move.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SE_CURSOR_MOVE), 10);
    EXPECT_EQ(sounds.back(), SE_CANCEL);
}

TEST_F(BookReadTest, BackFromABookTheListKeepsItsScrollAndCursor)
{
    // Letters 77..88 received (read), as a save holds them.
    data.farm.house.GetMailFlags().readMail[0] = 0xFFF;
    SceneDriver driver;
    auto scene = Make(BookRead::kLetterList);
    // Eight downs: the eighth scrolls the list a row, 4 pixels a frame, and
    // the down during the scroll does not count; one more scrolls again.
    for (int i = 0; i < 8; ++i) {
        // The eighth press falls on kListReady + 14, which is the frame named scrollFrom below.
        driver.Keys(kListReady + 2 * i, kKeyDown);
    }
    const int scrollFrom = kListReady + 14;
    // This press comes while the row is still moving and is lost. The one at scrollFrom + 6 comes
    // after the four scroll frames and counts.
    driver.Keys(scrollFrom + 2, kKeyDown);
    driver.Keys(scrollFrom + 6, kKeyDown);
    // The second scroll starts at scrollFrom + 6 and has reached its end by scrollFrom + 10, so A
    // is pressed on a list at rest.
    const int open = scrollFrom + 12;
    driver.Keys(open, kKeyA);
    std::map<int, uint16_t> position;
    std::map<int, int32_t> state;
    std::map<int, int16_t> cursor;
    driver.OnFrame([&](int f) {
        position[f] = scene->GetBody().GetPosition();
        state[f] = scene->GetBody().GetState();
        cursor[f] = scene->GetBody().GetCursor();
    });
    // The book opens after the fade out and its own fade in; B closes it,
    // the list comes back, B leaves.
    driver.Keys(open + 80, kKeyB);
    driver.Keys(open + 160, kKeyB);
    const scenetest::SceneRun run = driver.Run(*scene);
    ASSERT_FALSE(run.stopped);
    const BookRead::Implement& body = scene->GetBody();
    EXPECT_EQ(cursor[scrollFrom], 8);
    for (int i = 0; i < 4; ++i) {
        // A row is 16 pixels, covered in four steps: 4, 8, 12 and 16 on the frames after the
        // press.
        EXPECT_EQ(position[scrollFrom + 1 + i], 4 * (i + 1)) << i;
    }
    EXPECT_EQ(cursor[scrollFrom + 4], 8);
    EXPECT_EQ(cursor[scrollFrom + 6], 9);
    EXPECT_EQ(position[scrollFrom + 10], 32);
    EXPECT_EQ(body.GetTop(), 2);
    // The cursor counts from the start of the whole list, not from the top of the view. With the
    // top at 2, cursor 9 is row 9 - 2 = 7, the last of the eight in view.
    EXPECT_EQ(body.GetCursor(), 9);
    // After the return no letter is chosen any more, while the list's scroll of two rows, 2 * 16 =
    // 32 pixels, is still kept.
    EXPECT_EQ(body.GetChosen(), -1);
    EXPECT_EQ(body.GetSavedScroll(), 32);
    // Here the book is on screen. It starts at its own top, so the position reads 0 although the
    // list was left at 32.
    EXPECT_EQ(state[open + 70], 9);
    EXPECT_EQ(position[open + 70], 0);
    // The list came back at its saved scroll.
    EXPECT_EQ(position[open + 150], 32);
    EXPECT_EQ(state[open + 150], 2);
    EXPECT_EQ(cursor[open + 150], 9);
    // The id without text opened a book of no lines.
    EXPECT_EQ(body.GetBodyLines(), 0);
    // Twelve letters less eight rows in view leave four rows to scroll.
    EXPECT_EQ(body.GetMaxScroll(), (4 * 16) << 16);
}

TEST_F(BookReadTest, AShortBookDoesNotScrollAndAClosesItLikeB)
{
    // The first line is the title and is not counted in the body, so these four lines make a body
    // of three.
    texts.Set(300, {"T", "a", "b", "c"});
    SceneDriver driver;
    auto scene = Make(300);
    // Down is held for ten frames to show that a body shorter than the view has no scroll range at
    // all.
    driver.Keys(35, kKeyDown, 10);
    driver.Keys(50, kKeyA);
    const scenetest::SceneRun run = driver.Run(*scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), marker);
    EXPECT_EQ(scene->GetBody().GetBodyLines(), 3);
    EXPECT_EQ(scene->GetBody().GetMaxScroll(), 0);
    EXPECT_EQ(scene->GetBody().GetScroll(), 0);
    // The closing sound is the only one: holding Down in a book is silent, and A sounds the same
    // as B would.
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kSong), std::vector<int>{SE_CANCEL});
}

TEST_F(BookReadTest, AStopCodeEndsTheBookUntilItsProgressPassesTheLevel)
{
    texts.Set(301, {"T", "a", "b", "<123>", "c", "d"});
    // The bound is strict: progress 3 still stops after two lines, and 4 lets the text through.
    // The line with the stop code then counts too, which gives a, b, the code, c and d, five in
    // all.
    for (const auto& [progress, lines] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 2}, {4, 5}}) {
        // Set before the scene of this round is made and run, since the length of the body is
        // worked out from it.
        vars.values[861] = progress;
        SceneDriver driver;
        auto scene = Make(301);
        driver.Keys(40, kKeyB);
        ASSERT_FALSE(driver.Run(*scene).stopped);
        EXPECT_EQ(scene->GetBody().GetBodyLines(), lines) << progress;
    }
}

TEST_F(BookReadTest, WithLHeldUpClimbsARowAFrameToThePreviousMark)
{
    std::vector<std::string> lines = {"T"};
    for (int i = 0; i < 30; ++i) {
        // Line i comes after the title, so it has index i in the body and the mark is found at 4.
        // Mark is built with an explicit length because its first byte is zero. Its two literals
        // are kept apart, since a zero directly after the escape would be read as part of it.
        lines.push_back(i == 4 ? Mark() : std::string("ab"));
    }
    texts.Set(302, lines);
    SceneDriver driver;
    auto scene = Make(302);
    // Down with R: 8 pixels a frame, to 20 rows down.
    driver.Keys(35, kKeyDown | kKeyR, 40);
    // Held for frames 80 to 109, longer than the sixteen rows up to the mark need, so that a view
    // running past the mark would be noticed.
    driver.Keys(80, kKeyUp | kKeyL, 30);
    driver.Keys(120, kKeyB);
    std::map<int, uint16_t> position;
    driver.OnFrame([&](int f) { position[f] = scene->GetBody().GetPosition(); });
    ASSERT_FALSE(driver.Run(*scene).stopped);
    const BookRead::Implement& body = scene->GetBody();
    EXPECT_EQ(body.GetMarks(), std::vector<int32_t>{4});
    // Thirty body lines less eight in view leave 22 rows.
    EXPECT_EQ(body.GetMaxScroll(), (22 * 16) << 16);
    // Forty frames at 8 pixels make 320, which is 20 rows of 16. That is short of the limit of 22,
    // so the start of the climb is not a clamped value.
    EXPECT_EQ(position[79], 20 * 16);
    // Frame 80 takes the press; rows 19 .. 4 follow, one a frame, and the
    // view stays on the mark while L is held.
    for (int row = 19; row >= 4; --row) {
        // Row 19 is expected on frame 81 and row 4 on frame 96.
        EXPECT_EQ(position[81 + 19 - row], row * 16) << row;
    }
    EXPECT_EQ(position[109], 4 * 16);
    // Frame 110 is the first one without the keys; letting go must not move the view either.
    EXPECT_EQ(position[110], 4 * 16);
}

TEST_F(BookReadTest, ANameTagStaysWithinTheLineBuffer)
{
    const std::u16string longName(64, u'n');
    // Both names are made long enough that one of them fills a whole line by itself.
    data.player.name.Set(longName);
    data.farm.farmName.Set(longName);
    auto scene = Make(BookRead::kBookList);
    BookRead::Implement::Line out{};
    // Filled with another letter so that a missing terminator or a part left unwritten would show
    // up in the comparison.
    out.fill('x');
    scene->GetBody().FormatLine("<p>ab<f>", out);
    // The player's name takes all the room up to the terminator, so neither "ab" nor the farm's
    // name can follow.
    EXPECT_EQ(std::string(out.data()), std::string(out.size() - 1, 'n'));
    scene->GetBody().FormatLine("\x82\xa0<p>", out);
    // The two-byte character in front of the tag has to come through whole before the name fills
    // the rest.
    EXPECT_EQ(std::string(out.data(), 2), "\x82\xa0");
    EXPECT_EQ(std::string(out.data()).size(), out.size() - 1);
    // An unknown tag ends the line, so "cd" is dropped. A numeric code, as in the next call, is
    // left out and the text after it stays.
    scene->GetBody().FormatLine("ab<x>cd", out);
    EXPECT_EQ(std::string(out.data()), "ab");
    scene->GetBody().FormatLine("<120>ab", out);
    EXPECT_EQ(std::string(out.data()), "ab");
    // Cut lines: a short stop code, a lone tag start, half a character.
    for (const char* cut : {"<12", "<", "<c", "\x82"}) {
        scene->GetBody().FormatLine(cut, out);
        // At most one byte may come out, so neither both bytes of "<c" nor the "ab" left in the
        // buffer by an earlier call can appear.
        EXPECT_LE(std::string(out.data()).size(), 1u) << cut;
    }
}

TEST_F(BookReadTest, ListRowsShowTitlesAndAnEmptyLetterListIgnoresA)
{
    // Only this book has a text. A listed book without one must show an empty row and not stop the
    // list.
    texts.Set(2, {"\x96\x7B"});
    SceneDriver driver;
    auto scene = Make(BookRead::kBookList);
    driver.Keys(kListReady, kKeyB);
    ASSERT_FALSE(driver.Run(*scene).stopped);
    EXPECT_EQ(scene->GetBody().GetSlotText(2), "\x96\x7B");
    EXPECT_EQ(scene->GetBody().GetSlotText(3), "");

    // A second driver keeps the sounds of the first run out of the comparison at the end.
    SceneDriver letters;
    auto empty = Make(BookRead::kLetterList);
    letters.Keys(kListReady, kKeyA);
    letters.Keys(kListReady + 2, kKeyDown);
    letters.Keys(kListReady + 4, kKeyB);
    const scenetest::SceneRun run = letters.Run(*empty);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(empty->GetBody().GetCount(), 0);
    EXPECT_EQ(empty->GetBody().GetCursor(), 0);
    // With nothing to open, A makes no sound. Down still plays the move sound although the cursor
    // stays at 0, and B then closes the list.
    EXPECT_EQ(letters.SoundIds(HandheldSoundRequest::kSong),
              (std::vector<int>{SE_CURSOR_MOVE, SE_CANCEL}));
}

TEST(LetterByNumber, CoversTheReceivedLetters)
{
    EXPECT_EQ(FARMMAIN::GetLetterInfoByNumber(0), FARMMAIN::GetLetterInfo(77));
    EXPECT_EQ(FARMMAIN::GetLetterInfoByNumber(224), FARMMAIN::GetLetterInfo(301));
    EXPECT_EQ(FARMMAIN::GetLetterInfoByNumber(225), nullptr);
    // Numbers count from letter 77, so -78 would come out as id -1. It has to be refused just like
    // 225, the first number past letter 301.
    EXPECT_EQ(FARMMAIN::GetLetterInfoByNumber(-78), nullptr);
}

TEST_F(BookReadTest, ItsGeneratorBuildsTheReadingWithTheWayBack)
{
    auto next = std::make_unique<BookNext>();
    // Taken before the generator is moved away, to compare with what the run hands back.
    SceneGenerator* back = next.get();
    BookRead::CustomGenerator generator(std::move(next), &data, BookRead::kBookListB);
    SceneDriver driver;
    driver.Keys(kListReady, kKeyB);
    const scenetest::SceneRun run = driver.RunGenerated(generator);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), back);
}

TEST_F(BookReadTest, AVeryLongBookIsCutToWhatItsScrollCanHold)
{
    // One line is the title, which leaves 4999 for the body. Unlimited, that would scroll (4999 -
    // 8) * 16 = 79856 pixels, more than the 32767 that fit above 16 fraction bits in a signed
    // 32-bit value.
    texts.Set(303, std::vector<std::string>(5000, "ab"));
    auto scene = Make(303);
    // The layout is called directly, so no frame has to run for the line count and the scroll
    // range to be set.
    scene->GetBody().LayoutBook();
    EXPECT_EQ(scene->GetBody().GetBodyLines(), BookRead::Implement::kMaxBodyLines);
    EXPECT_EQ(scene->GetBody().GetMaxScroll(), ((BookRead::Implement::kMaxBodyLines - 8) * 16) << 16);
    // A range that had wrapped round could turn negative, which this rules out in addition to the
    // exact value.
    EXPECT_GT(scene->GetBody().GetMaxScroll(), 0);
}
