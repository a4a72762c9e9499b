/*
 * Builds shop and recipe table images in memory and checks what CRMenuData keeps of them. One
 * group hands each image straight to ReadShopParam or ReadCookParam, while the other packs images
 * into an archive and lets the CRMenuData constructor find them there. Both fixtures send log
 * lines into g_tableLog, so a test can tell a silent result from a reported one. They also put the
 * previous capture back and empty the play data links afterwards, because both are process-wide
 * state. In the archive tests, the archive has to be registered before the table object is
 * constructed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "menudata/menudatawriter.h"
#include "storage/arc/carc.h"
#include "storage/content/content_fixture.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/base/log.h"
#include "ui/crmenudata.h"

namespace {

using namespace pel::menuw;

// The capture is a free function with no object to write into, so its lines land in this global.
// Both fixtures clear it in SetUp, which keeps one test's lines out of the next.
std::vector<std::string> g_tableLog;

void CaptureTableLog(const char* tag, const char* text) { g_tableLog.push_back(std::string(tag) + ": " + text); }

// A table image in a block of exactly its size, so the sanitizer build
// sees any read past the image.
class ExactImage {
public:
    // An empty image still gets a block of one byte while m_size stays 0, so Span() has a real
    // pointer but no readable length. The copy is skipped in that case because data() of an empty
    // vector may be null, which memcpy does not allow even for zero bytes.
    explicit ExactImage(const Bytes& bytes) : m_size(bytes.size()), m_data(new uint8_t[bytes.size() ? bytes.size() : 1])
    {
        if (!bytes.empty()) std::memcpy(m_data.get(), bytes.data(), bytes.size());
    }
    std::span<const uint8_t> Span() const { return {m_data.get(), m_size}; }

private:
    std::size_t m_size;
    std::unique_ptr<uint8_t[]> m_data;
};

// The table object without the start-up loads: the archive manager is
// not there, so both tables start empty.
class MenuTableTest : public ::testing::Test {
protected:
    // The capture is installed before the table is constructed, so lines logged during
    // construction end up in g_tableLog. The second clear drops them, and each test then sees only
    // what its own reads report.
    void SetUp() override
    {
        g_tableLog.clear();
        m_previousCapture = pel::log::SetCapture(&CaptureTableLog);
        data = std::make_unique<CRMenuData>();
        g_tableLog.clear();
    }
    // The table is destroyed while the capture is still in place, and the links are emptied last
    // so that the next test starts without them.
    void TearDown() override
    {
        data.reset();
        pel::log::SetCapture(m_previousCapture);
        pel::GetPlaydataLinks() = {};
    }

    // The image is freed when this returns, and the tests look at the rows afterwards. The rows
    // must therefore own their names and values and not point into the image.
    void ReadShop(const Bytes& bytes)
    {
        const ExactImage image(bytes);
        data->ReadShopParam(image.Span());
    }

    std::unique_ptr<CRMenuData> data;
    pel::log::Capture m_previousCapture = nullptr;
};

// Words that can be told apart by row: tag 3 puts 3 in word 0, 30 in word 6 and -3 in word 31.
// Word 31 is the last of the 32, so a copy that stops early shows up there.
std::vector<int32_t> ShopWords(int32_t tag) { return Words(32, {{0, tag}, {6, tag * 10}, {31, -tag}}); }

// The extreme positions, -4 and 0x7FFFFFFF, show that signed 32-bit values survive the read. An
// empty name ends up as hasName false, and an index on either side of the table gives null.
TEST_F(MenuTableTest, ThreeShopRowsReadBackWordsNamesAndPositions)
{
    Table t;
    t.rows = {ShopRow("icon_a", ShopWords(1), 1, 2, 3), ShopRow("", ShopWords(2), -4, 5, 6),
              ShopRow("icon_c", ShopWords(3), 7, 8, 0x7FFFFFFF)};
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 3);
    const std::vector<ShopParamRow>& rows = data->GetShopRows();
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(rows[r].filled);
        EXPECT_EQ(rows[r].values[0], r + 1);
        EXPECT_EQ(rows[r].Word(ShopParamRow::kPrice), (r + 1) * 10);
        EXPECT_EQ(rows[r].values[31], -(r + 1));
    }
    EXPECT_EQ(rows[0].name, "icon_a");
    EXPECT_TRUE(rows[0].hasName);
    EXPECT_FALSE(rows[1].hasName);
    EXPECT_EQ(rows[2].name, "icon_c");
    EXPECT_EQ(rows[0].position, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(rows[1].position, (std::array<int32_t, 3>{-4, 5, 6}));
    EXPECT_EQ(rows[2].position, (std::array<int32_t, 3>{7, 8, 0x7FFFFFFF}));
    EXPECT_EQ(data->GetShopRow(3), nullptr);
    EXPECT_EQ(data->GetShopRow(-1), nullptr);
    EXPECT_TRUE(g_tableLog.empty());
}

// A name counts only if a "VALU" follows it in the same row. The first row has its name too late
// and the second has no values at all, so both end without a name.
TEST_F(MenuTableTest, TheNameIsKeptOnlyBeforeTheValues)
{
    Table t;
    Row after{"SHOP", {Values(ShopWords(1)), Name("late")}, std::nullopt};
    Row noValues{"SHOP", {Name("alone"), Position(9, 9, 9)}, std::nullopt};
    t.rows = {after, noValues};
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 2);
    const ShopParamRow& a = data->GetShopRows()[0];
    EXPECT_FALSE(a.hasName);
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.values[0], 1);
    // A row without "VALU" keeps no values and no name (its position is
    // still copied).
    const ShopParamRow& b = data->GetShopRows()[1];
    EXPECT_TRUE(b.filled);
    EXPECT_FALSE(b.hasName);
    EXPECT_EQ(b.values, (std::array<int32_t, 32>{}));
    EXPECT_EQ(b.position, (std::array<int32_t, 3>{9, 9, 9}));
}

// A slot is used up by each chunk, not by each "SHOP" chunk. The "COOK" chunk leaves row 1
// unfilled and zeroed, and "b" lands in row 2 instead of row 1.
TEST_F(MenuTableTest, AForeignChunkTakesASlotAndShiftsTheLaterRows)
{
    Table t;
    t.rows = {ShopRow("a", ShopWords(1)), Row{"COOK", {Values(ShopWords(7))}, std::nullopt}, ShopRow("b", ShopWords(2))};
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 3);
    const std::vector<ShopParamRow>& rows = data->GetShopRows();
    EXPECT_EQ(rows[0].values[0], 1);
    EXPECT_FALSE(rows[1].filled);
    EXPECT_EQ(rows[1].values, (std::array<int32_t, 32>{}));
    EXPECT_EQ(rows[2].values[0], 2);
    EXPECT_EQ(rows[2].name, "b");
}

// The count word decides the table's size. With 2, the third chunk is ignored; with 5, the three
// chunks are followed by two unfilled rows.
TEST_F(MenuTableTest, TheRowCountBoundsTheWalk)
{
    Table t;
    t.rows = {ShopRow("a", ShopWords(1)), ShopRow("b", ShopWords(2)), ShopRow("c", ShopWords(3))};
    t.count = 2;
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 2);
    EXPECT_EQ(data->GetShopRows()[1].values[0], 2);

    // The same object is read a second time, so a read has to replace the old rows. Appending
    // would give 7 rows here, not 5.
    t.count = 5;
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 5);
    EXPECT_EQ(data->GetShopRows()[2].values[0], 3);
    for (int r = 3; r < 5; ++r) {
        EXPECT_FALSE(data->GetShopRows()[r].filled);
        EXPECT_EQ(data->GetShopRows()[r].values, (std::array<int32_t, 32>{}));
        EXPECT_FALSE(data->GetShopRows()[r].hasName);
    }
}

// A size of 0 would leave the walk standing on the same sub-chunk, so it ends the row there and
// the "VALU" behind it is not reached. The next row is still found, because its place comes from
// the row's own size and not from where the inner walk stopped.
TEST_F(MenuTableTest, ASubChunkOfSizeZeroEndsTheRow)
{
    Table t;
    Row row{"SHOP", {Name("kept"), SubChunk{"PADD", {}, 0u}, Values(ShopWords(4))}, std::nullopt};
    t.rows = {row, ShopRow("next", ShopWords(5))};
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 2);
    EXPECT_TRUE(data->GetShopRows()[0].filled);
    EXPECT_EQ(data->GetShopRows()[0].values, (std::array<int32_t, 32>{}));
    EXPECT_EQ(data->GetShopRows()[1].values[0], 5);
    EXPECT_EQ(data->GetShopRows()[1].name, "next");
}

// Each malformed table reads only inside its image (the sanitizer build
// checks the reads) and keeps what lies before the fault.
struct MalformedCase {
    const char* what;
    Bytes bytes;
    int rows;       // rows the table gets
    int firstValue; // word 0 of row 0
    // Whether a reader reports the fault. The image goes to two readers, so a set flag means two
    // log lines.
    bool logged;
};

std::vector<MalformedCase> MalformedCases()
{
    std::vector<MalformedCase> cases;
    // Gives a fresh, well-formed table per case, so that one case's damage does not carry over
    // into the next.
    auto three = [] {
        Table t;
        t.rows = {ShopRow("a", ShopWords(1)), ShopRow("b", ShopWords(2)), ShopRow("c", ShopWords(3))};
        return t;
    };
    {
        // The count word still yields three rows, and row 0 lies before the fault, so it keeps its
        // 1.
        Table t = three();
        t.rows[1].sizeWord = 100000; // the second row runs past the container
        cases.push_back({"row past the container", Build(t), 3, 1, false});
    }
    {
        // A value block that claims more than its row holds is dropped whole, not clipped, so word
        // 0 stays 0. The row itself still counts.
        Table t = three();
        t.rows[0].subs[1].sizeWord = 100000; // "VALU" runs past its row
        cases.push_back({"sub-chunk past its row", Build(t), 3, 0, false});
    }
    {
        Table t = three();
        t.rows[0].subs[1].sizeWord = 5; // below its own head
        cases.push_back({"sub-chunk below its head", Build(t), 3, 0, false});
    }
    {
        // A bad container, unlike a bad row, gives up the whole table: no rows and one log line
        // per reader.
        Table t = three();
        t.containerSize = 100000;
        cases.push_back({"container past the file", Build(t), 0, 0, true});
    }
    {
        Table t = three();
        t.containerSize = 4;
        cases.push_back({"container below its head", Build(t), 0, 0, true});
    }
    {
        // Bytes 4 to 7 read, low byte first, as 0xFFFFFFF0. In 32-bit arithmetic, adding 16 to
        // that wraps to 0, which would look like a valid offset, so the bounds check must not
        // wrap.
        Bytes b = Build(three());
        b[4] = 0xF0, b[5] = b[6] = b[7] = 0xFF; // header size near the 32-bit limit
        cases.push_back({"container offset past the file", b, 0, 0, true});
    }
    {
        Table t = three();
        t.rows[0].subs[0] = SubChunk{"NAME", {'a', 'b', 'c'}, std::nullopt};
        cases.push_back({"name without its zero", Build(t), 3, 1, false});
    }
    {
        Table t = three();
        t.count = -3;
        cases.push_back({"negative count", Build(t), 0, 0, false});
    }
    {
        Table t = three();
        t.count = 0x7FFFFFFF; // capped by what the container can hold
        const Bytes b = Build(t);
        // At 8 bytes a row after the first 24 bytes, an image of 424 bytes would give (424 - 24) /
        // 8 = 50 rows. The result is larger than the three rows present, and the cap keeps the
        // count word from sizing the table.
        const int room = int((b.size() - 16 - 8) / 8);
        cases.push_back({"huge count", b, room, 1, false});
    }
    {
        // The container's size now reaches past the end of the image, so the table is refused as a
        // whole even though the earlier rows are complete.
        Bytes b = Build(three());
        b.resize(b.size() - 40); // cut inside the last row
        cases.push_back({"truncated file", b, 0, 0, true});
    }
    cases.push_back({"shorter than the header", Bytes{1, 2, 3, 4, 5, 6, 7}, 0, 0, true});
    cases.push_back({"empty image", Bytes{}, 0, 0, true});
    return cases;
}

// One table object goes through all the cases, so a case that expects 0 rows also shows that the
// previous case's rows are gone.
TEST_F(MenuTableTest, MalformedTablesReadNothingOutsideTheImage)
{
    for (const MalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.what);
        g_tableLog.clear();
        ReadShop(c.bytes);
        // The temporary image lives until the end of this full expression, so the span stays valid
        // for the whole call. Only the log lines and the sanitizer judge this read.
        data->ReadCookParam(ExactImage(c.bytes).Span());
        ASSERT_EQ(data->GetShopRowCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(data->GetShopRows()[0].values[0], c.firstValue);
        }
        EXPECT_EQ(g_tableLog.size(), c.logged ? 2u : 0u);
    }
}

// The malformed cases look only at word 0, while this checks the name itself: three letters
// without an ending zero are dropped whole, not kept as "abc".
TEST_F(MenuTableTest, NameWithoutItsZeroGivesNoName)
{
    Table t;
    t.rows = {Row{"SHOP", {SubChunk{"NAME", {'a', 'b', 'c'}, std::nullopt}, Values(ShopWords(1))}, std::nullopt}};
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 1);
    EXPECT_FALSE(data->GetShopRows()[0].hasName);
    EXPECT_EQ(data->GetShopRows()[0].name, "");
    EXPECT_EQ(data->GetShopRows()[0].values[0], 1);
}

TEST_F(MenuTableTest, AShortValueBlockCopiesWhatItHolds)
{
    Table t;
    Row row = ShopRow("a", Words(32, {{0, 0x11223344}, {1, 0x55667788}, {2, 0x7FEEDDCC}}));
    // Ten bytes hold words 0 and 1 and half of word 2. The low bytes of 0x7FEEDDCC come first, so
    // CC DD arrive and the upper half must already be zero.
    row.subs[1].data.resize(10);
    t.rows = {row};
    ReadShop(Build(t));
    ASSERT_EQ(data->GetShopRowCount(), 1);
    const ShopParamRow& r = data->GetShopRows()[0];
    EXPECT_EQ(r.values[0], 0x11223344);
    EXPECT_EQ(r.values[1], 0x55667788);
    EXPECT_EQ(r.values[2], 0xDDCC); // two of its four bytes
    EXPECT_EQ(r.values[3], 0);
    EXPECT_EQ(r.name, "a");
}

TEST_F(MenuTableTest, MaterialCodesNameTheirItems)
{
    // Indexed by code - 3, so code 9 gives items[6], which is 297. The ids have gaps and cannot be
    // computed from the code; codes outside 3 to 11 give 421.
    const int items[] = {287, 288, 289, 290, 291, 292, 297, 372, 373};
    for (int code = 3; code <= 11; ++code) EXPECT_EQ(GetMaterialItem(code), items[code - 3]) << code;
    for (int code : {-1, 0, 2, 12, 1000}) EXPECT_EQ(GetMaterialItem(code), 421) << code;
}

// The tables through the archive manager, as the application system makes
// them at start-up.
class MenuArchiveTest : public content_test::ContentTest {
protected:
    // The archive manager has to exist before Load registers an archive with it. No table is built
    // here, because each test first chooses what the archive holds.
    void SetUp() override
    {
        ContentTest::SetUp();
        g_tableLog.clear();
        m_previousCapture = pel::log::SetCapture(&CaptureTableLog);
        pel::GetPlaydataLinks() = {};
        pel::CreateArcMng();
    }
    // The manager was handed a bare pointer, so the archive is taken out of it before being freed.
    // arc is null when a test stopped before opening one.
    void TearDown() override
    {
        if (arc) pel::CArcMng::GetInstance()->RemoveArc(arc.get());
        arc.reset();
        pel::log::SetCapture(m_previousCapture);
        pel::GetPlaydataLinks() = {};
        ContentTest::TearDown();
    }

    // Writes the entries to a real archive file, opens it and registers it. It has to run before a
    // CRMenuData is constructed. TearDown unregisters only the archive held in arc, so each test
    // calls this once.
    void Load(const std::vector<std::pair<std::string, Bytes>>& entries)
    {
        pel::tools::ArcBuilder b;
        for (const auto& [name, bytes] : entries) ASSERT_TRUE(b.AddData(name, 0, bytes));
        content_test::WriteBytes(m_loose / "menu.arc", b.Build());
        arc = std::make_unique<pel::CArc>(pel::GetResourcePath("menu.arc", false));
        ASSERT_TRUE(arc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(arc.get());
    }

    // Each value tells its row and word: word 5 of row 2 is 2005. Words 0 and 1 are then
    // overwritten, since the play data reads them as recipe id and second value.
    static Bytes CookTable(int rows)
    {
        Table t;
        for (int32_t r = 0; r < rows; ++r) {
            std::vector<int32_t> w(51);
            for (int32_t k = 0; k < 51; ++k) w[std::size_t(k)] = r * 1000 + k;
            w[0] = r;     // recipe id: bit r of the recipe flags
            w[1] = 7 + r; // an ordinary recipe
            t.rows.push_back(CookRow(w));
        }
        return Build(t);
    }

    std::unique_ptr<pel::CArc> arc;
    pel::log::Capture m_previousCapture = nullptr;
};

TEST_F(MenuArchiveTest, StartUpReadsBothTablesFromTheArchives)
{
    Table shop;
    shop.rows = {ShopRow("a", ShopWords(1), 1, 2, 3), ShopRow("b", ShopWords(2)), ShopRow("c", ShopWords(3))};
    Load({{CRMenuData::kShopFile, Build(shop)}, {CRMenuData::kCookFile, CookTable(1)}});
    CRMenuData data;
    ASSERT_EQ(data.GetShopRowCount(), 3);
    EXPECT_EQ(data.GetShopRows()[0].name, "a");
    EXPECT_EQ(data.GetShopRows()[2].values[0], 3);
    EXPECT_EQ(data.GetShopRows()[0].position[2], 3);
    // A COOK row of 51 words round-trips.
    ASSERT_EQ(data.GetRecipeRowCount(), 1);
    // Starts at 2 because CookTable overwrites words 0 and 1. Row 0 adds no thousands, so word k
    // is simply k.
    for (int k = 2; k < 51; ++k) EXPECT_EQ(data.GetRecipeRows()[0].values[std::size_t(k)], k) << k;
    EXPECT_EQ(data.GetRecipeSecondValue(0), 7);
    EXPECT_EQ(data.GetRecipeSecondValue(1), 0);
    EXPECT_EQ(data.GetRecipeSecondValue(-1), 0);
    EXPECT_TRUE(g_tableLog.empty());
    // The play data reads the rows through its links.
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    ASSERT_NE(links.recipeRowCount, nullptr);
    EXPECT_EQ(links.recipeRowCount(), 1);
    EXPECT_EQ(links.recipeSecondValue(0), 7);
    EXPECT_EQ(links.recipeFirstValue(0), 0);
}

TEST_F(MenuArchiveTest, AMissingFileIsAnEmptyTableAndOneLine)
{
    Load({{CRMenuData::kCookFile, CookTable(2)}});
    CRMenuData data;
    EXPECT_EQ(data.GetShopRowCount(), 0);
    EXPECT_EQ(data.GetRecipeRowCount(), 2);
    ASSERT_EQ(g_tableLog.size(), 1u);
    EXPECT_NE(g_tableLog[0].find("ZRShopParam.bin"), std::string::npos) << g_tableLog[0];
    // Loading again rebuilds the table.
    data.LoadShopParam(CRMenuData::kCookFile);
    EXPECT_EQ(data.GetShopRowCount(), 2);
    EXPECT_FALSE(data.GetShopRows()[0].filled); // its chunks are not "SHOP"
}

TEST_F(MenuArchiveTest, LearnedRecipesCountTheLoadedRows)
{
    Load({{CRMenuData::kCookFile, CookTable(3)}});
    CPlaydata playdata;
    // Bits 0 and 2 of flag group 6 match the recipe ids in word 0 of rows 0 and 2, so row 1 stays
    // unlearned.
    playdata.SetFlag(6, 0, true);
    playdata.SetFlag(6, 2, true);
    EXPECT_EQ(playdata.CountLearnedRecipes(), 0); // no table yet
    {
        CRMenuData data;
        EXPECT_EQ(playdata.CountLearnedRecipes(), 2);
        // The argument counts learned recipes, not table rows: the learned rows are 0 and 2, so
        // entry 1 is row 2.
        EXPECT_EQ(playdata.FindLearnedRecipeRow(1), 2);
    }
    EXPECT_EQ(playdata.CountLearnedRecipes(), 0); // the links went with the table
}

} // namespace
