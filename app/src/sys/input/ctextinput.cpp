// One text entry through the input method, fed by the window thread's composition events.
#include "sys/input/ctextinput.h"

#include <mutex>

#include "platform/input/pinput.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

// Guards the shared fields and the live pointer; the window thread only
// reaches the object through the live pointer, which the destructor clears
// first.
std::recursive_mutex g_lock;
// Carries one text entry from the window thread to the game thread that polls it. The constructor
// publishes the object here, and OnImeMessage and OnFocusLost reach it only through this pointer.
// Composition events switch the composing flag, and a finished text is stored in both encodings
// before the result state becomes 3; Cancel empties the texts and sets 2. The lock is recursive
// because TakeResult, called with it held, takes it again in SetResultText.
CTextInput* g_live = nullptr;

} // namespace

CTextInput::CTextInput()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g_live = this;
}

CTextInput::~CTextInput()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    // A newer object may have replaced this one, and deleting the older must not detach it.
    if (g_live == this) g_live = nullptr;
}

bool CTextInput::Open()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    // A length set before Open is kept. Otherwise the 4096-byte buffer gives 4096 / 2 - 1 = 2047.
    if (m_maxLength == 0) m_maxLength = m_bufferSize / 2 - 1;
    m_buffer.assign(static_cast<size_t>(m_bufferSize), 0);
    m_resultState = 0;
    m_result.clear();
    m_resultWide.clear();
    m_entryState = 1;
    return true;
}

void CTextInput::SetPromptText(const std::u16string& text) { m_prompt = WideToMultiByte(text); }

void CTextInput::SetInitialText(const std::u16string& text) { m_initial = WideToMultiByte(text); }

void CTextInput::SetResultText(const std::u16string& text)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    m_resultWide = text;
    m_result = WideToMultiByte(text);
}

void CTextInput::FinishEntry()
{
    if (m_entryState == 2) m_entryState = 3;
}

void CTextInput::Cancel()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    m_result.clear();
    m_resultWide.clear();
    m_composing = false;
    m_resultState = 2;
}

// This and the text getters return copies made under the lock, so the caller's value can't change
// while the window thread stores a new result.
int CTextInput::GetResultState()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return m_resultState;
}

std::u16string CTextInput::GetResultTextWide()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return m_resultWide;
}

std::string CTextInput::GetResultText()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return m_result;
}

bool CTextInput::IsComposing()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return m_composing;
}

void CTextInput::SetCompositionPoint(float x, float y, float z)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    m_point[0] = x;
    m_point[1] = y;
    m_point[2] = z;
}

// The caller holds the lock. The point loses its fraction, so 120.7 becomes 120, and z isn't
// passed on. Composing is set even without a backend.
void CTextInput::StartComposition()
{
    if (platform::InputBackend* b = platform::GetInputBackend()) {
        b->SetTextInputRect(static_cast<int>(m_point[0]), static_cast<int>(m_point[1]));
    }
    m_composing = true;
}

// The caller holds the lock. A null text counts as an empty result and still sets state 3.
void CTextInput::TakeResult(const char* utf8)
{
    // Both texts are in place before the state says a result arrived.
    SetResultText(MultiByteToWide(utf8 ? utf8 : ""));
    m_resultState = 3;
    m_composing = false;
}

bool CTextInput::OnImeMessage(uint32_t message, const char* utf8)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    CTextInput* t = g_live;
    if (!t) return false;
    switch (message) {
    case kStartComposition:
        t->StartComposition();
        break;
    case kEndComposition:
    case kChar:
        t->TakeResult(utf8);
        break;
    case kComposition:
        if (utf8 && *utf8) {
            // Text arriving without a start event begins the composition here, so the input
            // rectangle is still placed.
            if (!t->m_composing) t->StartComposition();
        } else {
            // The result state stays untouched, so a poller doesn't take this for a finished
            // entry.
            t->m_composing = false;
        }
        break;
    default:
        break;
    }
    return false;
}

void CTextInput::OnFocusLost()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    // Leaves the result state and texts alone, so a result that has already arrived can still be
    // read.
    if (g_live) g_live->m_composing = false;
}

} // namespace pel
