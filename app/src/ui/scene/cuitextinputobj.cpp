// A text field on a model node, edited through the input method or straight from the keyboard.
#include "ui/scene/cuitextinputobj.h"

#include <cstring>

#include <Eigen/Core>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "platform/input/pinput.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "sys/app/capplication.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctextinput.h"
#include "sys/string/strconv.h"
#include "sys/string/widename.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr uint8_t kKeyBackspace = 0x0E;
constexpr uint8_t kKeyEnter = 0x1C;
constexpr uint8_t kKeyLeftCtrl = 0x1D;
constexpr uint8_t kKeyRightCtrl = 0x9D;
constexpr uint8_t kKeyLeftShift = 0x2A;
constexpr uint8_t kKeyRightShift = 0x36;
constexpr uint8_t kKeyV = 0x2F;
// The range ReadKeys scans in alphanumeric mode. It also spans keys such as Enter (28) and left
// Shift (42); AppendKeyChar returns false for a key whose lookup gives no character.
constexpr uint8_t kFirstTypedKey = 2;
constexpr uint8_t kLastTypedKey = 53;

constexpr int kEntryStateConfirmed = 3;
constexpr int kEntryStateCancelled = 2;

// Where the input method's window goes from the projected end of the text.
constexpr float kImeOffsetX = 16.0f;
constexpr float kImeOffsetY = 24.0f;

std::u16string MessageText(int32_t messageId)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetText(static_cast<uint32_t>(messageId)) : std::u16string();
}

} // namespace

CUITextInputObj::CUITextInputObj(CRUIBaseScene* scene, const STextInputDesc& desc)
    : CRUIBaseObj(scene), kind(desc.kind), onChanged(desc.onChanged), onCaret(desc.onCaret),
      onFinished(desc.onFinished), onEnter(desc.onEnter), targetBuffer(desc.targetBuffer)
{
    SetModel(desc.model);
    SetParent(desc.parent);

    SLabelDesc label;
    label.model = desc.model;
    label.textNodeIndex = desc.nodeIndex;
    label.nodeStep = desc.nodeStep;
    // The real text comes later: the first run of EditState calls SetupTexts, because started is
    // still false here.
    label.messageId = kEmptyMessage;
    label.align = desc.align;
    label.sizeOption = 128;
    label.backgroundNode = desc.backgroundNode;
    label.clip = 0;
    textLabel = CreateLabel(label);
    if (textLabel != nullptr && desc.model != nullptr && desc.nodeIndex >= 0) {
        textLabel->SetAnchorNode(desc.model->GetNode(static_cast<size_t>(desc.nodeIndex)));
    }
    if (m_scene != nullptr) m_scene->GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    SetState(&EditState);
}

CUITextInputObj::~CUITextInputObj()
{
    // EditState sets the hook flag when it opens an entry and EndEntry leaves it alone, so it is
    // given back here. The arrows need freeing only if an entry is still open, since EndEntry
    // frees them otherwise.
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->m_hookDisabled = false;
        if (imeEntry) pad->m_arrowsDisabled = false;
    }
    imeEntry.reset();
}

void CUITextInputObj::Update(float seconds)
{
    if (stateFn != nullptr) stateFn(*this, seconds);
}

// Clears the whole work area, so a state starts from zeros and any value meant for it must be
// written after this call.
void CUITextInputObj::SetState(StateFn fn)
{
    stateFn = fn;
    std::memset(stateWork, 0, sizeof(stateWork));
}

// The counter is the first four bytes of stateWork; memcpy reads it without relying on the array's
// alignment.
int32_t CUITextInputObj::GetCooldownFrames() const
{
    int32_t frames = 0;
    std::memcpy(&frames, stateWork, sizeof(frames));
    return frames;
}

// Replaces whatever was typed with the new kind's default text and writes that back at once.
void CUITextInputObj::SetKind(int32_t value)
{
    kind = value;
    SetupTexts();
}

// Kind 2 gives {28000125, 28000113} and kind 10 gives {28000133, 28000116}. Kinds outside 0 to 93
// get the empty message twice.
CUITextInputObj::KindMessages CUITextInputObj::MessagesOfKind(int32_t value)
{
    if (value >= 0 && value <= 3) return {28000123 + value, 28000113};
    if (value == 4) return {kEmptyMessage, 28000114};
    if (value == 5) return {kEmptyMessage, 28000115};
    if (value >= 6 && value <= 26) return {28000123 + value, 28000116};
    if (value >= 27 && value <= 90) return {kEmptyMessage, 28000117};
    if (value == 91 || value == 92) return {kEmptyMessage, 28000119};
    if (value == 93) return {kEmptyMessage, 28000118};
    return {kEmptyMessage, kEmptyMessage};
}

void CUITextInputObj::SetupTexts()
{
    if (textLabel != nullptr) {
        // The anchor is held as a more general node type; one that is not a CBone is left as it
        // is.
        if (auto* node = dynamic_cast<pel::CBone*>(textLabel->m_anchorNode)) pel::SetNodeVisible(node, true);
    }
    const KindMessages messages = MessagesOfKind(kind);
    defaultMessage = messages.defaultMessage;
    promptMessage = messages.promptMessage;
    text = MessageText(defaultMessage);
    maxLength = kInitialMaxLength;
    ShowText();
    // The narrow copy is not derived on demand: each place that changes the text has to refresh it
    // before the callbacks run.
    textNarrow = pel::WideToMultiByte(text);
    WriteBack();
}

void CUITextInputObj::ResetText()
{
    text = MessageText(defaultMessage);
    maxLength = kInitialMaxLength;
    ShowText();
    textNarrow = pel::WideToMultiByte(text);
    WriteBack();
}

// A target buffer given at construction wins over the kind, and then the play data is not needed
// at all.
void CUITextInputObj::WriteBack()
{
    pel::WideName* target = targetBuffer;
    if (target == nullptr) {
        CPlaydata* playdata = GetPlaydata();
        if (playdata == nullptr) return;
        if (kind >= 0 && kind <= 3) {
            target = &playdata->Profile().playerName;
        } else if (kind == 4) {
            target = &playdata->Profile().farmName;
        }
    }
    if (target != nullptr) target->Set(text);
}

void CUITextInputObj::ShowText()
{
    if (textLabel == nullptr) return;
    textLabel->SetTextW(text);
    textLabel->Update();
}

void CUITextInputObj::FilterText()
{
    std::u16string filtered;
    FilterFontText(textLabel != nullptr ? textLabel->GetFont() : nullptr, text, filtered, maxLength);
    text = std::move(filtered);
}

// The request flag has to go together with the entry: left set, it would make EditState open a new
// entry on the next frame.
void CUITextInputObj::EndEntry()
{
    editRequested = false;
    imeEntry.reset();
    // A deleted entry composes nothing: the arrows are free again.
    if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->m_arrowsDisabled = false;
}

// One frame runs in a fixed order: first-time texts, opening a requested entry, keyboard and caret
// while focused, then the entry's result. An entry is therefore polled even when the field has
// lost the focus.
void CUITextInputObj::EditState(CUITextInputObj& f, float /*seconds*/)
{
    if (!f.started) {
        f.SetupTexts();
        f.started = true;
    }
    pel::CControllerOld* pad = pel::GetFirstPad();

    // The flag stays set while the entry is open, so the test for an existing entry is what keeps
    // a second one from opening.
    if (f.editRequested && !f.imeEntry) {
        auto entry = std::make_unique<pel::CTextInput>();
        CMessage* store = CMessage::GetInstance();
        // Mode 2 is for language 1; another language, or no message store, gives mode 5.
        entry->SetMode(store != nullptr && store->GetLanguage() == 1 ? 2 : 5);
        entry->SetInitialText(f.text);
        entry->SetPromptText(MessageText(f.promptMessage));
        entry->SetMaxLength(f.maxLength);
        if (pad != nullptr) pad->m_hookDisabled = true;
        entry->Open();
        f.imeEntry = std::move(entry);
        pel::GetAppWindow().UpdateImeMode();
    }

    if (f.m_showRequest) {
        // On the frame Enter is pressed, neither typed keys nor the caret are handled.
        if (pad != nullptr && pad->IsKeyTrigger(kKeyEnter)) {
            if (f.onEnter) f.onEnter();
        } else {
            // Keys come first, so the end of the text measured below already includes this frame's
            // characters.
            f.ReadKeys();
            Eigen::Matrix4f placement = Eigen::Matrix4f::Identity();
            if (f.textLabel != nullptr) f.textLabel->GetTextEndMatrix(placement);
            if (f.imeEntry && f.m_scene != nullptr) {
                Eigen::Vector4f screen;
                f.m_scene->GetCamera().MatrixOriginToScreen(screen, placement);
                f.imeEntry->SetCompositionPoint(screen.x() + kImeOffsetX, screen.y() + kImeOffsetY, screen.z());
            }
            // Column 3 of the matrix holds the translation, so this is the x of the text's end, or
            // 0 if there is no label and the matrix is still the identity.
            if (f.onCaret) f.onCaret(placement(0, 3));
        }
    }

    if (!f.imeEntry) return;
    if (pad != nullptr) pad->m_arrowsDisabled = f.imeEntry->IsComposing();
    f.imeEntry->FinishEntry();
    switch (f.imeEntry->GetResultState()) {
    case kEntryStateConfirmed:
        // The result holds only what was typed: it goes after the text.
        f.text += f.imeEntry->GetResultTextWide();
        f.FilterText();
        f.ShowText();
        f.textNarrow = pel::WideToMultiByte(f.text);
        f.WriteBack();
        // The text, label, narrow copy and name field already agree when the callbacks run. The
        // field is still used after them, so they must not destroy it.
        if (f.onChanged) f.onChanged();
        if (f.onFinished) f.onFinished();
        f.EndEntry();
        break;
    case kEntryStateCancelled:
        f.EndEntry();
        if (f.onFinished) f.onFinished();
        // With text left in the field, editing can go on at once. An empty one waits in
        // CooldownState, where keys are not read and an edit request is not acted on.
        if (f.text.empty()) f.SetState(&CooldownState);
        break;
    default:
        break;
    }
}

void CUITextInputObj::CooldownState(CUITextInputObj& f, float /*seconds*/)
{
    // Counts calls, not seconds: the 51st call returns to EditState, and SetState zeroes the
    // counter for the next time.
    int32_t frames = f.GetCooldownFrames() + 1;
    std::memcpy(f.stateWork, &frames, sizeof(frames));
    if (frames >= kCooldownFrames) f.SetState(&EditState);
}

// One kind of edit per frame: Backspace comes before paste, and paste before typed keys, so
// holding Ctrl with V does not also type a letter.
void CUITextInputObj::ReadKeys()
{
    pel::CControllerOld* pad = pel::GetFirstPad();
    if (pad == nullptr) return;
    pel::CApplication& app = pel::GetAppWindow();
    bool changed = false;
    if (pad->IsKeyRepeat(kKeyBackspace)) {
        // While the input method composes, Backspace belongs to the composition and must not eat
        // finished text.
        if (!(imeEntry && imeEntry->IsComposing())) AppendKeyChar(-1);
        changed = true;
    } else if ((pad->IsKeyHold(kKeyLeftCtrl) || pad->IsKeyHold(kKeyRightCtrl)) && pad->IsKeyRepeat(kKeyV)) {
        // A failed paste leaves the buffer as the last one left it.
        if (app.PasteClipboardText()) text += app.GetTextBuffer();
        changed = true;
    } else if (app.GetImeMode() == kImeAlphanumericMode) {
        for (int code = kFirstTypedKey; code <= kLastTypedKey; ++code) {
            // Several keys in one frame are appended in the order of their codes, not of the
            // presses.
            if (pad->IsKeyRepeat(static_cast<uint8_t>(code)) && AppendKeyChar(code)) changed = true;
        }
    } else {
        return;
    }
    // Runs after the additions, so characters the font lacks and any excess over maxLength are
    // gone before the text is shown, converted or written back.
    FilterText();
    ShowText();
    if (changed) {
        textNarrow = pel::WideToMultiByte(text);
        WriteBack();
        if (onChanged) onChanged();
    }
}

bool CUITextInputObj::AppendKeyChar(int32_t keyCode)
{
    if (keyCode == -1) {
        if (text.empty()) return false;
        // A pair is one character: both halves go.
        const char16_t last = text.back();
        text.pop_back();
        if (last >= 0xDC00 && last <= 0xDFFF && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
            text.pop_back();
        }
        return true;
    }
    pel::CControllerOld* pad = pel::GetFirstPad();
    const bool shift = pad != nullptr && (pad->IsKeyHold(kKeyLeftShift) || pad->IsKeyHold(kKeyRightShift));
    std::u16string_view typed = pel::platform::KeyCharShifted(keyCode);
    // Without Shift the plain character replaces the shifted one, but a key that has only a
    // shifted entry still types that.
    if (!shift) {
        const std::u16string_view plain = pel::platform::KeyCharUnshifted(keyCode);
        if (!plain.empty()) typed = plain;
    }
    if (typed.empty()) return false;
    text += typed;
    return true;
}
