/*
 * Does the file work of save requests on one worker thread, while callers poll statuses.
 * RequestWrite and RequestRead queue a request under m_mutex, set the status to pending and signal
 * m_event; ThreadMain then works through the list and posts each outcome. A finished read stays in
 * the list until ConsumeRead takes it or CancelRead drops it. Afterwards SettleRead records in
 * m_files whether the file may be replaced, which RequestWrite obeys.
 */
#include "storage/savefile/cwinsave.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "storage/savefile/saveblob.h"
#include "storage/savefile/savefolder.h"
#include "sys/base/log.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

namespace {

CWinSave* g_winSave = nullptr;

bool NoFileAt(const std::string& path)
{
    struct stat st{};
    // lstat does not follow links, so a dangling link counts as a file. An error other than
    // ENOENT, such as a denied folder, also counts as "something may be there".
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// A copy of a bad file beside it, replacing an older copy.
std::error_code KeepBadCopy(const std::string& path, const std::string& bad)
{
    std::error_code ec;
    std::filesystem::copy_file(path, bad, std::filesystem::copy_options::overwrite_existing, ec);
    return ec;
}

} // namespace

CWinSave::CWinSave()
{
    m_event = CreateSyncObject(1, "CWinSave_Event");
    m_mutex = CreateSyncObject(0, "CWinSave_Mutex");
    Create("CWinSaveThread", &CWinSave::ThreadEntryFn, 200, 0x4000);
    // Set before Start, because the thread clears it when it ends. Setting it afterwards could
    // overwrite that clear and leave the destructor waiting forever.
    m_running = true;
    if (Start(0, this) != 0) {
        m_running = false;
    }
}

CWinSave::~CWinSave()
{
    // Set before the signal, so the woken thread sees it. A pass already under way still goes
    // through the rest of its list first, and the sync objects it uses are deleted only after the
    // join.
    m_quit = true;
    m_event->Unlock(0);
    while (m_running.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    Join();
    DeleteSyncObject(&m_mutex);
    DeleteSyncObject(&m_event);
    m_requests.clear();
}

void CWinSave::ThreadEntryFn(int, void* data)
{
    auto* self = static_cast<CWinSave*>(data);
    // Cleared even when a pass throws, so the destructor never waits forever.
    struct Done {
        CWinSave* save;
        ~Done() { save->m_running = false; }
    } done{self};
    while (self->ThreadMain()) {
    }
}

bool CWinSave::ThreadMain()
{
    m_event->Lock(0, 0);
    if (m_quit.load()) {
        return false;
    }
    m_mutex->Lock(0, 0);
    auto it = m_requests.begin();
    while (it != m_requests.end()) {
        Request* request = it->get();
        // The state is copied and the lock released, so callers can poll or cancel during slow
        // file work. The request stays valid meanwhile: only this thread erases from the list, and
        // appending to a std::list moves nothing.
        int state = request->state;
        m_mutex->Unlock(0);

        // Stays empty for a held read, which is passed over and kept, and for a removed one, which
        // is erased below.
        Outcome outcome;
        if (state == kWritePending) {
            outcome = WriteSaveFile(*request);
        } else if (state == kReadPending) {
            outcome = ReadSaveFile(*request);
        }

        m_mutex->Lock(0, 0);
        // A read cancelled while it was worked on reports nothing: its
        // status now belongs to whatever was asked next.
        const bool cancelled = state == kReadPending && request->state == kRemove;
        if (outcome.has && !cancelled) {
            if (state == kWritePending) {
                // The bad file is gone now, so forgetting its state lets later damage get a new
                // ".bad" copy.
                if (outcome.status == kSaveStatusDone) m_files.erase(request->name);
                m_writeStatus = outcome.status;
            } else {
                m_readStatus = outcome.status;
            }
            if (outcome.hasError) {
                m_errorCode = outcome.error;
            }
        }
        if (request->state == kRemove || outcome.remove) {
            it = m_requests.erase(it);
        } else {
            // Marked held under the same lock that posted the waiting status, so whoever sees
            // 0x10001 also finds the request.
            if (state == kReadPending && outcome.has && outcome.status == kSaveStatusReadWaiting) {
                request->state = kReadHeld;
            }
            ++it;
        }
        m_mutex->Unlock(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_mutex->Lock(0, 0);
    }
    m_mutex->Unlock(0);
    return !m_quit.load();
}

CWinSave::Outcome CWinSave::WriteSaveFile(Request& request)
{
    Outcome outcome;
    outcome.remove = true;
    {
        ScopedSyncLock guard(m_mutex);
        // SetWriteError may have ended this write while it was queued; it is then dropped without
        // touching the file or the status.
        if ((m_writeStatus & 0xFFFF) != kSaveStatusPending) {
            return outcome;
        }
    }
    outcome.has = true;
    bool ok = false;
    try {
        ok = ScrambleSaveBlob(request.blob) &&
             WriteSaveFileDurably(GetSaveFilePath(request.name), request.blob.data(), request.blob.size());
    } catch (...) {
        ok = false;
    }
    if (ok) {
        outcome.status = kSaveStatusDone;
    } else {
        outcome.status = kSaveStatusFailed;
        outcome.error = kSaveErrorWrite;
        outcome.hasError = true;
    }
    return outcome;
}

CWinSave::Outcome CWinSave::ReadSaveFile(Request& request)
{
    Outcome outcome;
    {
        ScopedSyncLock guard(m_mutex);
        // Compared whole, not by the low 16 bits: 0x10001 would pass a masked test although it
        // means a read that has already finished.
        if (m_readStatus != kSaveStatusPending) {
            outcome.remove = true;
            return outcome;
        }
    }
    outcome.has = true;
    std::vector<std::uint8_t> bytes;
    bool ok = false;
    try {
        ok = ReadSaveFileWhole(GetSaveFilePath(request.name), bytes);
    } catch (...) {
        ok = false;
    }
    // A missing file is not told apart here; SettleRead asks NoFileAt about that later.
    if (!ok) {
        outcome.status = kSaveStatusFailed;
        outcome.error = kSaveErrorRead;
        outcome.hasError = true;
        outcome.remove = true;
        return outcome;
    }
    // An empty file is no damage: it waits with an empty blob and is consumed like any other read.
    if (bytes.empty()) {
        request.blob.clear();
        outcome.status = kSaveStatusReadWaiting;
        return outcome;
    }
    if (UnscrambleSaveBlob(bytes)) {
        request.blob = std::move(bytes);
        outcome.status = kSaveStatusReadWaiting;
        return outcome;
    }
    // The low 16 bits of 0x10002 are 2, so polling with IsSaveBusy ends although nobody takes any
    // data.
    outcome.status = kSaveStatusReadCorrupt;
    outcome.error = kSaveErrorCorrupt;
    outcome.hasError = true;
    outcome.remove = true;
    return outcome;
}

bool CWinSave::RequestWrite(const std::string& name, const void* bytes, std::size_t length)
{
    auto request = std::unique_ptr<Request>(new (std::nothrow) Request);
    // Null bytes are accepted only with length 0, and the length must fit in 32 bits.
    if (!request || (bytes == nullptr && length > 0) || length > 0xFFFFFFFFu) {
        return false;
    }
    ScopedSyncLock guard(m_mutex);
    if ((m_writeStatus & 0xFFFF) == kSaveStatusPending) {
        return false;
    }
    // A file nobody has seen is not replaced by a game it never held.
    if (const auto it = m_files.find(name); it != m_files.end() && it->second == SaveFileState::kHeld) {
        return false;
    }
    try {
        request->state = kWritePending;
        request->blob = MakePlainSaveBlob(bytes, length);
        request->name = name;
        m_requests.push_back(std::move(request));
    } catch (...) {
        return false;
    }
    // Set only once the request is queued, so a failed allocation leaves the old status and no
    // write that would seem pending forever.
    m_writeStatus = kSaveStatusPending;
    m_event->Unlock(0);
    return true;
}

bool CWinSave::RequestRead(const std::string& name)
{
    auto request = std::unique_ptr<Request>(new (std::nothrow) Request);
    if (!request) {
        return false;
    }
    ScopedSyncLock guard(m_mutex);
    // The mask also catches 0x10001: a finished read must be taken, discarded or cancelled before
    // the next one is accepted.
    if ((m_readStatus & 0xFFFF) == kSaveStatusPending) {
        return false;
    }
    try {
        request->state = kReadPending;
        request->name = name;
        m_requests.push_back(std::move(request));
    } catch (...) {
        return false;
    }
    m_readStatus = kSaveStatusPending;
    m_event->Unlock(0);
    return true;
}

int CWinSave::GetWriteStatus()
{
    ScopedSyncLock guard(m_mutex);
    return m_writeStatus;
}

void CWinSave::SetWriteError(std::int64_t code)
{
    ScopedSyncLock guard(m_mutex);
    m_writeStatus = kSaveStatusFailed;
    m_errorCode = code;
}

int CWinSave::GetReadStatus()
{
    ScopedSyncLock guard(m_mutex);
    return m_readStatus;
}

void CWinSave::SetReadError(std::int64_t code)
{
    ScopedSyncLock guard(m_mutex);
    m_readStatus = kSaveStatusFailed;
    m_errorCode = code;
}

// The result may be used only while the lock is held, since the worker erases requests.
CWinSave::Request* CWinSave::FindHeldRead()
{
    for (auto& request : m_requests) {
        if (request->state == kReadHeld) {
            return request.get();
        }
    }
    return nullptr;
}

int CWinSave::GetReadLength()
{
    ScopedSyncLock guard(m_mutex);
    if (m_readStatus != kSaveStatusReadWaiting) {
        return 0;
    }
    Request* request = FindHeldRead();
    return request ? int(SaveBlobPayloadLength(request->blob)) : 0;
}

bool CWinSave::ConsumeRead(std::vector<std::uint8_t>* out, void* buffer, std::size_t capacity, bool discard)
{
    ScopedSyncLock guard(m_mutex);
    if (m_readStatus != kSaveStatusReadWaiting) {
        return false;
    }
    Request* request = FindHeldRead();
    if (request == nullptr) {
        return false;
    }
    bool result = discard;
    if (!discard && IsSaveBlobConsistent(request->blob)) {
        std::size_t length = request->blob.size() - kSaveBlobHeaderSize;
        const std::uint8_t* payload = request->blob.data() + kSaveBlobHeaderSize;
        if (out != nullptr) {
            try {
                out->assign(payload, payload + length);
                result = true;
            } catch (...) {
                result = false;
            }
        } else if (buffer != nullptr && capacity >= length) {
            if (length > 0) std::memcpy(buffer, payload, length);
            result = true;
        }
    }
    // The read is used up whatever the result. With a payload of 100 bytes and a buffer of 50,
    // nothing is copied, false is returned and the data is gone, so ask GetReadLength first.
    m_readStatus = kSaveStatusDone;
    // Only marked here, because the worker may have its iterator on this entry; the signal wakes
    // it to do the erasing.
    request->state = kRemove;
    m_event->Unlock(0);
    return result;
}

bool CWinSave::TakeReadData(std::vector<std::uint8_t>& out) { return ConsumeRead(&out, nullptr, 0, false); }

bool CWinSave::CopyReadData(void* buffer, std::size_t capacity)
{
    return ConsumeRead(nullptr, buffer, capacity, false);
}

bool CWinSave::DiscardRead() { return ConsumeRead(nullptr, nullptr, 0, true); }

bool CWinSave::CancelRead()
{
    ScopedSyncLock guard(m_mutex);
    bool cancelled = false;
    for (auto& request : m_requests) {
        if (request->state == kReadPending || request->state == kReadHeld) {
            request->state = kRemove;
            cancelled = true;
        }
    }
    // Error 10 makes a following SettleRead treat the file as unread and hold it if it exists.
    if (cancelled || (m_readStatus & 0xFFFF) == kSaveStatusPending) {
        m_readStatus = kSaveStatusFailed;
        m_errorCode = kSaveErrorRead;
        m_event->Unlock(0);
    }
    return cancelled;
}

// Runs on the caller's thread and returns true even on failure; the result is in the delete
// status. A file that was not there counts as failed, with error 8.
bool CWinSave::Delete(const std::string& name)
{
    std::string path = GetSaveFilePath(name);
    bool ok = !path.empty() && ::unlink(path.c_str()) == 0;
    ScopedSyncLock guard(m_mutex);
    if (ok) {
        m_files.erase(name);
        m_deleteStatus = kSaveStatusDone;
    } else {
        m_deleteStatus = kSaveStatusFailed;
        m_errorCode = kSaveErrorNothing;
    }
    return true;
}

SaveFileState CWinSave::SettleRead(const std::string& name, const char* tag, const char* fallback)
{
    SaveFileState before = SaveFileState::kSound;
    int status = 0;
    std::int64_t error = 0;
    {
        ScopedSyncLock guard(m_mutex);
        status = m_readStatus;
        error = m_errorCode;
        if (const auto it = m_files.find(name); it != m_files.end()) before = it->second;
    }
    const std::string path = GetSaveFilePath(name);
    // Damage shows in two ways: the worker could not unscramble the file (0x10002), or the play
    // data refused its content (status 2 with error 12). Any other failure means unread.
    const bool damaged = status == kSaveStatusReadCorrupt || (status == kSaveStatusFailed && error == kSaveErrorCorrupt);
    const bool unread = status == kSaveStatusFailed && error != kSaveErrorCorrupt;
    SaveFileState after = SaveFileState::kSound;
    if (path.empty()) {
        // Without a save folder nothing is read or written.
    } else if (damaged) {
        // The copy from the first time stands and is not made again.
        if (before == SaveFileState::kBadKept) return before;
        const std::string bad = path + ".bad";
        const std::error_code ec = KeepBadCopy(path, bad);
        after = ec ? SaveFileState::kHeld : SaveFileState::kBadKept;
        if (after != before) {
            if (ec) {
                log::Line(tag, "%s is not a valid save and cannot be kept as %s (%s); it is not replaced, %s",
                          name.c_str(), bad.c_str(), ec.message().c_str(), fallback);
            } else {
                log::Line(tag, "%s is not a valid save; kept as %s, %s", name.c_str(), bad.c_str(), fallback);
            }
        }
    } else if (unread && !NoFileAt(path)) {
        after = SaveFileState::kHeld;
        if (before != SaveFileState::kHeld) {
            log::Line(tag, "%s is there but cannot be read; it is not replaced, %s", name.c_str(), fallback);
        }
    }
    ScopedSyncLock guard(m_mutex);
    // Only the exceptions are stored; a name without an entry is kSound.
    if (after == SaveFileState::kSound) {
        m_files.erase(name);
    } else {
        m_files[name] = after;
    }
    return after;
}

void CWinSave::HoldUnread(const std::string& name)
{
    const std::string path = GetSaveFilePath(name);
    // With no file there is nothing to protect, and writing stays allowed. Otherwise RequestWrite
    // refuses the name until SettleRead or a successful Delete lifts the hold.
    if (path.empty() || NoFileAt(path)) return;
    ScopedSyncLock guard(m_mutex);
    m_files[name] = SaveFileState::kHeld;
}

SaveFileState CWinSave::GetFileState(const std::string& name)
{
    ScopedSyncLock guard(m_mutex);
    const auto it = m_files.find(name);
    return it != m_files.end() ? it->second : SaveFileState::kSound;
}

int CWinSave::GetDeleteStatus()
{
    ScopedSyncLock guard(m_mutex);
    return m_deleteStatus;
}

std::int64_t CWinSave::GetErrorCode()
{
    ScopedSyncLock guard(m_mutex);
    return m_errorCode;
}

void CWinSave::Sleep(int milliseconds)
{
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void CreateWinSave()
{
    if (g_winSave == nullptr) {
        g_winSave = new (std::nothrow) CWinSave;
    }
}

void DestroyWinSave()
{
    // Blocks until the worker thread has ended, as the destructor joins it.
    delete g_winSave;
    g_winSave = nullptr;
}

CWinSave* GetWinSave() { return g_winSave; }

// Neither object is deleted or stopped here, and null is accepted, which leaves no slot save
// object.
CWinSave* ExchangeWinSave(CWinSave* save)
{
    CWinSave* old = g_winSave;
    g_winSave = save;
    return old;
}

} // namespace pel
