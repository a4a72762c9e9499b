// The resident description over the friendship lists, and the resident's whole figure.
#include "game/scenes/menu/cmenufrienddesc.h"

#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/menu/cmenufriendresidents.h"
#include "game/talk/cmessage.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/ctouch.h"
#include "sys/string/messagetext.h"
#include "ui/cuishopmodel.h"

namespace {

// Shows one resident's details over the list that asked for them, and from there the whole figure
// in a second window. Each window gets an event with an index, asks the sender for the entry,
// disables the sender and opens. Closing runs the other way: the sender is enabled, the window
// closes, and kOpenQuiet then goes back to the sender. The description answers GetFriendEntry
// itself, so the figure window can treat it as it would a list. Both keep borrowed pointers to the
// entry.
constexpr int32_t kOpenQuiet = 2;
constexpr int32_t kLabelMessage = 24000011;
// The position in this array is the label index that Fill uses: 0 is the name, 1 the birthday on
// node 7, and the profile lines start at 2. Reordering it would put texts in the wrong places.
constexpr int32_t kLabelNodes[CMenuFriendObj_120_ResidentsDesc::kLabels] = {4, 7, 11, 14, 17, 20, 23, 36};
constexpr int kGlyphNode = 40;
constexpr int kGlyph = 2;
constexpr int kTintMaterial = 1;
constexpr int kBustNode = 34;
constexpr int kBirthdayNode = 7;
constexpr size_t kBirthdayLabel = 1;
constexpr size_t kFirstProfileLabel = 2;
constexpr int kFigureNode = 2;

std::vector<pel::UIClipDef> WindowClips()
{
    // Frames 0 to 20 bring the window in, frame 20 holds it, and 20 to 40 take it out. Both
    // windows use these names for their appear and leave clips.
    return {{"Appear", 0.0f, 20.0f, 0, 0, nullptr}, {"Repeat", 20.0f, 20.0f, 1, 0, nullptr},
            {"Leave", 20.0f, 40.0f, 0, 0, nullptr}};
}

SWindowObjDesc DescriptionDesc()
{
    std::vector<SWindowObjLabel> labels;
    for (int32_t node : kLabelNodes) {
        SWindowObjLabel label;
        label.textNodeIndex = node;
        label.messageId = kLabelMessage;
        labels.push_back(label);
    }
    SWindowObjDesc desc;
    desc.Set("friend_window_03.zem", 20, CMenuFriendObj_120_ResidentsDesc::kGuideType, 0.0f, WindowClips(), {},
             "Appear", "Leave", std::move(labels), {}, {});
    return desc;
}

SWindowObjDesc BodyDesc()
{
    SWindowObjDesc desc;
    desc.Set("friend_window_04.zem", 20, CMenuFriendObj_120_ResidentsDesc::kGuideType, 0.0f, WindowClips(), {},
             "Appear", "Leave", {}, {}, {});
    return desc;
}

const CMenuFriendObj_100_ItemBar_Data* EntryOf(CUIWindowObj* sender, int32_t index)
{
    // Works by interface, so the sender's class doesn't matter. A null sender, or one that offers
    // no entries, gives null.
    const auto* source = dynamic_cast<const CMenuFriendEntrySource*>(sender);
    return source != nullptr ? source->GetFriendEntry(index) : nullptr;
}

// Pointer 0 held, unless the quit confirmation has the screen.
bool TouchCountsAsCancel()
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    // No touch device and no pointer 0 both give false, so the binding then cancels nothing.
    return point != nullptr && point->held != 0 && !GameEndSceneExists();
}

} // namespace

CMenuFriendObj_120_ResidentsDesc::CMenuFriendObj_120_ResidentsDesc(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CUIWindowObj(scene, parent, DescriptionDesc())
{
    if (m_model != nullptr) m_model->SetNodeKeyGlyph(kGlyphNode, kGlyph, 1.0f, 1.0f);
    SetLabelMode(kBirthdayLabel, true);
    SetActive(false);
}

CMenuFriendObj_120_ResidentsDesc::~CMenuFriendObj_120_ResidentsDesc()
{
    // A window destroyed while open never gets its close event, so the binding has to be removed
    // here as well.
    if (input != nullptr) input->RemovePadCallback(kTouchBinding);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_120_ResidentsDesc::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                      intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_120_ResidentsDesc>(scene, parent);
}

const CMenuFriendObj_100_ItemBar_Data* CMenuFriendObj_120_ResidentsDesc::GetFriendEntry(int32_t index) const
{
    // Answers just for the entry on show. Without an entry m_entryIndex is -1, and asking for -1
    // still gives null.
    return index == m_entryIndex ? m_entry : nullptr;
}

void CMenuFriendObj_120_ResidentsDesc::UpdateOpened(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0u;
    // Closing comes first and returns, so cancel and X pressed in the same frame only close the
    // window.
    if (pressed & (pel::kPadDecide | pel::kPadCancel)) {
        SendEventTo(this, this, FriendEvent::kCloseDescription, 0, true, 0, 0);
        return;
    }
    if ((pressed & pel::kPadX) != 0 || (input != nullptr && input->IsKeyTrigger(kKeyPicture))) {
        if (m_entry != nullptr) {
            SendEvent(FriendEvent::kOpenPicture, m_entryIndex);
            // Without its state the window stops reading the pad here, so a press meant for the
            // figure doesn't close the description too.
            SetState({});
        }
    }
}

void CMenuFriendObj_120_ResidentsDesc::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event == FriendEvent::kOpenDescription) {
        m_sender = sender;
        m_entry = EntryOf(sender, parameter);
        // The index is kept with the entry because the figure window is later opened with it and
        // passes it back to GetFriendEntry.
        m_entryIndex = m_entry != nullptr ? parameter : -1;
        // Needs m_entry from above, and runs before Open so that the window appears with this
        // resident's texts.
        Fill();
        if (m_sender != nullptr) m_sender->SetDisabled(true);
        Open([this] { OnOpened(); }, true, false);
        if (input != nullptr) input->AddCallback(kTouchBinding, &TouchCountsAsCancel, pel::kPadCancel);
    } else if (event == FriendEvent::kCloseDescription) {
        if (m_sender != nullptr) m_sender->SetDisabled(false);
        Close([this] { SendEventTo(m_sender, this, kOpenQuiet, 0, true, 0, 0); }, false);
        // Ends the touch binding as soon as closing starts, without waiting for the callback given
        // to Close.
        if (input != nullptr) input->RemovePadCallback(kTouchBinding);
    }
}

void CMenuFriendObj_120_ResidentsDesc::Fill()
{
    if (m_entry == nullptr) return;
    const CMenuFriendObj_100_ItemBar_Data& entry = *m_entry;
    SetLabelText(0, entry.name);
    SetLabelOutlineColor(0, entry.nameOutline);
    SetFriendMaterialColour(m_model, kTintMaterial, entry.tint);
    SetItemTexture(kBustNode, entry.bustTexture);
    SetItemVisible(kBirthdayNode, entry.birthdayShown != 0);
    // The label is emptied as well as its node hidden, so no earlier resident's date stays in it.
    SetLabelText(kBirthdayLabel, entry.birthdayShown != 0 ? entry.birthdayText : std::u16string());
    // The last line keeps its carriage returns, as the texts were written.
    const std::vector<std::u16string> lines =
        SplitLines(GetMessageText(static_cast<uint32_t>(entry.profileMessage)), true);
    for (size_t i = 0; i < kProfileLines; ++i) {
        // Lines the text doesn't have are set empty to clear the previous resident's: a text of
        // two lines fills labels 2 and 3 and blanks the rest. Lines past kProfileLines aren't
        // shown.
        SetLabelText(kFirstProfileLabel + i, i < lines.size() ? lines[i] : std::u16string());
    }
}

CMenuFriendObj_130_ResidentsBody::CMenuFriendObj_130_ResidentsBody(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CUIWindowObj(scene, parent, BodyDesc())
{
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_130_ResidentsBody::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                      intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_130_ResidentsBody>(scene, parent);
}

void CMenuFriendObj_130_ResidentsBody::UpdateOpened(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0u;
    if (pressed & (pel::kPadDecide | pel::kPadCancel)) SendEventTo(this, this, FriendEvent::kClosePicture, 0, true, 0, 0);
}

void CMenuFriendObj_130_ResidentsBody::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event == FriendEvent::kOpenPicture) {
        m_sender = sender;
        m_entry = EntryOf(sender, parameter);
        // Without an entry the window still opens, and the figure node isn't given a new texture.
        if (m_entry != nullptr) SetItemTexture(kFigureNode, m_entry->figureTexture);
        if (m_sender != nullptr) m_sender->SetDisabled(true);
        Open([this] { OnOpened(); }, true, false);
    } else if (event == FriendEvent::kClosePicture) {
        // The sender is normally the description, which was disabled when this window opened and
        // must be enabled before it can take input again.
        if (m_sender != nullptr) m_sender->SetDisabled(false);
        Close([this] { SendEventTo(m_sender, this, kOpenQuiet, 0, true, 0, 0); }, false);
    }
}
