/*
 * Runs CWinSave's background writes and reads, its deletes, and the system save, automatic save
 * and slot reading built on it, against real files in a temporary folder. A job is started, its
 * status polled until it settles, and a finished read then has to be taken, copied, discarded or
 * cancelled before the next one is accepted. Hooks installed for writes and reads let a test hold,
 * fail or kill a job at a known point. The later tests check when an existing save may be
 * overwritten and when a bad one is first copied to a ".bad" file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/playdata/cplaydatabase.h"
#include "storage/savefile/csystemsave.h"
#include "storage/savefile/cwinsave.h"
#include "storage/savefile/saveblob.h"
#include "storage/savefile/savefolder.h"
#include "storage/savefile/slotfiles.h"
#include "sys/base/log.h"
#include "sys/steam/steamservices.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives each test an empty save folder of its own through the override, and takes hooks, override
// and folder away again afterwards.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pel_savefile_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        pel::SetSaveFolderOverride(m_dir);
    }
    void TearDown() override
    {
        // Cleared here as well as in the tests, because a failed ASSERT leaves the test body early
        // and would carry the hook into the next test.
        pel::SetSaveWriteHook(nullptr);
        pel::SetSaveReadHook(nullptr);
        pel::SetSaveFolderOverride("");
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }

    // A file that is missing or cannot be opened reads as empty, so a comparison with expected
    // bytes also covers its existence.
    Bytes ReadFile(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Polls as a caller does, with a bound so a broken thread fails the
    // test instead of hanging it.
    template <class Status>
    static int WaitWhileBusy(Status status)
    {
        // Returns the last status even when the bound of 10000 polls runs out. Read-waiting ends
        // the loop too: that state lasts until the caller deals with the data, which cannot happen
        // in here.
        int value = status();
        for (int i = 0; i < 10000 && pel::IsSaveBusy(value) && value != pel::kSaveStatusReadWaiting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            value = status();
        }
        return value;
    }

    static int WaitWrite(pel::CWinSave& save)
    {
        return WaitWhileBusy([&] { return save.GetWriteStatus(); });
    }
    static int WaitRead(pel::CWinSave& save)
    {
        return WaitWhileBusy([&] { return save.GetReadStatus(); });
    }

    std::string m_dir;
};

const Bytes kPayload = {1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST_F(SaveFolderTest, WrittenFileIsScrambledAndReadsBack)
{
    pel::CWinSave save;
    EXPECT_EQ(save.GetErrorCode(), pel::kSaveErrorNothing);
    EXPECT_EQ(save.GetWriteStatus(), 0);
    ASSERT_TRUE(save.Write("DPlaydata_3", kPayload.data(), kPayload.size()));
    ASSERT_EQ(WaitWrite(save), pel::kSaveStatusDone);

    Bytes file = ReadFile("DPlaydata_3");
    // The file carries 12 bytes besides the payload, so 9 payload bytes make 21.
    ASSERT_EQ(file.size(), kPayload.size() + 12);
    // The magic number is stored at offset 4 with its lowest byte first. The top byte is widened
    // to unsigned before the shift, since shifting an int by 24 could run into the sign bit.
    EXPECT_EQ(file[4] | (file[5] << 8) | (file[6] << 16) | (std::uint32_t(file[7]) << 24),
              pel::kSaveBlobMagicScrambled);
    EXPECT_FALSE(fs::exists(PathOf("DPlaydata_3.tmp")));

    ASSERT_TRUE(save.Read("DPlaydata_3"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    EXPECT_EQ(save.GetReadLength(), int(kPayload.size()));
    Bytes data;
    ASSERT_TRUE(save.TakeReadData(data));
    EXPECT_EQ(data, kPayload);
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusDone);
    // Data can be taken once. The first take moved the status to done, and nothing is left for a
    // second.
    EXPECT_FALSE(save.TakeReadData(data));
}

TEST_F(SaveFolderTest, ReadOutcomesOfFilesOnDisk)
{
    Bytes plain = pel::MakePlainSaveBlob(kPayload.data(), kPayload.size());
    Bytes scrambled = plain;
    ASSERT_TRUE(pel::ScrambleSaveBlob(scrambled));
    Bytes flipped = scrambled;
    // Inverts one bit and keeps the length, so the size still fits and the damage has to be found
    // from the content. The longer copy is the opposite: its content is intact and only the size
    // is off.
    flipped[14] ^= 0x40;
    Bytes longer = scrambled;
    longer.push_back(0);

    struct Case {
        const char* name;
        const Bytes* file;  // null: no file
        int status;
        std::int64_t error;
    };
    // Plain and scrambled files both read back. Damage ends as corrupt, while a missing file ends
    // as a failed read; callers can tell the two apart by status and by error code.
    const Case cases[] = {
        {"plain", &plain, pel::kSaveStatusReadWaiting, pel::kSaveErrorNothing},
        {"scrambled", &scrambled, pel::kSaveStatusReadWaiting, pel::kSaveErrorNothing},
        {"flipped", &flipped, pel::kSaveStatusReadCorrupt, pel::kSaveErrorCorrupt},
        {"sizeoff", &longer, pel::kSaveStatusReadCorrupt, pel::kSaveErrorCorrupt},
        {"missing", nullptr, pel::kSaveStatusFailed, pel::kSaveErrorRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) WriteFile(c.name, *c.file);
        // A new object for each case, so no status or error code carries over from the one before.
        pel::CWinSave save;
        ASSERT_TRUE(save.Read(c.name));
        EXPECT_EQ(WaitRead(save), c.status);
        EXPECT_EQ(save.GetErrorCode(), c.error);
        Bytes data;
        EXPECT_EQ(save.TakeReadData(data), c.status == pel::kSaveStatusReadWaiting);
        if (c.status == pel::kSaveStatusReadWaiting) {
            EXPECT_EQ(data, kPayload);
        }
    }
}

// An empty file is not reported as corrupt. The read reaches the waiting state with length 0,
// taking it answers false, and the attempt still finishes the read.
TEST_F(SaveFolderTest, EmptyFileEndsDoneWithNothingTaken)
{
    WriteFile("AutoSave", {});
    pel::CWinSave save;
    ASSERT_TRUE(save.Read("AutoSave"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    EXPECT_EQ(save.GetReadLength(), 0);
    Bytes data{1};
    EXPECT_FALSE(save.TakeReadData(data));
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusDone);
}

TEST_F(SaveFolderTest, CopyAndDiscardConsumeTheRead)
{
    pel::CWinSave save;
    ASSERT_TRUE(save.Write("f", kPayload.data(), kPayload.size()));
    ASSERT_EQ(WaitWrite(save), pel::kSaveStatusDone);

    ASSERT_TRUE(save.Read("f"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    std::uint8_t small[4];
    // Nine bytes do not fit into four. The copy is refused, yet the read counts as consumed, so a
    // caller with too small a buffer has to read the file again.
    EXPECT_FALSE(save.CopyReadData(small, sizeof small));
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusDone);

    ASSERT_TRUE(save.Read("f"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    std::uint8_t big[32] = {};
    EXPECT_TRUE(save.CopyReadData(big, sizeof big));
    EXPECT_EQ(Bytes(big, big + kPayload.size()), kPayload);

    ASSERT_TRUE(save.Read("f"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    EXPECT_TRUE(save.DiscardRead());
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusDone);
    EXPECT_FALSE(save.DiscardRead());
}

// Holds every write between its data and its rename until released.
class WriteGate {
public:
    // The hook runs during the save's write and uses this object's mutex and flag, so the gate
    // must outlive any write it holds. Returning true lets the write go on to its rename.
    WriteGate()
    {
        pel::SetSaveWriteHook([this](const std::string&) {
            std::unique_lock lock(m_mutex);
            // Waits on the flag and not just the signal, so a gate opened before the write arrives
            // does not block it.
            m_cond.wait(lock, [this] { return m_open; });
            return true;
        });
    }
    ~WriteGate()
    {
        // Opened first: a write still held would otherwise wait on a gate that is about to
        // disappear.
        Open();
        pel::SetSaveWriteHook(nullptr);
    }
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        // Signalled after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_open = false;
};

TEST_F(SaveFolderTest, WriteWhileWritePendingIsRefused)
{
    pel::CWinSave save;
    {
        WriteGate gate;
        ASSERT_TRUE(save.Write("a", kPayload.data(), kPayload.size()));
        // Certain to be pending, because the gate keeps the write from finishing.
        EXPECT_EQ(save.GetWriteStatus(), pel::kSaveStatusPending);
        // Refused although the name differs: an object takes one write at a time, and the second
        // is turned away, not queued.
        EXPECT_FALSE(save.Write("b", kPayload.data(), kPayload.size()));
        gate.Open();
        // Waited for inside the block, while the gate that the write passes through still exists.
        EXPECT_EQ(WaitWrite(save), pel::kSaveStatusDone);
    }
    pel::SetSaveWriteHook(nullptr);
    EXPECT_TRUE(fs::exists(PathOf("a")));
    EXPECT_FALSE(fs::exists(PathOf("b")));
    EXPECT_TRUE(save.Write("b", kPayload.data(), kPayload.size()));
    EXPECT_EQ(WaitWrite(save), pel::kSaveStatusDone);
}

TEST_F(SaveFolderTest, WaitingReadDoesNotBlockWriteAndSurvivesIt)
{
    pel::CWinSave save;
    ASSERT_TRUE(save.Write("r", kPayload.data(), kPayload.size()));
    ASSERT_EQ(WaitWrite(save), pel::kSaveStatusDone);
    ASSERT_TRUE(save.Read("r"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    // A second read is refused while the first waits to be taken.
    EXPECT_FALSE(save.Read("r"));

    const Bytes other = {42};
    ASSERT_TRUE(save.Write("w", other.data(), other.size()));
    ASSERT_EQ(WaitWrite(save), pel::kSaveStatusDone);

    // Reads and writes have separate states and separate data. The finished write of "w" neither
    // ends the waiting read nor replaces its bytes.
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusReadWaiting);
    Bytes data;
    ASSERT_TRUE(save.TakeReadData(data));
    EXPECT_EQ(data, kPayload);
}

TEST_F(SaveFolderTest, DeleteReportsThroughItsStatus)
{
    pel::CWinSave save;
    // The return value does not say whether a file was deleted. For a missing file it is true, the
    // status becomes failed and the error code stays at nothing. The status is final as soon as
    // the call returns, so there is no wait.
    EXPECT_TRUE(save.Remove("nothing"));
    EXPECT_EQ(save.GetDeleteStatus(), pel::kSaveStatusFailed);
    EXPECT_EQ(save.GetErrorCode(), pel::kSaveErrorNothing);

    WriteFile("there", {1});
    EXPECT_TRUE(save.Delete("there"));
    EXPECT_EQ(save.GetDeleteStatus(), pel::kSaveStatusDone);
    EXPECT_FALSE(fs::exists(PathOf("there")));
}

TEST_F(SaveFolderTest, FailedWriteLeavesThePreviousSaveWhole)
{
    pel::CWinSave save;
    ASSERT_TRUE(save.Write("DPlaydata_0", kPayload.data(), kPayload.size()));
    ASSERT_EQ(WaitWrite(save), pel::kSaveStatusDone);

    // A hook that answers false makes the write fail after its data was written and before the
    // rename. The old file is untouched because new data gets its name only through that rename.
    pel::SetSaveWriteHook([](const std::string&) { return false; });
    // Longer than the old file and filled with another value, so a partial overwrite could not
    // pass for the old payload.
    const Bytes next(5000, 0x77);
    ASSERT_TRUE(save.Write("DPlaydata_0", next.data(), next.size()));
    EXPECT_EQ(WaitWrite(save), pel::kSaveStatusFailed);
    EXPECT_EQ(save.GetErrorCode(), pel::kSaveErrorWrite);
    EXPECT_FALSE(fs::exists(PathOf("DPlaydata_0.tmp")));
    pel::SetSaveWriteHook(nullptr);

    ASSERT_TRUE(save.Read("DPlaydata_0"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    Bytes data;
    ASSERT_TRUE(save.TakeReadData(data));
    EXPECT_EQ(data, kPayload);
}

TEST_F(SaveFolderTest, ProcessKilledMidSaveLeavesThePreviousSaveWhole)
{
    Bytes old = pel::MakePlainSaveBlob(kPayload.data(), kPayload.size());
    ASSERT_TRUE(pel::ScrambleSaveBlob(old));
    // Written without a CWinSave, and likewise in the child. A forked process has only the thread
    // that called fork, so the child must not depend on a worker thread.
    ASSERT_TRUE(pel::WriteSaveFileDurably(PathOf("SystemSave"), old.data(), old.size()));

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies after the new data is on disk and before it replaces the old.
        pel::SetSaveWriteHook([](const std::string&) {
            ::kill(::getpid(), SIGKILL);
            return true;
        });
        Bytes next(100000, 0x55);
        // Not expected to return: the hook kills the process inside this call. If it did return,
        // the normal exit after it would fail the parent's check for a signal.
        pel::WriteSaveFileDurably(PathOf("SystemSave"), next.data(), next.size());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Shows that the child died in the hook, so the temporary file was written and never renamed.
    ASSERT_TRUE(WIFSIGNALED(status));

    pel::CWinSave save;
    ASSERT_TRUE(save.Read("SystemSave"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    Bytes data;
    ASSERT_TRUE(save.TakeReadData(data));
    EXPECT_EQ(data, kPayload);

    // The next save replaces a leftover temporary file.
    ASSERT_TRUE(save.Write("SystemSave", kPayload.data(), 3));
    EXPECT_EQ(WaitWrite(save), pel::kSaveStatusDone);
    // The three-byte save had to get past the 100000 bytes the child left under the temporary
    // name.
    EXPECT_FALSE(fs::exists(PathOf("SystemSave.tmp")));
}

// Holds the reads of chosen files after their data is read, each until its
// gate opens; tells when a read has come that far.
class ReadGates {
public:
    // The hook notes the arrival before it waits, whether or not the gate is closed, so
    // WaitArrived works for any file. The name is the part of the path after the last slash.
    ReadGates()
    {
        pel::SetSaveReadHook([this](const std::string& path) {
            std::unique_lock lock(m_mutex);
            const std::string name = path.substr(path.rfind('/') + 1);
            m_arrived.push_back(name);
            m_cond.notify_all();
            // Waiting releases the mutex, so Open, Close and WaitArrived can run meanwhile. After
            // ten seconds the read goes on even with the gate closed, which turns a forgotten Open
            // into a failed check instead of a hang.
            m_cond.wait_for(lock, std::chrono::seconds(10), [&] { return !m_closed.count(name); });
            return true;
        });
    }
    // Opens all gates before the hook is removed, so a read still held is let go while this object
    // exists.
    ~ReadGates()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed.clear();
        }
        m_cond.notify_all();
        pel::SetSaveReadHook(nullptr);
    }
    void Close(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        m_closed.insert(name);
    }
    void Open(const std::string& name)
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed.erase(name);
        }
        m_cond.notify_all();
    }
    // Answers false if the read has not come within ten seconds. Arrivals are never erased, so one
    // from before the call counts, and for a file read twice the first arrival is enough.
    bool WaitArrived(const std::string& name)
    {
        std::unique_lock lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::find(m_arrived.begin(), m_arrived.end(), name) != m_arrived.end();
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::set<std::string> m_closed;
    std::vector<std::string> m_arrived;
};

TEST_F(SaveFolderTest, CancelledReadNeverReportsItsLateResult)
{
    const Bytes late = {7, 7, 7};
    WriteFile("late", pel::MakePlainSaveBlob(late.data(), late.size()));
    WriteFile("next", pel::MakePlainSaveBlob(kPayload.data(), kPayload.size()));
    pel::CWinSave save;
    // With no read under way there is nothing to cancel, and the call says so.
    EXPECT_FALSE(save.CancelRead());

    // Declared after save and therefore destroyed before it, so any held read is let go before
    // save is torn down.
    ReadGates gates;
    gates.Close("late");
    gates.Close("next");
    ASSERT_TRUE(save.Read("late"));
    ASSERT_TRUE(gates.WaitArrived("late"));
    EXPECT_TRUE(save.CancelRead());
    // The cancel shows at once as a failed read, although the thread is still held inside the
    // hook.
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusFailed);
    EXPECT_EQ(save.GetErrorCode(), pel::kSaveErrorRead);

    // The next read is accepted at once and waits behind the late one.
    ASSERT_TRUE(save.Read("next"));
    gates.Open("late");
    // Reads run one after another, so the arrival of "next" proves that "late" is over. No sleep
    // is needed to know it.
    ASSERT_TRUE(gates.WaitArrived("next"));
    // The late read has finished by now; it changed nothing.
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusPending);
    // The late payload has three bytes. A length of 0 shows that the cancelled result was dropped
    // and not stored under the new read.
    EXPECT_EQ(save.GetReadLength(), 0);
    Bytes data;
    EXPECT_FALSE(save.TakeReadData(data));

    gates.Open("next");
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    ASSERT_TRUE(save.TakeReadData(data));
    EXPECT_EQ(data, kPayload);
}

// Here the cancel comes after the read has finished but before its data is taken. The data is
// dropped and the status goes from waiting to failed.
TEST_F(SaveFolderTest, CancelDropsAHeldRead)
{
    WriteFile("held", pel::MakePlainSaveBlob(kPayload.data(), kPayload.size()));
    pel::CWinSave save;
    ASSERT_TRUE(save.Read("held"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    EXPECT_TRUE(save.CancelRead());
    EXPECT_EQ(save.GetReadStatus(), pel::kSaveStatusFailed);
    Bytes data;
    EXPECT_FALSE(save.TakeReadData(data));
    // A new read of the same file works as before.
    ASSERT_TRUE(save.Read("held"));
    ASSERT_EQ(WaitRead(save), pel::kSaveStatusReadWaiting);
    ASSERT_TRUE(save.TakeReadData(data));
    EXPECT_EQ(data, kPayload);
}

// Stands in for the play data with fixed bytes and records what is handed back. The tests never
// pass it to the save objects, which find it on their own, so it is created before them. accept
// decides the answer of both unpack calls, and failPack makes both pack calls return null.
class FakePlaydata : public pel::CPlaydataBase {
public:
    int DefaultLanguage() override { return 0; }
    int GetLanguage() override { return 0; }
    void SetLanguage(int) override {}
    const pel::PackResult* PackSystem() override { return Pack(systemBytes); }
    bool UnpackSystem(const char* data, std::size_t length) override
    {
        unpackedSystem.assign(data, data + length);
        return accept;
    }
    const pel::PackResult* PackSlot(int slot) override { return slot == 0 ? Pack(slotBytes) : nullptr; }
    bool UnpackSlot(int slot, const char* data, std::size_t length) override
    {
        unpackedSlot = slot;
        unpackedSlotBytes.assign(data, data + length);
        return accept;
    }

    std::string systemBytes = "system";
    std::string slotBytes = "slot zero";
    bool accept = true;
    bool failPack = false;
    std::string unpackedSystem;
    int unpackedSlot = -1;
    std::string unpackedSlotBytes;

private:
    // The result points into the given string and is reused by the next call, so it holds only
    // until the next pack or a change to that string.
    const pel::PackResult* Pack(const std::string& s)
    {
        if (failPack) return nullptr;
        m_result.data = s.data();
        m_result.length = s.size();
        return &m_result;
    }
    pel::PackResult m_result;
};

TEST_F(SaveFolderTest, SystemSaveRoundTripsThroughThePlaydata)
{
    FakePlaydata playdata;
    {
        pel::CCrossCSystemSave system;
        EXPECT_EQ(pel::CCrossCSystemSave::GetInstance(), &system);
        // Nothing is written before a load has settled the file.
        EXPECT_FALSE(system.SaveAndWait());
        EXPECT_FALSE(fs::exists(PathOf("SystemSave")));
        // There is no file yet. A load that finds none also settles the matter, since a save
        // cannot destroy anything, and from here on saving is allowed.
        system.LoadAndWait();
        EXPECT_TRUE(system.SaveAndWait());
        EXPECT_EQ(system.GetSave()->GetWriteStatus(), pel::kSaveStatusDone);
    }
    ASSERT_TRUE(fs::exists(PathOf("SystemSave")));
    {
        pel::CCrossCSystemSave system;
        system.LoadAndWait();
        EXPECT_EQ(playdata.unpackedSystem, "system");
        EXPECT_EQ(system.GetSave()->GetReadStatus(), pel::kSaveStatusDone);
    }
    {
        // The file itself is intact, but the play data turns its content down. That is reported
        // like a damaged file: failed, with the corrupt error.
        playdata.accept = false;
        pel::CCrossCSystemSave system;
        system.LoadAndWait();
        EXPECT_EQ(system.GetSave()->GetReadStatus(), pel::kSaveStatusFailed);
        EXPECT_EQ(system.GetSave()->GetErrorCode(), pel::kSaveErrorCorrupt);
    }
    {
        playdata.failPack = true;
        pel::CCrossCSystemSave system;
        EXPECT_FALSE(system.Save());
        EXPECT_FALSE(system.SaveAndWait());
        // No save reached the writer, so its status is still the initial 0 and not a failure.
        EXPECT_EQ(system.GetSave()->GetWriteStatus(), 0);
    }
}

TEST_F(SaveFolderTest, SystemSaveIsReplacedOnlyAfterALoadThatSettled)
{
    FakePlaydata playdata;
    const Bytes good = [] {
        Bytes b = pel::MakePlainSaveBlob(reinterpret_cast<const std::uint8_t*>("old"), 3);
        pel::ScrambleSaveBlob(b);
        return b;
    }();
    Bytes flipped = good;
    // The blob is 3 + 12 = 15 bytes long, so byte 13 is within it and the size stays right.
    flipped[13] ^= 0x40;
    // Seven bytes are fewer than the 12 that even an empty payload needs.
    const Bytes truncated(good.begin(), good.begin() + 7);
    enum File { kNone, kGood, kFlipped, kTruncated, kRefused, kUnreadable };
    struct Case {
        const char* name;
        File file;
        bool load;
        bool mayOverwrite;
        bool keptBad;
    };
    // Overwriting is allowed once a load has shown what is there: nothing, a good save, or a bad
    // one that has been copied. Without a load, or when the file exists but cannot be read, its
    // content is unknown and it must stay.
    const Case cases[] = {
        {"no load ran", kGood, false, false, false},
        {"no file", kNone, true, true, false},
        {"valid file", kGood, true, true, false},
        {"bad checksum", kFlipped, true, true, true},
        {"bad size", kTruncated, true, true, true},
        {"payload refused", kRefused, true, true, true},
        {"cannot be read", kUnreadable, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Also removes the directory that the unreadable case puts in the file's place.
        fs::remove_all(PathOf("SystemSave"), ec);
        // An older copy is planted each time. It must be replaced when the current file is bad and
        // left alone otherwise.
        WriteFile("SystemSave.bad", {9, 9});
        playdata.accept = c.file != kRefused;
        const Bytes* bytes = c.file == kFlipped ? &flipped : c.file == kTruncated ? &truncated : &good;
        if (c.file == kUnreadable) {
            // A directory under the file's name is present but cannot be read as a file, which
            // sets this case apart from a missing one.
            fs::create_directory(PathOf("SystemSave"));
        } else if (c.file != kNone) {
            WriteFile("SystemSave", *bytes);
        }
        pel::CCrossCSystemSave system;
        if (c.load) system.LoadAndWait();
        EXPECT_EQ(system.MayOverwrite(), c.mayOverwrite);
        if (c.keptBad) {
            EXPECT_EQ(ReadFile("SystemSave.bad"), *bytes) << "an older copy is replaced";
        } else {
            EXPECT_EQ(ReadFile("SystemSave.bad"), (Bytes{9, 9}));
        }
        // The load copies a bad file and does not move it, so the original is still in place until
        // the next save.
        if (c.file != kNone && c.file != kUnreadable) {
            EXPECT_EQ(ReadFile("SystemSave"), *bytes);
        }
    }
    fs::remove_all(PathOf("SystemSave"));
}

TEST_F(SaveFolderTest, AutoSaveUsesSlotZero)
{
    FakePlaydata playdata;
    pel::CreateWinAutoSave();
    pel::CWinAutoSave* autoSave = pel::GetWinAutoSave();
    ASSERT_NE(autoSave, nullptr);
    // Nothing is written before a load has settled the file.
    EXPECT_FALSE(autoSave->Save());
    ASSERT_TRUE(autoSave->Load());
    EXPECT_EQ(WaitRead(autoSave->GetSave()), pel::kSaveStatusFailed);
    // The finished read has no effect until Update picks it up. Only then does the missing file
    // count as settled and saving become possible.
    autoSave->Update();
    EXPECT_TRUE(autoSave->MayOverwrite()) << "no file";
    ASSERT_TRUE(autoSave->Save());
    ASSERT_EQ(WaitWrite(autoSave->GetSave()), pel::kSaveStatusDone);
    EXPECT_EQ(autoSave->GetSaveStatus(), pel::kSaveStatusDone);
    ASSERT_TRUE(fs::exists(PathOf("AutoSave")));

    ASSERT_TRUE(autoSave->Load());
    ASSERT_EQ(WaitRead(autoSave->GetSave()), pel::kSaveStatusReadWaiting);
    // Update takes the waiting data and passes it to slot 0 of the play data, which moves the load
    // from waiting to done.
    autoSave->Update();
    EXPECT_EQ(playdata.unpackedSlot, 0);
    EXPECT_EQ(playdata.unpackedSlotBytes, "slot zero");
    EXPECT_EQ(autoSave->GetLoadStatus(), pel::kSaveStatusDone);

    EXPECT_TRUE(autoSave->Delete());
    EXPECT_EQ(autoSave->GetDeleteStatus(), pel::kSaveStatusDone);
    pel::DestroyWinAutoSave();
    EXPECT_EQ(pel::GetWinAutoSave(), nullptr);
}

// Collects the captured log lines. It is global because the capture function has no other way to
// reach the test, and it is emptied before each case.
std::vector<std::string> g_lines;
void CaptureLine(const char* tag, const char* text) { g_lines.push_back(std::string(tag) + ": " + text); }

// The game slots and the automatic save, each damaged in every way: the
// file is said once in one line, a bad file is kept as ".bad" before
// anything may write the slot, the slot stays empty, and a file that was
// never read (or whose copy could not be made) is not replaced.
TEST_F(SaveFolderTest, ADamagedSlotFileIsSaidOnceKeptAndNotReplacedUnseen)
{
    FakePlaydata playdata;
    const Bytes good = [] {
        Bytes b = pel::MakePlainSaveBlob(reinterpret_cast<const std::uint8_t*>("a saved game"), 12);
        pel::ScrambleSaveBlob(b);
        return b;
    }();
    // The blob is 12 + 12 = 24 bytes, so half of it is 12.
    const Bytes half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes flipped = good;
    flipped[14] ^= 0x21;
    enum Damage { kHalf, kFlipped, kRefused, kUnreadable, kNoCopy };
    const char* const files[] = {"DPlaydata_0", "DPlaydata_4", "DPlaydata_8", "AutoSave"};
    struct Case {
        const char* name;
        Damage damage;
        bool kept;
    };
    const Case cases[] = {
        {"cut in half", kHalf, true},
        {"a changed byte", kFlipped, true},
        {"payload refused", kRefused, true},
        {"cannot be read", kUnreadable, false},
        {"no room for the copy", kNoCopy, false},
    };
    const pel::log::Capture previous = pel::log::SetCapture(&CaptureLine);
    const std::uint8_t next[] = {'n', 'e', 'w'};
    for (const char* file : files) {
        const std::string name = file;
        const bool autoSave = name == "AutoSave";
        for (const Case& c : cases) {
            SCOPED_TRACE(name + ", " + c.name);
            // Empties the folder, since a ".bad" copy left from one case would decide the outcome
            // of the next.
            for (const fs::directory_entry& entry : fs::directory_iterator(m_dir)) fs::remove_all(entry.path());
            // The refused and the unreadable case use an intact file: there the trouble comes from
            // the play data's answer or from the read hook.
            const Bytes& bytes = c.damage == kHalf || c.damage == kNoCopy ? half : c.damage == kFlipped ? flipped : good;
            WriteFile(name, bytes);
            // A directory already holds the copy's name, so the copy cannot be made.
            if (c.damage == kNoCopy) fs::create_directory(PathOf(name + ".bad"));
            playdata.accept = c.damage != kRefused;
            // Answering false fails the read of this one file while other slots read normally. The
            // lambda refers to the loop's variables, so it is removed again within the same round.
            pel::SetSaveReadHook([&](const std::string& path) {
                return c.damage != kUnreadable || path != PathOf(name);
            });
            playdata.unpackedSlot = -1;
            g_lines.clear();

            pel::CWinSave slots;
            pel::CWinAutoSave automatic;
            // Read twice, as start-up and then the main game do.
            for (int pass = 0; pass < 2; ++pass) {
                // The automatic save moves on only when Update is called, so this loop calls it.
                // ReadSaveSlots does its own waiting and passes the results on itself.
                if (autoSave) {
                    ASSERT_TRUE(automatic.Load());
                    for (int i = 0; i < 5000 && pel::IsSaveBusy(automatic.GetLoadStatus()); ++i) {
                        automatic.Update();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    // A read may finish during the last pause, and the loop then ends before any
                    // Update has seen it. This call picks that result up.
                    automatic.Update();
                } else {
                    pel::ReadSaveSlots(slots, 5000, "slots");
                }
            }
            pel::SetSaveReadHook(nullptr);
            // One line after two passes: the second read of the same damaged file must not report
            // it again.
            ASSERT_EQ(g_lines.size(), 1u) << (g_lines.empty() ? "" : g_lines[0]);
            EXPECT_NE(g_lines[0].find(name), std::string::npos) << g_lines[0];
            // The refused payload is the exception, because the play data has to see it in order
            // to refuse it.
            if (c.damage != kRefused) EXPECT_EQ(playdata.unpackedSlot, -1) << "nothing reached the slot";
            EXPECT_EQ(fs::is_regular_file(PathOf(name + ".bad")), c.kept);
            if (c.kept) EXPECT_EQ(ReadFile(name + ".bad"), bytes);

            pel::CWinSave& writer = autoSave ? automatic.GetSave() : slots;
            // Both paths may decline. The request is taken exactly when a copy of the bad file
            // exists.
            const bool taken = autoSave ? automatic.Save() : writer.RequestWrite(name, next, sizeof next);
            EXPECT_EQ(taken, c.kept);
            WaitWrite(writer);
            if (c.kept) {
                EXPECT_EQ(writer.GetWriteStatus(), pel::kSaveStatusDone);
                EXPECT_NE(ReadFile(name), bytes);
                EXPECT_EQ(ReadFile(name + ".bad"), bytes) << "the copy outlives the write";
                // A completed write makes the file's state sound again. Without a copy the file
                // stays held, and the write status remains at none because the request was never
                // started.
                EXPECT_EQ(writer.GetFileState(name), pel::SaveFileState::kSound);
            } else {
                EXPECT_EQ(writer.GetWriteStatus(), pel::kSaveStatusNone);
                EXPECT_EQ(ReadFile(name), bytes);
                EXPECT_EQ(writer.GetFileState(name), pel::SaveFileState::kHeld);
            }
        }
    }
    // The capture is global, so the earlier one goes back for the tests that follow.
    pel::log::SetCapture(previous);
}

TEST_F(SaveFolderTest, SlotSaveObjectIsCreatedOnce)
{
    pel::CreateWinSave();
    pel::CWinSave* first = pel::GetWinSave();
    ASSERT_NE(first, nullptr);
    // The second call keeps the existing object, so a pointer fetched earlier stays valid.
    pel::CreateWinSave();
    EXPECT_EQ(pel::GetWinSave(), first);
    pel::DestroyWinSave();
    EXPECT_EQ(pel::GetWinSave(), nullptr);
}

// Sets a variable, or removes it when the value is null, and puts the earlier state back at the
// end of the scope. The name is kept as a pointer and must outlive the object; the literals used
// here do.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        // Tells a variable that was unset from one that was set to an empty text, so that the
        // destructor restores the right one. The old value is copied because setenv may invalidate
        // what getenv returned.
        m_had = old != nullptr;
        if (m_had) m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar()
    {
        if (m_had) {
            ::setenv(m_name, m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(SaveFolder, BuiltFromTheDataFolderProductAndUser)
{
    pel::SetSaveFolderOverride("");
    // The platform start-up never ran here: the application name is the
    // one the program starts with.
    ASSERT_EQ(pel::GetSteamProductName(), "AppName");
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    // XDG_DATA_HOME counts only as an absolute path. A relative or missing one falls back to
    // .local/share under HOME, and with neither the folder is empty.
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/AppName/0000000000000000/"},
        {"relative", "/home/u", "/home/u/.local/share/AppName/0000000000000000/"},
        {nullptr, "/home/u", "/home/u/.local/share/AppName/0000000000000000/"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(pel::GetSaveFolder(), c.folder);
    }
    pel::SetSaveFolderOverride("/tmp/over");
    // The override replaces the whole path, without product or user folder, and gains a closing
    // slash so that file names can be appended directly.
    EXPECT_EQ(pel::GetSaveFolder(), "/tmp/over/");
    EXPECT_EQ(pel::GetSaveFilePath("AutoSave"), "/tmp/over/AutoSave");
    // This test has no fixture to clear the override for the tests after it.
    pel::SetSaveFolderOverride("");
}

} // namespace
