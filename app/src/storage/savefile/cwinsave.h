#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sys/thread/cthreadbase.h"

namespace pel {

class CCrossCThreadSync;

// Save statuses; the low 16 bits carry the state.
inline constexpr int kSaveStatusNone = 0;
inline constexpr int kSaveStatusPending = 1;
inline constexpr int kSaveStatusFailed = 2;
inline constexpr int kSaveStatusDone = 3;
inline constexpr int kSaveStatusReadWaiting = 0x10001;
inline constexpr int kSaveStatusReadCorrupt = 0x10002;

// Save error codes.
inline constexpr std::int64_t kSaveErrorNothing = 8;
inline constexpr std::int64_t kSaveErrorWrite = 9;
inline constexpr std::int64_t kSaveErrorRead = 10;
inline constexpr std::int64_t kSaveErrorCorrupt = 12;

inline bool IsSaveBusy(int status) { return (status & 0xFFFF) == kSaveStatusPending; }

// What the last read of a file found, as far as replacing it goes.
enum class SaveFileState {
    kSound,   // read, empty or absent: it may be written
    kBadKept, // not a valid save, copied to its ".bad" name first
    kHeld,    // there but unread, or bad without a copy: never replaced
};

class CCrossCSave {
public:
    virtual ~CCrossCSave() = default;
    virtual void Update() {}
    virtual bool Write(const std::string& name, const void* bytes, std::size_t length)
    {
        return RequestWrite(name, bytes, length);
    }
    virtual bool RequestWrite(const std::string& name, const void* bytes, std::size_t length) = 0;
    virtual int GetWriteStatus() = 0;
    virtual void SetWriteError(std::int64_t code) = 0;
    virtual bool Read(const std::string& name) { return RequestRead(name); }
    virtual bool RequestRead(const std::string& name) = 0;
    virtual int GetReadStatus() = 0;
    virtual void SetReadError(std::int64_t code) = 0;
    virtual int GetReadLength() = 0;
    virtual bool TakeReadData(std::vector<std::uint8_t>& out) = 0;
    virtual bool CopyReadData(void* buffer, std::size_t capacity) = 0;
    virtual bool DiscardRead() = 0;
    virtual bool Remove(const std::string& name) { return Delete(name); }
    virtual bool Delete(const std::string& name) = 0;
    virtual int GetDeleteStatus() = 0;
    virtual std::int64_t GetErrorCode() = 0;
    virtual void Sleep(int milliseconds) = 0;
};

// A save object: one thread doing the file work of its requests.
class CWinSave : public CCrossCSave, public CThreadBase {
public:
    CWinSave();
    ~CWinSave() override;

    bool RequestWrite(const std::string& name, const void* bytes, std::size_t length) override;
    int GetWriteStatus() override;
    void SetWriteError(std::int64_t code) override;
    bool RequestRead(const std::string& name) override;
    int GetReadStatus() override;
    void SetReadError(std::int64_t code) override;
    int GetReadLength() override;
    bool TakeReadData(std::vector<std::uint8_t>& out) override;
    bool CopyReadData(void* buffer, std::size_t capacity) override;
    bool DiscardRead() override;
    // Gives up the read in flight, pending or held: its result, whenever
    // it comes, is dropped and never taken. The read status becomes 2
    // with error 10. False when no read was in flight.
    virtual bool CancelRead();
    bool Delete(const std::string& name) override;
    // Settles the read of `name` that has just ended. A file that is not a
    // valid save is copied to `name` + ".bad" before anything may replace
    // it; one that is there but could not be read, or whose copy failed,
    // is held: RequestWrite of it is refused until a read of it succeeds.
    // One log line under `tag` for each damaged file, `fallback` saying
    // what stands in its place; the same damage read again says nothing.
    SaveFileState SettleRead(const std::string& name, const char* tag, const char* fallback);
    // Holds `name` unless there is no such file: its read never ended.
    void HoldUnread(const std::string& name);
    SaveFileState GetFileState(const std::string& name);
    int GetDeleteStatus() override;
    std::int64_t GetErrorCode() override;
    void Sleep(int milliseconds) override;

private:
    enum RequestState { kWritePending = 1, kReadPending = 2, kReadHeld = 3, kRemove = 4 };

    struct Request {
        int state = 0;
        std::vector<std::uint8_t> blob;
        std::string name;
    };

    struct Outcome {
        bool has = false;
        int status = 0;
        std::int64_t error = 0;
        bool hasError = false;
        bool remove = false;
    };

    static void ThreadEntryFn(int value, void* data);
    // One pass: wait, then work through the list. False when quitting.
    bool ThreadMain();
    Outcome WriteSaveFile(Request& request);
    Outcome ReadSaveFile(Request& request);
    // Under the lock: the first request holding a finished read.
    Request* FindHeldRead();
    // Under the lock: hand the held read over (or drop it) and consume it.
    bool ConsumeRead(std::vector<std::uint8_t>* out, void* buffer, std::size_t capacity, bool discard);

    std::int64_t m_errorCode = kSaveErrorNothing;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_running{false};
    CCrossCThreadSync* m_event = nullptr;
    CCrossCThreadSync* m_mutex = nullptr;
    std::list<std::unique_ptr<Request>> m_requests;
    int m_writeStatus = 0;
    int m_readStatus = 0;
    int m_deleteStatus = 0;
    // Files found damaged or unread; a good read or write forgets them.
    std::map<std::string, SaveFileState> m_files;
};

void CreateWinSave();
void DestroyWinSave();
CWinSave* GetWinSave();
// Puts `save` in place of the slot save object and hands back the one it
// replaces; each side owns what it takes.
CWinSave* ExchangeWinSave(CWinSave* save);

} // namespace pel
