// The conversation overlay: message box, name plates, portraits, item picture and choices.
#include "game/talk/cadvscene.h"

#include <algorithm>
#include <span>

#include "game/talk/advmenumodel.h"
#include "game/talk/advportrait.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cemotioneffect.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"
#include "game/talk/cselectwindow.h"
#include "game/talk/portraittable.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/string/strconv.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/playerview.h"

namespace {

// Runs the conversation overlay as flags and up to three steps at a time, held as member function
// pointers and called from Update: lane A opens and closes, lane B moves portraits in and out,
// lane C lays out a changed name. Commands change state and set a lane; the lane then finishes the
// work over later frames. Arrays by side share one index, and the message label follows the two
// name plates in m_labels. Without a layout the labels, portraits and choice window stay null,
// which is why the methods test them. Update and Draw do nothing until opening sets m_active.
constexpr const char* kMenuLayout = "adv_menu.zem";
constexpr const char* kMenuLayoutLatin = "adv_menu_na.zem";
// Indexed by side: side 0 is the right plate, matching the right portrait pattern that Load binds
// to it.
constexpr const char* kPlateNodes[2] = {"pos_txt_K1_charaname_r", "pos_txt_K1_charaname_l"};
constexpr const char* kMessageNode = "pos_txt_DEF_adv";
constexpr const char* kCursorNode = "pos_cursor";
constexpr const char* kHeartNode = "pos_heart";
constexpr int kMessage = 2;
constexpr int kLanguageJapanese = 0;
constexpr int kLanguageKorean = 9;
constexpr pel::Color4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Shared by the whole program rather than held by a scene, so it stays set when a scene is
// destroyed and another is made.
void (*closeHook)() = nullptr;

pel::Color4f Rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Not clamped, and alpha doubles too: Rgb8(133, 31, 70) gives a red of about 1.04 and an alpha of
// 2.
pel::Color4f Twice(const pel::Color4f& c) { return {c.r * 2.0f, c.g * 2.0f, c.b * 2.0f, c.a * 2.0f}; }

// Alpha is set to 1 instead of halved, so halving a colour that Twice made gives back the opaque
// colour it came from.
pel::Color4f Halved(const pel::Color4f& c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1.0f}; }

// The play data decides first, then the message store; with neither the language is Japanese.
int PlayLanguage()
{
    if (CPlaydata* playdata = GetPlaydata()) return playdata->GetLanguage();
    const CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetLanguage() : kLanguageJapanese;
}

int FontGroup()
{
    const CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetFontGroup() : 0;
}

bool StoreReady()
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr && store->IsReady();
}

std::u16string StoreText(int32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetText(static_cast<uint32_t>(id)) : std::u16string();
}

// Makes a camera current for a scope and puts the previous one back.
class CameraScope {
public:
    explicit CameraScope(pel::CUICamera* camera) : m_previous(pel::currentUICamera)
    {
        // A null camera leaves the current one in place, and the destructor's restore then changes
        // nothing.
        if (camera != nullptr) pel::currentUICamera = camera;
    }
    ~CameraScope() { pel::currentUICamera = m_previous; }
    CameraScope(const CameraScope&) = delete;
    CameraScope& operator=(const CameraScope&) = delete;

private:
    pel::CUICamera* m_previous;
};

} // namespace

// The argument is ordered alpha, red, green, blue from the top byte down, whatever the name
// suggests. 0x80FF0000 gives red 1, green and blue 0 and alpha 128/255, about 0.5.
pel::Color4f ColorFromRGBA8(uint32_t argb)
{
    const auto channel = [argb](int shift) {
        return std::clamp(static_cast<float>((argb >> shift) & 0xFFu) / 255.0f, 0.0f, 1.0f);
    };
    return {channel(16), channel(8), channel(0), channel(24)};
}

// Skips Load and the play data links: the menu model and UI manager exist but are empty, and no
// labels, portraits or choice window are made.
CAdvScene::CAdvScene(StandIn) : m_menu(std::make_unique<AdvMenuModel>()), m_ui(std::make_unique<pel::CUIManager>())
{
    m_done = 1;
}

CAdvScene::CAdvScene()
{
    Load();
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // The hooks capture nothing and look the scene up at each call, so they hold no pointer to
    // this object and do nothing when there is no instance.
    links.setAdvRubi = [](int v) {
        if (CAdvScene* scene = GetInstance()) scene->SetRubyShown(v);
    };
    links.setAdvOptionA = [](int v) {
        if (CAdvScene* scene = GetInstance()) scene->SetExpressionNodesEnabled(v);
    };
    links.setAdvOptionB = [](int v) {
        if (CAdvScene* scene = GetInstance()) scene->SetPicturesEnabled(v);
    };
    m_links = true;
}

CAdvScene::~CAdvScene()
{
    // A scene that goes while open gives the talk input mode back.
    if (m_active != 0 && m_talkWasOn == 0) pel::LeaveTalkInputMode();
    if (m_links) {
        pel::PlaydataLinks& links = pel::GetPlaydataLinks();
        links.setAdvRubi = nullptr;
        links.setAdvOptionA = nullptr;
        links.setAdvOptionB = nullptr;
    }
    // The controls go from the manager before their owners; the labels'
    // font nodes hang under the layout, which goes last.
    if (m_ui) m_ui->Clear();
    ClearPages();
    for (auto& label : m_labels) label.reset();
    m_select.reset();
    for (auto& portrait : m_portraits) portrait.reset();
    m_ui.reset();
    m_camera.reset();
    m_menu.reset();
}

void CAdvScene::SetCloseHook(void (*hook)()) { closeHook = hook; }

void CAdvScene::DecideChoice(int32_t cursor)
{
    m_choiceCursor = cursor;
    m_tapped = 1;
}

void CAdvScene::SetChoiceWindow(int32_t cursor, int32_t count)
{
    m_choiceCursor = cursor;
    m_choiceCount = count;
}

void CAdvScene::SetMode(int32_t mode)
{
    m_lastOp = mode;
    m_advanceRequested = 0;
}

// Clears the command and choice state and the text. The busy, done and open flags and the lanes
// are left alone, so a running open or close carries on.
void CAdvScene::Reset()
{
    m_lastOp = 0;
    m_advanceRequested = 0;
    m_choiceCursor = 0;
    m_choiceCount = 0;
    m_tapped = 0;
    m_text.clear();
}

CAdvUILabel* CAdvScene::GetLabel(int index) const
{
    return index >= 0 && index < 3 ? m_labels[size_t(index)].get() : nullptr;
}

AdvPortrait* CAdvScene::GetPortraitRecord(int side) const
{
    return IsSide(side) ? m_portraits[size_t(side)].get() : nullptr;
}

// Loading.

void CAdvScene::Load()
{
    const CMessage* store = CMessage::GetInstance();
    // Font group 0 takes the Latin layout; any other group, or no message store at all, takes the
    // default one.
    const char* layoutName = (store == nullptr || store->GetFontGroup() != 0) ? kMenuLayout : kMenuLayoutLatin;
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(layoutName) : std::span<const uint8_t>{};
    m_menu = std::make_unique<AdvMenuModel>();
    m_ui = std::make_unique<pel::CUIManager>();
    // Without its layout the scene keeps only its flags.
    if (!image.empty()) {
        m_menu->Build(pel::zem::Bytes(image.data(), image.size()));
        m_select = std::make_unique<CSelectWindow>();
        for (auto& label : m_labels) label = std::make_unique<CAdvUILabel>();
        // Bind is handed the layout, so the portraits come after Build.
        for (int side = 0; side < 2; ++side) {
            m_portraits[size_t(side)] = std::make_unique<AdvPortrait>();
            m_portraits[size_t(side)]->Bind(side, m_menu->GetLayout(),
                                            side == 0 ? AdvPortrait::kRightPattern : AdvPortrait::kLeftPattern);
        }
    }

    m_messageColour = Rgb8(66, 28, 4);
    // Three colour sets, chosen by the colourSet argument of ShowText. m_nameText colours outline
    // layer 1, while m_nameOutline, doubled, gives the last two gradient colours.
    m_nameText = {Rgb8(133, 31, 70), Rgb8(7, 34, 85), Rgb8(84, 22, 137)};
    m_nameOutline = {pel::Color4f{0.73725f, 0.56078f, 0.56078f, 1.0f}, Rgb8(192, 217, 217), Rgb8(159, 95, 159)};
    m_fadeFrames = 1.0f;
    m_fadeStep = 1.0f;
    m_glyphsPerFrame = 1.0f;
    if (m_select) m_select->AddButtonsTo(*m_ui);

    m_camera = std::make_unique<pel::CUICamera>();
    m_camera->Setup(1920, 1080, pel::CUICamera::kModeOrtho);
    // One layout unit covers 100 pixels on a 1920-wide target. The font node reads the same zoom
    // from the current camera to place its clip rectangle.
    m_camera->m_zoom = 100.0f;
    m_camera->UpdateAll();

    m_busy = 0;
    m_done = 1;
    m_open = 0;
    m_active = 0;
    m_lineSound = 1;
    ClearPages();
    // Runs after the portraits are made, since the picture option is written into them, and before
    // SetupMessageLabel, which copies m_rubyShown into the label.
    ReadOptions();
    SetupNameLabels();
    SetupMessageLabel();
    if (pel::CControllerOld* pad = pel::GetFirstPad()) m_input = pad;
}

// Each option is stored inverted, 0 meaning on. Without play data zeros are passed, so expressions
// and pictures are enabled, and readings too if the language is Japanese.
void CAdvScene::ReadOptions()
{
    CPlaydata* playdata = GetPlaydata();
    const SystemOption* options = playdata != nullptr ? &playdata->Options() : nullptr;
    SetRubyShown(options != nullptr ? options->rubi : 0);
    SetExpressionNodesEnabled(options != nullptr ? options->advOptionA : 0);
    SetPicturesEnabled(options != nullptr ? options->advOptionB : 0);
}

void CAdvScene::SetupNameLabels()
{
    pel::CUIModel* layout = m_menu->GetLayout();
    for (int side = 0; side < 2; ++side) {
        CAdvUILabel* label = m_labels[size_t(side)].get();
        if (label == nullptr) continue;
        label->Setup(layout, kPlateNodes[side], false, kGlyphCapacity, false);
        label->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        label->SetTextW(u"");
        label->SetVisible(true);
        label->SetAlign(9);
        const pel::CBone* node = layout != nullptr ? layout->FindNode(kPlateNodes[side]) : nullptr;
        const Eigen::Vector3f scale = node != nullptr ? node->m_scale : Eigen::Vector3f::Ones();
        // Plate text is 70 percent of its node's scale: a node scale of 1.2 gives 0.84. A missing
        // node counts as scale 1.
        label->SetTextScale(0.7f * scale.x(), 0.7f * scale.y());
        label->SetEdgeEnable(true);
        label->SetOutline(0, kWhite, 0.2f, 15.0f, true);
        label->SetOutline(1, m_nameText[0], 0.125f, 10.0f, true);
        label->SetGradient(true);
        const pel::Color4f gradient[4] = {kWhite, kWhite, Twice(m_nameText[0]), Twice(m_nameText[0])};
        label->SetGradientColours(gradient);
        // The order matters to ApplySpeakerColours: entry 0 is outline layer 0, entry 1 is layer 1
        // and entries 2 to 5 are the four gradient colours.
        m_sideColours[size_t(side)] = {kWhite, m_nameText[0], gradient[0], gradient[1], gradient[2], gradient[3]};
        m_labelColours[size_t(side)] = kWhite;
        m_ui->AddControl(label);
    }
    if (layout != nullptr && FontGroup() == 0) {
        for (size_t index : {size_t(31), size_t(16)}) {
            // A relative shift, so it must run once per built layout; a second run would move the
            // nodes another 0.28. The transforms are refreshed afterwards because writing
            // m_translation does not do it.
            if (pel::CBone* node = layout->GetNode(index)) node->m_translation.x() -= 0.28f;
        }
        layout->UpdateTransforms(nullptr, true);
    }
}

void CAdvScene::SetupMessageLabel()
{
    CAdvUILabel* label = m_labels[kMessage].get();
    if (label == nullptr) return;
    pel::CUIModel* layout = m_menu->GetLayout();
    label->Setup(layout, kMessageNode, true, kGlyphCapacity, false);
    const pel::Color4f& c = m_messageColour;
    label->SetColor(c.r, c.g, c.b, c.a);
    m_labelColours[kMessage] = c;
    label->SetTextW(u"");
    label->SetVisible(true);
    label->SetAlign(5);
    label->SetClipEnabled(true);
    label->SetRuby(true);
    label->m_markupEnabled = true;
    label->m_rubyReadings = m_rubyShown != 0;
    if (const pel::CBone* node = layout != nullptr ? layout->FindNode(kMessageNode) : nullptr) {
        // Kept so that MessageToRest can undo any later move of the message node.
        m_restPosition = node->m_translation;
        // Korean message text is stretched by a tenth in height only: a node scale of (1, 1)
        // becomes (1, 1.1).
        const float vertical = PlayLanguage() == kLanguageKorean ? 1.1f : 1.0f;
        label->SetTextScale(node->m_scale.x(), node->m_scale.y() * vertical);
    }
    m_ui->AddControl(label);
    if (layout != nullptr) pel::SetNodeVisible(layout->GetNode(13), false);
    label->SetLineSpacing(0.2f);
}

// Flags and lanes.

void CAdvScene::Begin(int32_t operation)
{
    // m_busy and m_done are always switched as a pair, here and in Finish. Open and OpenImmediate
    // refuse to start while m_busy is set.
    m_busy = 1;
    m_done = 0;
    m_lastOp = operation;
}

void CAdvScene::Finish()
{
    m_busy = 0;
    m_done = 1;
}

void CAdvScene::EnterTalk()
{
    // Read before the mode is entered. Read afterwards it would always be 1, and closing would
    // then leave the talk input mode on.
    m_talkWasOn = pel::IsTalkInputMode() ? 1 : 0;
    if (m_talkWasOn == 0) pel::EnterTalkInputMode();
}

void CAdvScene::Update(float seconds)
{
    if (m_active == 0) return;
    // Lanes count in frames of a sixtieth of a second, so 1/30 s gives a step of 2. The portraits'
    // own Update takes seconds.
    const float step = seconds * 60.0f;
    m_menu->ApplyFrame();
    if (m_laneA != nullptr) (this->*m_laneA)(step);
    // The pointer is cleared after the step returns true, so a step that wants to start another
    // one on the same lane must not do it and return true. Lane A returns nothing and has to clear
    // itself.
    if (m_laneB != nullptr && (this->*m_laneB)(step)) m_laneB = nullptr;
    if (m_laneC != nullptr && (this->*m_laneC)(step)) m_laneC = nullptr;
    for (auto& portrait : m_portraits) {
        if (portrait) portrait->Update(seconds);
    }
    // Controls are updated with the overlay's camera current, because the label's font node reads
    // currentUICamera for its scale. The previous camera returns at the end of the scope.
    CameraScope scope(m_camera.get());
    m_ui->UpdateControls(Eigen::Matrix4f::Identity());
}

void CAdvScene::Draw(pel::CContext& context)
{
    if (m_active == 0) return;
    CameraScope scope(m_camera.get());
    const pel::geom::Camera& camera = *pel::currentUICamera;
    // Portraits go first, so the box and its text are drawn after them; the choice window comes
    // last.
    for (auto& portrait : m_portraits) {
        if (portrait) portrait->Draw(context, camera);
    }
    m_menu->Draw(context, camera);
    m_ui->DrawControls(context, camera, false);
    m_ui->DrawControls(context, camera, true);
    if (m_select) m_select->Draw(context, camera);
}

// Draws just the three labels, without clipping and whether or not the scene is active. Each label
// gets its own clip flag back afterwards, so the normal Draw still clips the message.
void CAdvScene::DrawLabels(pel::CContext& context)
{
    CameraScope scope(m_camera.get());
    for (auto& label : m_labels) {
        if (!label) continue;
        const bool clip = label->IsClipEnabled();
        label->SetClipEnabled(false);
        label->Update();
        label->Draw(context, *pel::currentUICamera);
        label->SetClipEnabled(clip);
    }
}

// Opening and closing.

void CAdvScene::Open()
{
    if (m_busy != 0) return;
    PrepareOpen();
    // The lane ends the operation: StepOpen calls Finish once the menu reports its opening
    // complete. Until then m_open stays 0 and Close is ignored.
    m_laneA = &CAdvScene::StepOpen;
    Begin(kOpOpening);
}

// The common start of both ways to open; the callers test m_busy first. m_active is set here,
// before the opening ends, because Update would otherwise never run the lane.
void CAdvScene::PrepareOpen()
{
    for (int side = 0; side < 2; ++side) {
        if (AdvPortrait* portrait = m_portraits[size_t(side)].get()) {
            portrait->m_appearDone = false;
            portrait->m_leaveDone = false;
            portrait->m_fadeClock = 0.0f;
        }
        m_menu->HideExpression(side);
    }
    EnterTalk();
    m_active = 1;
    ApplySpeakerColours();
}

void CAdvScene::OpenImmediate()
{
    if (m_busy != 0) return;
    PrepareOpen();
    // Jumps the menu straight to its open frame. Begin and Finish then run back to back, which
    // leaves kOpOpening as the last operation with nothing busy.
    m_menu->m_frame = AdvMenuModel::kOpenFrame;
    m_laneA = nullptr;
    Begin(kOpOpening);
    m_open = 1;
    Finish();
}

void CAdvScene::StepOpen(float step)
{
    if (m_busy == 0) return;
    if (!m_menu->StepOpen(step)) return;
    ApplySpeakerColours();
    m_open = 1;
    Finish();
}

void CAdvScene::Close()
{
    // Ignored until an opening has completed. Nothing is reset yet; StepClose does that after a
    // short wait.
    if (m_open == 0) return;
    m_closeWait = 1;
    m_laneA = &CAdvScene::StepClose;
    m_closeDelay = 0;
    Begin(kOpClosing);
}

// Waits a fixed number of calls, whatever the frame time. The delay counts 1, 2, 3; the third call
// ends the wait and still returns, so the reset happens on the fourth.
void CAdvScene::StepClose(float /*step*/)
{
    if (m_closeWait != 0) {
        if (++m_closeDelay > 2) m_closeWait = 0;
        return;
    }
    ResetAtClose();
}

// Drops the wait but runs the full reset, hook included, and does so even if the scene is not
// open.
void CAdvScene::CloseImmediately()
{
    m_closeWait = 0;
    ResetAtClose();
}

// The order counts: talk input mode is left before m_active is cleared, since m_active is part of
// that test. The close hook comes last, so a hook that opens the scene again does not have its
// work undone by the reset.
void CAdvScene::ResetAtClose()
{
    MessageToRest();
    Relayout(kMessage);
    m_open = 0;
    Finish();
    // Only a scene that entered the talk input mode leaves it.
    if (m_active != 0 && m_talkWasOn == 0) pel::LeaveTalkInputMode();
    m_active = 0;
    m_laneA = nullptr;
    ResetAfterClose();
    if (closeHook != nullptr) closeHook();
}

void CAdvScene::ResetAfterClose()
{
    m_menu->SetNodeTreeVisible(kHeartNode, false);
    m_menu->SetNodeTreeVisible(kCursorNode, false);
    m_menu->m_frame = 0.0f;
    m_menu->ApplyFrame();
    for (int side = 0; side < 2; ++side) {
        // Besides emptying the plate this puts it back to colour set 0 and shows its node, so a
        // plate hidden by ClearSpeakerText is visible again at the next opening.
        ShowText(u"", 0, side);
        Relayout(side);
        if (CAdvUILabel* label = m_labels[size_t(side)].get()) if (CAdvBitmapFont* font = label->GetFont()) font->SetAllGlyphAlpha(0.0f);
    }
    if (CAdvUILabel* message = m_labels[kMessage].get()) {
        message->SetTextW(u"");
        Relayout(kMessage);
        if (CAdvBitmapFont* font = message->GetFont()) font->SetAllGlyphAlpha(0.0f);
    }
    for (auto& portrait : m_portraits) {
        if (!portrait) continue;
        if (CEmotionEffect* emotion = portrait->GetEmotion()) emotion->Stop(true);
        portrait->m_appearDone = false;
        portrait->m_leaveDone = false;
        portrait->ClearPicture();
    }
    // Lane B may still be set here. With no requests left its step has nothing to wait for and
    // returns true at its next run.
    m_appearRequest = {0, 0};
    m_leaveRequest = {0, 0};
    for (size_t i = 0; i < m_labels.size(); ++i) {
        if (CAdvUILabel* label = m_labels[i].get()) {
            // Undoes any colour change made during the conversation, using the colours stored when
            // the labels were set up.
            const pel::Color4f& c = m_labelColours[i];
            label->SetColor(c.r, c.g, c.b, c.a);
            label->SetTextW(u"");
        }
    }
}

// Speakers.

void CAdvScene::ApplySpeakerColours()
{
    for (int side = 0; side < 2; ++side) {
        const bool active = side == m_activeSpeaker;
        if (AdvPortrait* portrait = m_portraits[size_t(side)].get()) {
            portrait->SetTint(active ? AdvPortrait::kActiveTint : AdvPortrait::kInactiveTint);
        }
        CAdvUILabel* label = m_labels[size_t(side)].get();
        if (label == nullptr) continue;
        // A copy, so the stored colours stay at full strength. Dimming the member itself would
        // halve it again at each call, and a side becoming active could not get its colours back.
        std::array<pel::Color4f, 6> block = m_sideColours[size_t(side)];
        if (!active) {
            for (pel::Color4f& c : block) c = Halved(c);
        }
        label->SetOutline(0, block[0], 0.2f, 15.0f, true);
        label->SetOutline(1, block[1], 0.125f, 10.0f, true);
        label->SetGradientColours(&block[2]);
        Relayout(side);
    }
}

void CAdvScene::ShowText(std::u16string_view text, int32_t colourSet, int32_t side)
{
    if (!IsSide(side)) return;
    // Commands pass a villager's kind here.
    const size_t set = colourSet >= 0 && colourSet <= 2 ? size_t(colourSet) : 0;
    const pel::Color4f gradient[4] = {kWhite, kWhite, Twice(m_nameOutline[set]), Twice(m_nameOutline[set])};
    // Stored undimmed; ApplySpeakerColours derives the darker version for the side that is not
    // speaking.
    m_sideColours[size_t(side)] = {kWhite, m_nameText[set], gradient[0], gradient[1], gradient[2], gradient[3]};
    m_plateSide = side;
    CAdvUILabel* label = m_labels[size_t(side)].get();
    if (label == nullptr) return;
    label->SetOutline(0, kWhite, 0.2f, 15.0f, true);
    label->SetOutline(1, m_nameText[set], 0.125f, 10.0f, true);
    label->SetGradientColours(gradient);
    label->SetTextW(std::u16string(text));
    if (pel::CUIModel* layout = m_menu->GetLayout()) pel::SetNodeVisible(layout->FindNode(kPlateNodes[side]), true);
}

// Runs once: it lays out the side that ShowText recorded in m_plateSide and returns true, which
// frees the lane.
bool CAdvScene::StepNameLabel(float /*step*/)
{
    Relayout(m_plateSide);
    return true;
}

void CAdvScene::SetSpeakerNameById(int32_t messageId, int32_t colourSet, int32_t side)
{
    std::u16string text;
    // Failures are shown as text on the plate: first a store that is not ready, then an id above
    // kLastMessageId. The store is asked only after both tests.
    if (!StoreReady()) {
        text = kStoreNotReadyText;
    } else if (messageId > kLastMessageId) {
        text = kInvalidIdText;
    } else {
        text = StoreText(messageId);
    }
    SetSpeakerNameText(text, colourSet, side);
}

void CAdvScene::SetSpeakerNameText(std::u16string_view name, int32_t colourSet, int32_t side)
{
    if (!IsSide(side)) return;
    ShowText(name, colourSet, side);
    m_laneC = &CAdvScene::StepNameLabel;
}

// Empties the plate and hides its node, which stays hidden until ShowText shows it again.
// BlankSpeakerText leaves the node as it is.
void CAdvScene::ClearSpeakerText(int32_t side)
{
    if (!IsSide(side)) return;
    if (CAdvUILabel* label = m_labels[size_t(side)].get()) {
        label->SetTextW(u"");
        Relayout(side);
    }
    if (pel::CUIModel* layout = m_menu->GetLayout()) pel::SetNodeVisible(layout->FindNode(kPlateNodes[side]), false);
}

void CAdvScene::BlankSpeakerText(int32_t side)
{
    if (!IsSide(side)) return;
    if (CAdvUILabel* label = m_labels[size_t(side)].get()) {
        label->SetTextW(u"");
        Relayout(side);
        // Comes after the relayout, which fills the glyph states that these alphas are written to.
        if (CAdvBitmapFont* font = label->GetFont()) font->SetAllGlyphAlpha(0.0f);
    }
}

void CAdvScene::SetSubstitution(int32_t slot, std::u16string_view text)
{
    if (slot < 0 || slot >= kNamePlateCount) return;
    if (CAdvUILabel* label = m_labels[kMessage].get()) label->SetSubstitution(slot, std::u16string(text));
}

void CAdvScene::SetActiveSpeaker(int32_t side)
{
    if (!IsSide(side)) return;
    m_activeSpeaker = side;
    ApplySpeakerColours();
}

// Portraits.

void CAdvScene::SetPortrait(int32_t portrait, int32_t side)
{
    if (!IsSide(side)) return;
    int32_t index = portrait >= 0 && portrait < kPortraitCount ? portrait : 0;
    int32_t form = 0;
    if (GetPlayerView()->GetChildForm(form)) {
        // Portraits that exist in two forms. With form 1 either number of a pair becomes the
        // first, so 231 turns into 18; with any other form 18 turns into 231. No number occurs in
        // two pairs, so a replaced index is not changed again by a later row. When GetChildForm
        // returns false the index is kept.
        constexpr std::array<std::pair<int32_t, int32_t>, 4> kPairs = {{{18, 231}, {19, 232}, {21, 233}, {22, 234}}};
        for (const auto& [first, second] : kPairs) {
            if (index == first || index == second) index = form == 1 ? first : second;
        }
    }
    ApplyPortrait(index, side);
}

// Also makes the side the active speaker, so the other side is dimmed. Lane B holds a single step,
// and setting the appear step replaces a leave step that is still running.
void CAdvScene::ApplyPortrait(int32_t index, int32_t side)
{
    m_activeSpeaker = side;
    m_portraitIndex[size_t(side)] = index;
    m_appearRequest[size_t(side)] = 1;
    AdvPortrait* portrait = m_portraits[size_t(side)].get();
    if (portrait != nullptr) portrait->m_leaveDone = false;
    ApplySpeakerColours();
    if (portrait != nullptr) portrait->SetPicture(GetPortraitName(index));
    m_laneB = &CAdvScene::StepPortraitAppear;
    m_lastOp = kOpPortraitSet;
}

// Sides without a request are skipped and do not hold the lane up. When both are requested, the
// one that finishes first keeps being stepped until the other is done, and the requests are
// cleared together.
bool CAdvScene::StepPortraitAppear(float step)
{
    bool all = true;
    for (size_t side = 0; side < 2; ++side) {
        AdvPortrait* portrait = m_portraits[side].get();
        if (m_appearRequest[side] == 0 || portrait == nullptr) continue;
        portrait->StepAppear(step);
        all = all && portrait->m_appearDone;
    }
    if (!all) return false;
    m_appearRequest = {0, 0};
    m_leaveRequest[0] = 0;
    return true;
}

void CAdvScene::ClearPortraitPicture(int32_t side)
{
    if (AdvPortrait* portrait = GetPortraitRecord(side)) portrait->ClearPicture();
}

void CAdvScene::HidePortrait(int32_t side)
{
    if (!IsSide(side)) return;
    m_laneB = &CAdvScene::StepPortraitLeave;
    m_leaveRequest[size_t(side)] = 1;
    m_lastOp = kOpPortraitHidden;
}

bool CAdvScene::StepPortraitLeave(float step)
{
    bool all = true;
    for (size_t side = 0; side < 2; ++side) {
        AdvPortrait* portrait = m_portraits[side].get();
        if (m_leaveRequest[side] == 0 || portrait == nullptr) continue;
        portrait->StepLeave(step);
        all = all && portrait->m_leaveDone;
    }
    if (!all) return false;
    for (size_t side = 0; side < 2; ++side) {
        // A portrait that has left no longer counts as having appeared, so a later appearance is
        // waited for anew.
        if (m_leaveRequest[side] != 0 && m_portraits[side]) m_portraits[side]->m_appearDone = false;
    }
    m_leaveRequest = {0, 0};
    return true;
}

void CAdvScene::SetExpressionShown(bool shown, int32_t side)
{
    if (!IsSide(side)) return;
    // With expressions switched off by the option, a request to show one hides it instead.
    if (shown && m_expressionsEnabled != 0) {
        m_menu->ShowExpression(side);
    } else {
        m_menu->HideExpression(side);
    }
    m_lastOp = kOpExpression;
}

void CAdvScene::SetPortraitExpression(int32_t side, int32_t expression)
{
    if (!IsSide(side)) return;
    int node = 0;
    // Expression numbers do not match node numbers: 3 selects node 4 and 6 selects node 9. Values
    // outside 1 to 6 select node 0.
    switch (expression) {
    case 1: node = 1; break;
    case 2: node = 2; break;
    case 3: node = 4; break;
    case 4: node = 6; break;
    case 5: node = 7; break;
    case 6: node = 9; break;
    default: node = 0; break;
    }
    m_menu->SetSelectedExpression(side, node);
}

void CAdvScene::ShowEmotion(int32_t emotion, const EmotionOffset& offset, int32_t side)
{
    if (!IsSide(side) || emotion < 1 || emotion > CEmotionEffect::kKindCount) return;
    AdvPortrait* portrait = m_portraits[size_t(side)].get();
    if (portrait == nullptr || portrait->GetEmotion() == nullptr) return;
    // The row is looked up by the index ApplyPortrait stored, which is the one after the form swap
    // and not necessarily the number the caller passed to SetPortrait.
    const EmotionOffset placed = ApplyEmotionOffsetRow(m_portraitIndex[size_t(side)], offset);
    portrait->GetEmotion()->Play(emotion, &portrait->GetTintAlpha(), &placed);
}

void CAdvScene::HideEmotion(int32_t side)
{
    AdvPortrait* portrait = GetPortraitRecord(side);
    if (portrait != nullptr && portrait->GetEmotion() != nullptr) portrait->GetEmotion()->Stop(false);
}

void CAdvScene::ShowItem(int32_t item) { m_menu->ShowItem(item); }

// Options.

void CAdvScene::SetRubyShown(int option)
{
    // Readings need both option 0 and Japanese. The language is read at this call, so the option
    // has to be set again after a language change for the result to follow it.
    m_rubyShown = option == 0 && PlayLanguage() == kLanguageJapanese ? 1 : 0;
    if (CAdvUILabel* label = m_labels[kMessage].get()) label->m_rubyReadings = m_rubyShown != 0;
}

void CAdvScene::SetExpressionNodesEnabled(int option) { m_expressionsEnabled = option == 0 ? 1 : 0; }

void CAdvScene::SetPicturesEnabled(int option)
{
    m_picturesEnabled = option == 0 ? 1 : 0;
    for (auto& portrait : m_portraits) {
        if (portrait) portrait->m_drawEnabled = m_picturesEnabled != 0;
    }
}

// Mood icons.

void CAdvScene::ShowMoodIcon(CCharaBase* chara, int32_t icon, int32_t loop, int32_t silent)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) {
        icons->ShowCharaIcon(chara, icon, loop != 0, -1.0f, silent != 0);
    }
}

void CAdvScene::HideCharaMoodIcon(CCharaBase* chara)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->HideCharaIcon(chara);
}

// Label helpers.

void CAdvScene::Relayout(int index)
{
    CAdvUILabel* label = GetLabel(index);
    if (label == nullptr) return;
    // The label is laid out at once instead of at the next Update, so callers can set glyph alphas
    // straight afterwards. It needs the overlay's camera, as this can run outside Update.
    label->Invalidate();
    CameraScope scope(m_camera.get());
    label->Update();
}

void CAdvScene::SetMessageAlpha(float alpha)
{
    CAdvUILabel* label = m_labels[kMessage].get();
    if (CAdvBitmapFont* font = label != nullptr ? label->GetFont() : nullptr) font->SetAllGlyphAlpha(alpha);
}

void CAdvScene::SetCursorShown(bool shown) { m_menu->SetNodeTreeVisible(kCursorNode, shown); }

void CAdvScene::MessageToRest()
{
    CAdvUILabel* label = m_labels[kMessage].get();
    pel::CUIModel* layout = m_menu->GetLayout();
    if (label == nullptr || layout == nullptr) return;
    if (pel::CBone* node = layout->FindNode(kMessageNode)) {
        node->m_translation = m_restPosition;
        // Writing the translation alone leaves the world matrices as they were, so the layout is
        // recomputed for the label to follow.
        layout->UpdateTransforms(nullptr, true);
    }
}

// No pad, or input switched off by m_pageInputOff, reads as no buttons; the two queries below
// follow the same rule.
uint32_t CAdvScene::Triggered() const { return m_input != nullptr && !m_pageInputOff ? m_input->GetPressed() : 0; }
uint32_t CAdvScene::Released() const { return m_input != nullptr && !m_pageInputOff ? m_input->GetReleased() : 0; }
uint32_t CAdvScene::Repeated() const { return m_input != nullptr && !m_pageInputOff ? m_input->GetRepeat() : 0; }
