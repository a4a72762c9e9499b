/*
 * Checks archives from the bytes of their tables up to loading in the background. Tests build
 * blocks with ArcBuilder or entry by entry with PutEntry, write them under the loose root with
 * Put, open them as CArc or CArcLoader and look entries up through the one CArcMng. A CArc is
 * ready or refused once constructed, while a loader is queued, started by the manager's Update,
 * done on its own thread and finished only at a later Update. Archives answer look-ups oldest
 * first and only while they live, so the lifetimes of the objects matter here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content_fixture.h"
#include "disc/arcbuilder.h"
#include "storage/arc/arctable.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/lzs/lzs.h"
#include "sys/base/logcapture.h"

using namespace content_test;
using pel::tools::ArcBuilder;

namespace {

// A null pointer becomes a visible text, so a failed look-up shows as a mismatch instead of a
// crash. The caller's n must not run past the entry.
std::string AsText(const uint8_t* p, std::size_t n)
{
    return p ? std::string(reinterpret_cast<const char*>(p), n) : "<null>";
}

// Writes the low byte first whatever the host's byte order: 0x1234 is stored as 34 12. The buffer
// must already reach at + 2.
void Put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Fills one table entry: count at 0, type at 2, offset at 4, size at 8 and the name from 16. Bytes
// 12 to 15 are not touched and no terminator is written for the name, so the buffer has to be
// zeroed beforehand.
void PutEntry(std::vector<uint8_t>& b, std::size_t at, uint16_t count, uint16_t type, uint32_t offset, uint32_t size,
              const char* name)
{
    Put16(b, at, count);
    Put16(b, at + 2, type);
    Put32(b, at + 4, offset);
    Put32(b, at + 8, size);
    std::memcpy(&b[at + 16], name, std::strlen(name));
}

// Polls for at least 10 seconds (5000 waits of 2 ms) before it gives up. Done is the thread's own
// state and needs no Update; the caller must have started the loader and must not hold the
// resource lock. A failed ASSERT leaves only this helper, not the test.
void WaitDone(const pel::CArcLoader& loader)
{
    for (int i = 0; i < 5000 && !loader.IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(loader.IsDone());
}

class ArcTest : public ContentTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then each test gets its manager before it makes an archive.
        ContentTest::SetUp();
        pel::CreateArcMng();
    }

    // Writes an archive file under the loose root; returns its resolved path.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteBytes(m_loose / name, bytes);
        return pel::GetResourcePath(name, false);
    }
    std::string Put(const std::string& name, const ArcBuilder& arc)
    {
        // Packs the block when the name holds .lzs anywhere, the same rule the archive goes by
        // when it opens the path. Tests that need a mismatch call the byte version instead.
        return Put(name, name.find(".lzs") != std::string::npos ? arc.BuildLzs() : arc.Build());
    }

    // Dereferences the instance, so it must not be called once DestroyArcMng has run.
    pel::CArcMng& Mng() { return *pel::CArcMng::GetInstance(); }
};

TEST_F(ArcTest, NestedTablesUseTheirOwnOffsetRule)
{
    // Outer table at 0 (2 entries), nested table at 128, its nested table
    // at 128 + 128; data offsets count from the block start.
    std::vector<uint8_t> b(448, 0);
    // Entries are 64 bytes apart and the first one of a table carries the count: 2 here, while the
    // entry at 64 leaves it 0.
    PutEntry(b, 0, 2, 0, 384, 3, "top");
    PutEntry(b, 64, 0, 120, 128, 0, "level1");
    // This offset counts from the nested table itself, so its own nested table is at 256, where
    // the entry for deep is written.
    PutEntry(b, 128, 2, 120, 128, 0, "level2");
    PutEntry(b, 192, 0, 0, 400, 4, "mid");
    PutEntry(b, 256, 1, 0, 416, 5, "deep");
    std::memcpy(&b[384], "TOP", 3);
    std::memcpy(&b[400], "MIDX", 4);
    std::memcpy(&b[416], "DEEPY", 5);
    pel::CArc arc(Put("nested.arc", b));
    ASSERT_TRUE(arc.IsLoaded());
    EXPECT_EQ(AsText(Mng().Find("top"), 3), "TOP");
    EXPECT_EQ(AsText(Mng().Find("mid"), 4), "MIDX");
    EXPECT_EQ(AsText(Mng().Find("deep"), 5), "DEEPY");
    // A nested entry's own name is found too; Find counts every offset
    // from the block start.
    EXPECT_NE(Mng().Find("level2"), nullptr);
    // Both entries hold the offset 128, so both names give the block start plus 128, although
    // level2's table really lies at 256.
    EXPECT_EQ(Mng().Find("level2"), Mng().Find("level1"));
    // Names by index cover the outer table only: mid and deep are not reachable this way, and an
    // index outside 0 to 1 gives an empty name.
    EXPECT_EQ(arc.GetEntryName(0), "top");
    EXPECT_EQ(arc.GetEntryName(1), "level1");
    EXPECT_EQ(arc.GetEntryName(2), "");
    EXPECT_EQ(arc.GetEntryName(-1), "");
}

TEST_F(ArcTest, ObjectsDescendIntoTwoLevelsOfNesting)
{
    // Built from the inside out, because AddNested takes over the finished inner builder.
    ArcBuilder inner;
    inner.AddData("inner.png", 4, Bytes("png2"));
    inner.AddData("inner.bin", 0, Bytes("data2"));
    ArcBuilder middle;
    middle.AddData("middle.dds", 30, Bytes("dds1"));
    middle.AddNested("inner", std::move(inner));
    ArcBuilder outer;
    outer.AddData("outer.png", 4, Bytes("png1"));
    outer.AddNamed("tex/by_name.png", 2);
    outer.AddNested("middle", std::move(middle));
    outer.AddNamed("slot_only", 5);
    pel::CArc arc(Put("objects.lzs", outer));
    ASSERT_TRUE(arc.IsLoaded());
    // Objects are counted through the nesting: outer.png, tex/by_name.png, middle.dds, inner.png
    // and slot_only. The type 0 entry inner.bin is plain data and not counted.
    ASSERT_EQ(arc.GetObjectCount(), 5);
    // Bytes that decode to nothing still fill their slots, in table order.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(arc.GetObject(i), nullptr) << i;
    }
    // The type 5 entry is counted but makes no object, so the last slot stays null.
    EXPECT_EQ(arc.GetObject(4), nullptr);
    EXPECT_EQ(AsText(Mng().Find("inner.bin"), 5), "data2");
    EXPECT_EQ(arc.GetName(), "objects");
}

TEST_F(ArcTest, PngSlotPngLeavesTheLastSlotEmpty)
{
    ArcBuilder a;
    a.AddData("a.png", 4, Bytes("1"));
    a.AddNamed("five", 5);
    a.AddData("b.png", 4, Bytes("2"));
    pel::CArc arc(Put("three.arc", a));
    // The type 5 entry in the middle adds to the count without using a slot. The object of b.png
    // therefore moves up to slot 1 and slot 2 stays null: an object's index is not its entry's
    // index, and callers have to expect null below the count.
    ASSERT_EQ(arc.GetObjectCount(), 3);
    EXPECT_NE(arc.GetObject(0), nullptr);
    EXPECT_NE(arc.GetObject(1), nullptr);
    EXPECT_EQ(arc.GetObject(2), nullptr);
}

TEST_F(ArcTest, FindTakesTheOldestArchiveAndComparesExactly)
{
    ArcBuilder first;
    first.AddData("scene_filenames.bin", 0, Bytes("old"));
    ArcBuilder second;
    second.AddData("scene_filenames.bin", 0, Bytes("new"));
    second.AddData("only_new", 0, Bytes("n"));
    // Held by pointer so that it can be destroyed in mid-test while the newer archive stays.
    auto older = std::make_unique<pel::CArc>(Put("first.arc", first));
    pel::CArc newer(Put("second.lzs", second));
    EXPECT_EQ(AsText(Mng().Find("scene_filenames.bin"), 3), "old");
    // A different case, a shorter name and a longer name all miss, so neither a prefix compare nor
    // one that ignores case would do.
    EXPECT_EQ(Mng().Find("Scene_Filenames.bin"), nullptr);
    EXPECT_EQ(Mng().Find("scene_filenames.bi"), nullptr);
    EXPECT_EQ(Mng().Find("scene_filenames.bin2"), nullptr);
    EXPECT_EQ(AsText(Mng().FindData("only_new"), 1), "n");
    // Destroying the older archive takes its entries out of the look-up, and the name it was
    // hiding in the newer one comes through.
    older.reset();
    EXPECT_EQ(AsText(Mng().Find("scene_filenames.bin"), 3), "new");
    EXPECT_EQ(pel::FindArcBlob("scene_filenames.bin"), nullptr);
}

TEST_F(ArcTest, EmptyTableHasNoEntries)
{
    ArcBuilder empty;
    pel::CArc arc(Put("empty.arc", empty));
    EXPECT_TRUE(arc.IsLoaded());
    EXPECT_EQ(arc.GetObjectCount(), 0);
    EXPECT_EQ(arc.GetEntryName(0), "");
    EXPECT_EQ(Mng().Find(""), nullptr);
}

TEST_F(ArcTest, LzsAnywhereInThePathMeansCompressed)
{
    ArcBuilder a;
    a.AddData("x", 0, Bytes("X"));
    pel::CArc plain(Put("plain.arc", a.Build()));
    // The path ends in .bak, yet the .lzs inside it makes the archive decode the file.
    pel::CArc packed(Put("packed.lzs.bak", a.BuildLzs()));
    EXPECT_TRUE(plain.IsLoaded());
    EXPECT_TRUE(packed.IsLoaded());
    // Only the last extension is cut, so .lzs stays in the name.
    EXPECT_EQ(packed.GetName(), "packed.lzs");
    // An uncompressed block under an ".lzs" name is decoded anyway: refused.
    logtest::LogCapture capture;
    pel::CArc wrong(Put("wrong.lzs", a.Build()));
    const std::string log = capture.Take();
    EXPECT_FALSE(wrong.IsLoaded());
    EXPECT_NE(log.find("wrong.lzs"), std::string::npos);
}

TEST_F(ArcTest, NameComesFromThePath)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // The name starts after the last forward slash and ends before the last dot in what remains.
    // Backslashes and the DISC:: prefix do not separate, so they stay in the name, and the dot in
    // a.b/c belongs to the directory and cuts nothing.
    const Case cases[] = {
        {"resource/ui/ui_data.lzs", "ui_data"},
        {"DISC::resource\\ui\\x.lzs", "DISC::resource\\ui\\x"},
        {"a.b/c", "c"},
        {"noext", "noext"},
        {"dir/.hidden", ""},
        {"x.tar.lzs", "x.tar"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pel::CArc::NameFromPath(c.path), c.name) << c.path;
    }
}

// One malformed table per way of being bad: each leaves the archive empty
// with one log line that names it.
TEST_F(ArcTest, BadTablesGiveAnEmptyArchiveAndOneLogLine)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases;
    // 128 zero bytes hold two entries of 64 bytes, which is the room the broken tables below are
    // measured against.
    auto base = [] { return std::vector<uint8_t>(128, 0); };
    {
        auto b = base();
        // 120 + 9 = 129, one byte past the block of 128.
        PutEntry(b, 0, 1, 0, 120, 9, "x");
        cases.push_back({"bytes past the end", b});
    }
    {
        auto b = base();
        // The sum wraps in 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10, which would pass a plain check
        // of the end against the block size.
        PutEntry(b, 0, 1, 0, 0xFFFFFFF0u, 0x20, "x");
        cases.push_back({"offset wraps", b});
    }
    {
        auto b = base();
        PutEntry(b, 0, 1, 0, 0, 0, "x");
        // Fills the name field, bytes 16 to 63, to its last byte, so a string read would run on
        // into the next entry.
        std::memset(&b[16], 'n', 48);
        cases.push_back({"name not terminated", b});
    }
    {
        auto b = base();
        // Three entries need 192 bytes and the block has 128.
        PutEntry(b, 0, 3, 0, 0, 0, "x");
        cases.push_back({"count past the end", b});
    }
    {
        auto b = base();
        // Type 120 marks a nested table, and offset 0 leads back to the table that holds the
        // entry. Following it without a check would not end.
        PutEntry(b, 0, 1, 120, 0, 0, "self");
        cases.push_back({"table nested in itself", b});
    }
    {
        auto b = base();
        PutEntry(b, 0, 2, 120, 64, 0, "loop");
        PutEntry(b, 64, 0, 120, 0xFFFFFFC0u, 0, "back");
        cases.push_back({"tables nested in each other", b});
    }
    {
        auto b = base();
        // The nested table would start inside the block, but its first entry would end at 100 + 64
        // = 164.
        PutEntry(b, 0, 1, 120, 100, 0, "out");
        cases.push_back({"nested table past the end", b});
    }
    // One byte short of a single entry, so not even the first count can be relied on.
    cases.push_back({"block too small", std::vector<uint8_t>(63, 0)});
    {
        ArcBuilder chain;
        // Wraps the chain once more than the limit allows; NestingUpToTheLimitIsRead wraps it
        // exactly to the limit and loads.
        for (int i = 0; i < pel::kArcMaxNesting + 1; ++i) {
            ArcBuilder outer;
            outer.AddNested("n", std::move(chain));
            chain = std::move(outer);
        }
        cases.push_back({"nested too deep", chain.Build()});
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "bad" + std::to_string(i) + ".arc";
        const std::string path = Put(name, cases[i].block);
        // Made after the file is written and before the archive is opened, so the count of one
        // line covers the opening alone.
        logtest::LogCapture capture;
        pel::CArc arc(path);
        const std::string log = capture.Take();
        EXPECT_FALSE(arc.IsLoaded()) << cases[i].what;
        EXPECT_EQ(arc.GetEntryName(0), "") << cases[i].what;
        // The name x stands in several of these tables; a refused archive must not offer it to
        // look-ups.
        EXPECT_EQ(Mng().Find("x"), nullptr) << cases[i].what;
        EXPECT_NE(log.find(name), std::string::npos) << cases[i].what;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << cases[i].what << ": " << log;
    }
}

TEST_F(ArcTest, NestingUpToTheLimitIsRead)
{
    ArcBuilder chain;
    chain.AddData("bottom", 0, Bytes("B"));
    for (int i = 0; i < pel::kArcMaxNesting; ++i) {
        ArcBuilder outer;
        outer.AddNested("n" + std::to_string(i), std::move(chain));
        chain = std::move(outer);
    }
    pel::CArc arc(Put("deep.arc", chain));
    EXPECT_TRUE(arc.IsLoaded());
    EXPECT_EQ(AsText(Mng().Find("bottom"), 1), "B");
}

TEST_F(ArcTest, MissingArchiveIsEmptyAndLogged)
{
    // The capture has to exist before the archive, because the message comes while the constructor
    // runs.
    logtest::LogCapture capture;
    pel::CArc arc(pel::GetResourcePath("none.lzs", true));
    const std::string log = capture.Take();
    EXPECT_FALSE(arc.IsLoaded());
    EXPECT_NE(log.find("none.lzs"), std::string::npos);
}

TEST_F(ArcTest, UnsafeTextureNamesMakeNoObject)
{
    ArcBuilder a;
    a.AddNamed("../outside.png", 2);
    a.AddNamed("/abs.png", 3);
    a.AddNamed("fine.png", 40);
    logtest::LogCapture capture;
    pel::CArc arc(Put("tex.arc", a));
    const std::string log = capture.Take();
    ASSERT_TRUE(arc.IsLoaded());
    ASSERT_EQ(arc.GetObjectCount(), 3);
    // The two refused names are counted but make no object, so fine.png moves up into slot 0 and
    // slot 1 is null. The archive itself still loads.
    EXPECT_NE(arc.GetObject(0), nullptr);
    EXPECT_EQ(arc.GetObject(1), nullptr);
    EXPECT_NE(log.find("../outside.png"), std::string::npos);
}

TEST_F(ArcTest, NineLoadersEightStartTheNinthWaits)
{
    std::vector<std::unique_ptr<pel::CArcLoader>> loaders;
    for (int i = 0; i < 9; ++i) {
        ArcBuilder a;
        a.AddData("entry" + std::to_string(i), 0, Bytes("v" + std::to_string(i)));
        loaders.push_back(std::make_unique<pel::CArcLoader>(Put("load" + std::to_string(i) + ".lzs", a)));
    }
    // Holding the resource lock keeps every started loader from finishing.
    pel::CWinThreadSync* lock = pel::GetResourceLock();
    // Has to be taken before the Update that starts the threads. It must be released before
    // WaitDone, or the loaders could not get done and the wait would run out.
    lock->Lock();
    Mng().Update();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(loaders[i]->IsStarted()) << i;
    }
    EXPECT_FALSE(loaders[8]->IsStarted());
    // A path counts as registered from the moment its loader exists, even while the loader still
    // waits for a start.
    EXPECT_TRUE(Mng().IsRegistered(loaders[8]->GetPath()));
    // With eight still running, another Update must not start the ninth.
    Mng().Update();
    EXPECT_FALSE(loaders[8]->IsStarted());
    EXPECT_EQ(Mng().CountRunningLoaders(), 8);
    lock->Unlock(0);
    for (int i = 0; i < 8; ++i) {
        WaitDone(*loaders[i]);
    }
    // Done threads count as running until this update marks them finished.
    Mng().Update();
    EXPECT_FALSE(loaders[8]->IsStarted());
    EXPECT_TRUE(loaders[0]->IsFinished());
    // Locked around the Update again so that the ninth cannot get done while the call is still
    // going on; the checks after it would otherwise depend on timing.
    lock->Lock();
    Mng().Update();
    lock->Unlock(0);
    EXPECT_TRUE(loaders[8]->IsStarted());
    WaitDone(*loaders[8]);
    // Being done is not enough: one more Update has to see the loader before the manager reports
    // that all is loaded.
    EXPECT_FALSE(Mng().IsAllLoaded());
    Mng().Update();
    EXPECT_TRUE(Mng().IsAllLoaded());
    EXPECT_FALSE(pel::IsArcLoading());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(AsText(Mng().Find("entry" + std::to_string(i)), 2), "v" + std::to_string(i));
    }
    EXPECT_TRUE(Mng().IsRegistered(loaders[3]->GetPath()));
    EXPECT_FALSE(Mng().IsRegistered(pel::GetResourcePath("unknown.lzs", true)));
    // The loaders own their archives, so clearing the list takes the entries away too.
    loaders.clear();
    EXPECT_EQ(Mng().Find("entry0"), nullptr);
}

TEST_F(ArcTest, AllLoadedOnlyAtTheUpdateAfterDone)
{
    // With no loader at all the manager counts as loaded; making one changes that at once, before
    // any Update.
    EXPECT_TRUE(Mng().IsAllLoaded());
    ArcBuilder a;
    a.AddData("e", 0, Bytes("E"));
    pel::CArcLoader loader(Put("one.lzs", a));
    EXPECT_FALSE(Mng().IsAllLoaded());
    EXPECT_TRUE(pel::IsArcLoading());
    EXPECT_TRUE(Mng().IsRegistered(loader.GetPath()));
    // The thread cannot finish within this update while the lock is held.
    pel::GetResourceLock()->Lock();
    Mng().Update();
    pel::GetResourceLock()->Unlock(0);
    WaitDone(loader);
    // Entries are found as soon as the objects are made.
    EXPECT_EQ(AsText(Mng().Find("e"), 1), "E");
    // Between done and the next Update the entries can already be found while the loader is not
    // yet finished. Code that waits for IsAllLoaded has to keep calling Update.
    EXPECT_FALSE(Mng().IsAllLoaded());
    EXPECT_FALSE(loader.IsFinished());
    Mng().Update();
    EXPECT_TRUE(loader.IsFinished());
    EXPECT_TRUE(Mng().IsAllLoaded());
    EXPECT_EQ(loader.GetName(), pel::CArc::NameFromPath(loader.GetPath()));
    EXPECT_TRUE(Mng().IsRegistered(loader.GetPath()));
}

TEST_F(ArcTest, UnreadableLoaderStillFinishes)
{
    logtest::LogCapture capture;
    pel::CArcLoader missing(pel::GetResourcePath("missing.lzs", true));
    WriteBytes(m_loose / "garbage.lzs", {0xFF, 0xFF, 0, 0, 1, 2, 3});
    pel::CArcLoader garbage(pel::GetResourcePath("garbage.lzs", true));
    ArcBuilder a;
    a.AddData("big", 0, std::vector<uint8_t>(500, 7));
    // The entry alone has 500 bytes, so the decoded block cannot fit into these 64. Declared
    // before the loader so that it outlives it.
    std::vector<uint8_t> small(64);
    pel::CArcLoader tooSmall(Put("small.lzs", a), 0, small.data(), small.size(), 1);
    Mng().Update();
    WaitDone(missing);
    WaitDone(garbage);
    WaitDone(tooSmall);
    Mng().Update();
    // Taken only after the three threads are done, since they may log up to then.
    const std::string log = capture.Take();
    // A failed load still finishes. If it did not, a loop waiting for everything to load would
    // never end; success has to be asked of IsLoaded on each loader.
    EXPECT_TRUE(Mng().IsAllLoaded());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(garbage.IsLoaded());
    EXPECT_FALSE(tooSmall.IsLoaded());
    EXPECT_EQ(Mng().Find("big"), nullptr);
    EXPECT_NE(log.find("missing.lzs"), std::string::npos);
    EXPECT_NE(log.find("garbage.lzs"), std::string::npos);
    EXPECT_NE(log.find("small.lzs"), std::string::npos);
}

TEST_F(ArcTest, LoaderDecodesIntoAGivenDestination)
{
    ArcBuilder a;
    a.AddData("d", 0, Bytes("D"));
    const std::vector<uint8_t> block = a.Build();
    // Lives outside the inner scope, so it outlasts the loader that decodes into it and can be
    // compared afterwards.
    std::vector<uint8_t> dest(block.size());
    {
        pel::CArcLoader loader(Put("dest.lzs", a), 0, dest.data(), dest.size(), 0);
        Mng().Update();
        WaitDone(loader);
        const uint8_t* d = Mng().Find("d");
        ASSERT_NE(d, nullptr);
        // The entry lies inside the given buffer, so pointers from Find are good only as long as
        // the caller keeps that buffer.
        EXPECT_TRUE(d >= dest.data() && d < dest.data() + dest.size());
        EXPECT_EQ(loader.GetCreateFlag(), 0);
    }
    // The loader is gone by now and the decoded block must still be there unchanged.
    EXPECT_EQ(dest, block);
}

TEST_F(ArcTest, LoadersDestroyedWhileQueuedOrRunning)
{
    ArcBuilder a;
    a.AddData("q", 0, Bytes("Q"));
    const std::string path = Put("queued.lzs", a);
    {
        // Destroyed without any Update, so it never starts. It has to leave the queue, or the
        // manager would wait for it for ever.
        pel::CArcLoader queued(path);
    }
    EXPECT_TRUE(Mng().IsAllLoaded());
    auto running = std::make_unique<pel::CArcLoader>(path);
    Mng().Update();
    running.reset(); // waits for its thread
    EXPECT_TRUE(Mng().IsAllLoaded());
    EXPECT_EQ(Mng().Find("q"), nullptr);
    // Shutdown drain with the manager still holding a finished loader.
    pel::CArcLoader last(path);
    while (pel::IsArcLoading()) {
        Mng().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loader named last is still alive here, so its destructor runs when there is no manager
    // any more.
    pel::DestroyArcMng();
    EXPECT_EQ(pel::CArcMng::GetInstance(), nullptr);
}

// A random archive over a small pool of names, so names repeat within an
// archive, across archives and across nesting levels; every entry's bytes
// are its own serial number.
ArcBuilder RandomArc(std::mt19937& rng, uint32_t& serial, int depth)
{
    ArcBuilder arc;
    const int entries = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < entries; ++i) {
        const std::string name = "n" + std::to_string(rng() % 24);
        // One entry in six becomes a nested table, down to depth 2, which bounds the recursion.
        if (depth < 2 && rng() % 6 == 0) {
            arc.AddNested(name, RandomArc(rng, serial, depth + 1));
        } else {
            // The serial is passed by reference through the recursion, so no two data entries of
            // one seed share their bytes.
            const uint32_t id = serial++;
            arc.AddData(name, 0, std::vector<uint8_t>{uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), 0x5A});
        }
    }
    return arc;
}

// Compares the manager's look-up with a plain walk through the blocks in loading order, where the
// first hit wins. The seeds are fixed and the trace names the one that failed, so a failure can be
// run again.
TEST_F(ArcTest, IndexedFindAgreesWithTheLinearWalk)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        uint32_t serial = 1;
        // Runs in step with arcs: the same index means the same archive, and an empty block stands
        // for one that takes no part.
        std::vector<std::vector<uint8_t>> blocks;
        std::vector<std::unique_ptr<pel::CArc>> arcs;
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int a = 0; a < count; ++a) {
            blocks.push_back(RandomArc(rng, serial, 0).Build());
            // Now and then an archive with a bad table: it holds names but
            // never loads, so it takes no part.
            std::vector<uint8_t> written = blocks.back();
            const bool bad = rng() % 5 == 0;
            if (bad) {
                // Overwrites the offset of the first entry with one far past the block, so the
                // whole table is refused.
                Put32(written, 4, 0xFFFFFF00u);
                blocks.back().clear();
            }
            arcs.push_back(
                std::make_unique<pel::CArc>(Put("p" + std::to_string(seed) + "_" + std::to_string(a) + ".arc", written)));
            ASSERT_EQ(arcs.back()->IsLoaded(), !bad);
        }
        auto checkAll = [&] {
            // Names run from n0 to n23, so n24 and n25 are misses in every round.
            for (int n = 0; n < 26; ++n) {
                const std::string name = "n" + std::to_string(n);
                std::span<const uint8_t> expected;
                for (const auto& block : blocks) {
                    // The walk is given no block size and relies on a sound table, which is why
                    // the blocks of bad archives are emptied.
                    const uint8_t* entry = block.empty() ? nullptr : pel::FindArcEntry(block.data(), name);
                    if (entry != nullptr) {
                        const pel::ArcEntryView e = pel::EntryAt(entry);
                        expected = {block.data() + e.offset, e.size};
                        break;
                    }
                }
                const std::span<const uint8_t> found = Mng().FindEntry(name);
                SCOPED_TRACE(name);
                // Compares only whether both sides found something. A failed ASSERT leaves this
                // lambda, not the whole test.
                ASSERT_EQ(found.data() == nullptr, expected.data() == nullptr);
                if (expected.data() != nullptr) {
                    // Data entries are told apart by their serial numbers.
                    ASSERT_EQ(found.size(), expected.size());
                    EXPECT_EQ(std::memcmp(found.data(), expected.data(), std::min<std::size_t>(expected.size(), 4)), 0);
                    EXPECT_EQ(Mng().Find(name), found.data());
                }
            }
        };
        checkAll();
        // Unloading one takes it out as well, also after look-ups were made.
        if (count > 1 && rng() % 2 == 0) {
            const std::size_t gone = rng() % arcs.size();
            // The slot is kept as null and the block emptied, so the indexes of the other archives
            // do not shift.
            arcs[gone].reset();
            blocks[gone].clear();
            SCOPED_TRACE("after unloading");
            checkAll();
        }
        // An archive added after look-ups answers only where no older one does.
        std::vector<uint8_t> late = RandomArc(rng, serial, 0).Build();
        arcs.push_back(std::make_unique<pel::CArc>(Put("p" + std::to_string(seed) + "_late.arc", late)));
        blocks.push_back(late);
        SCOPED_TRACE("after a late archive");
        checkAll();
    }
}

} // namespace
