#include "storage/savefile/cwinsave.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include <unistd.h>

#include "storage/savefile/saveblob.h"
#include "storage/savefile/savefolder.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

namespace {

CWinSave* g_winSave = nullptr;

} // namespace

CWinSave::CWinSave()
{
    m_event = CreateSyncObject(1, "CWinSave_Event");
    m_mutex = CreateSyncObject(0, "CWinSave_Mutex");
    Create("CWinSaveThread", &CWinSave::ThreadEntryFn, 200, 0x4000);
    m_running = true;
    if (Start(0, this) != 0) {
        m_running = false;
    }
}

CWinSave::~CWinSave()
{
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
        int state = request->state;
        m_mutex->Unlock(0);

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
    if (!ok) {
        outcome.status = kSaveStatusFailed;
        outcome.error = kSaveErrorRead;
        outcome.hasError = true;
        outcome.remove = true;
        return outcome;
    }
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
    outcome.status = kSaveStatusReadCorrupt;
    outcome.error = kSaveErrorCorrupt;
    outcome.hasError = true;
    outcome.remove = true;
    return outcome;
}

bool CWinSave::RequestWrite(const std::string& name, const void* bytes, std::size_t length)
{
    auto request = std::unique_ptr<Request>(new (std::nothrow) Request);
    if (!request || (bytes == nullptr && length > 0) || length > 0xFFFFFFFFu) {
        return false;
    }
    ScopedSyncLock guard(m_mutex);
    if ((m_writeStatus & 0xFFFF) == kSaveStatusPending) {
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
    m_readStatus = kSaveStatusDone;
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
    if (cancelled || (m_readStatus & 0xFFFF) == kSaveStatusPending) {
        m_readStatus = kSaveStatusFailed;
        m_errorCode = kSaveErrorRead;
        m_event->Unlock(0);
    }
    return cancelled;
}

bool CWinSave::Delete(const std::string& name)
{
    std::string path = GetSaveFilePath(name);
    bool ok = !path.empty() && ::unlink(path.c_str()) == 0;
    ScopedSyncLock guard(m_mutex);
    if (ok) {
        m_deleteStatus = kSaveStatusDone;
    } else {
        m_deleteStatus = kSaveStatusFailed;
        m_errorCode = kSaveErrorNothing;
    }
    return true;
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
    delete g_winSave;
    g_winSave = nullptr;
}

CWinSave* GetWinSave() { return g_winSave; }

CWinSave* ExchangeWinSave(CWinSave* save)
{
    CWinSave* old = g_winSave;
    g_winSave = save;
    return old;
}

} // namespace pel
