// The minigame overlay scene over every game, and the tutorial window that explains a game.
#include "game/minigame/cminigameguide.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <span>

#include "data/tutorialpagetable.h"
#include "game/scenes/title/tutorial.h"
#include "game/talk/cmessage.h"
#include "game/talk/localizedfile.h"
#include "render/model/cmaterial.h"
#include "render/model/transform.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/scene/cbtnguide.h"

namespace {

constexpr float kGuideBlend = 0.1f;
// Progress is compared with > against this, so a clip that ends slightly short of 1 still counts
// as finished.
constexpr float kGuideClipDone = 0.99f;
constexpr float kGuideLatinLineSpacing = 0.08f;
// The hooks and the button nodes below are indices into the layouts, not names. A layout saved
// with another node order would hang, colour or touch the wrong part without an error.
constexpr int kGuideLeftHook = 14;
constexpr int kGuideRightHook = 15;
constexpr int kGuideButtonTouchNode = 2;
constexpr int kGuideButtonColourNode = 1;
constexpr int kGuideTutorialGlyphs = 256;
constexpr int kGuideResultGlyphs = 128;
// Placeholder for labels whose real text arrives later: the page text and the counter get theirs
// from SetPage.
constexpr uint32_t kGuideDefaultMessage = 28000000;
constexpr uint32_t kGuideTitleMessage = 9000378;
constexpr pel::UIColor kGuideWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pel::UIColor kGuideGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Tutorials by the kind a game passes.
constexpr int32_t kGuideTutorialByKind[] = {18, 17, 19, 20, 21, 22};

// Both clips are frame ranges of one timeline, and "close" starts on the frame after "open" ends,
// so lengthening one means shifting the other.
const pel::UIClipDef kGuideWindowClips[] = {
    {"open", 0, 20, 0, 0, CMinigameTutorialWindow::kWindowModel},
    {"close", 21, 40, 0, 0, CMinigameTutorialWindow::kWindowModel},
};
const pel::UIClipDef kGuideLeftClips[] = {{"select", 0, 20, 0, 0, CMinigameTutorialWindow::kLeftModel}};
const pel::UIClipDef kGuideRightClips[] = {{"select", 0, 20, 0, 0, CMinigameTutorialWindow::kRightModel}};
const pel::UIClipDef kGuideResultClips[] = {
    {"open", 0, 20, 0, 0, CMinigameResultWindow::kModel},
    {"result_open", 21, 40, 0, 50, CMinigameResultWindow::kModel},
    {"close", 41, 60, 0, 0, CMinigameResultWindow::kModel},
};

// One text of the result window: the layout node it hangs on, its first message, and whether it
// shows before the kind of game is considered.
struct GuideResultLabelDef {
    const char* node;
    uint32_t message;
    bool shown;
};
// The position in this table is the label's index, used by Create's kind lists, GetLabel and
// SetLine, so a new row belongs at the end. Rows 9 and 15 share the node pos_txt_DEF_feeding_01
// with different messages; showing both would print one over the other.
constexpr GuideResultLabelDef kGuideResultLabels[CMinigameResultWindow::kLabelCount] = {
    {"pos_txt_DEF_clear", 31000010, true},        {"pos_tx_DEF_point", 28000000, true},
    {"pos_txt_DEF_result", 31000012, true},       {"pos_txt_DEF_watering_01", 31000013, false},
    {"pos_txt_DEF_watering_02", 31000014, false}, {"pos_txt_DEF_watering_03", 31000015, false},
    {"pos_txt_DEF_point_01", 28000000, false},    {"pos_txt_DEF_point_02", 28000000, false},
    {"pos_txt_DEF_point_03", 28000000, false},    {"pos_txt_DEF_feeding_01", 31000016, false},
    {"pos_txt_DEF_feeding_02", 31000015, false},  {"pos_txt_DEF_fpoint_01", 28000000, false},
    {"pos_txt_DEF_fpoint_02", 28000000, false},   {"pos_txt_DEF_total", 31000018, true},
    {"pos_txt_DEF_totalpoint", 28000000, true},   {"pos_txt_DEF_feeding_01", 31000017, false},
};

// A layout of the open archives with its clips, motion 0 started; null,
// with one log line, when no archive holds it.
std::unique_ptr<pel::CUIModel> GuideLayout(const char* file, const pel::UIClipDef* clips, int count)
{
    // A missing archive manager and a missing entry both end as an empty span, so one test below
    // covers the two cases.
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = archives != nullptr ? archives->FindEntry(file) : std::span<const uint8_t>();
    if (image.empty()) {
        pel::log::MissingLine(file, "CMinigameGuide", "no loaded archive holds \"%s\"", file);
        return nullptr;
    }
    auto model = std::make_unique<pel::CUIModel>(image);
    model->PlayMotion(0, kGuideBlend);
    model->SetClipTable(clips, count);
    return model;
}

// Accepts null, like the step and draw helpers below, because GuideLayout answers null for a
// layout it cannot find. The window then goes on without that part instead of crashing.
void GuidePlay(pel::CUIModel* model, const char* clip)
{
    if (model == nullptr) return;
    model->PlayClip(clip);
    model->SetClipActive(clip, true);
}

// Clips advance before the transforms are rebuilt, so the transforms use this frame's pose and not
// the last one's.
void GuideStep(pel::CUIModel* model, float dt)
{
    if (model == nullptr) return;
    model->UpdateClips(dt);
    model->UpdateTransforms(nullptr, true);
}

void GuideDraw(pel::CUIModel* model, pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    if (model != nullptr) model->DrawWithMatrices(context, viewProjection, Eigen::Matrix4f::Identity());
}

// The cache answers its fallback for a name it does not hold.
pel::CTexture* GuideCachedTexture(const std::string& name, pel::CTexture* texture)
{
    if (texture == nullptr) return nullptr;
    // The fallback is a real answer only when it was asked for by its own name; otherwise it
    // counts as a miss.
    if (texture == pel::GetTextureFallback() && texture->m_name != name) return nullptr;
    return texture;
}

// Replaces only the first texture of the material. A null texture changes nothing, so when a
// picture is missing the previous one stays.
void GuideSetTexture(pel::CMaterial* material, pel::CTexture* texture)
{
    if (material == nullptr || texture == nullptr || material->m_textures.empty()) return;
    material->m_textures.front().texture = texture;
}

void GuideUnregister(pel::CUIManager* manager, pel::CUIControl* control)
{
    if (manager != nullptr && control != nullptr) manager->RemoveControl(control);
}

// Looks the scene up on each call, so the windows need not keep a guide pointer that could outlive
// the scene. Null while no scene exists.
CBtnGuide* OverlayGuide()
{
    CMinigameGuideScene* scene = CMinigameGuideScene::GetInstance();
    return scene != nullptr ? scene->GetButtonGuide() : nullptr;
}

} // namespace

// ---- overlay scene ----

CMinigameGuideScene::CMinigameGuideScene() : CRUIBaseScene(Options{1, 1}) {}

CMinigameGuideScene::~CMinigameGuideScene() = default;

void CMinigameGuideScene::Update(float seconds) { CRUIBaseScene::Update(seconds); }

// The guide type is replaced after the base class has finished loading. It is the same type that
// closing the tutorial window brings back.
void CMinigameGuideScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    ReplaceGuideType(GetButtonGuide(), kFieldGuide);
}

// ---- tutorial window ----

CMinigameTutorialWindow::CMinigameTutorialWindow() = default;

// Gives back what reaches beyond the window. The stick setting lives on the pad and would stay on
// if the window died while being read. The manager was given plain pointers to the controls, so
// they are removed before the members are destroyed. The casts give the list one common element
// type, and the helper skips buttons that Create never made.
CMinigameTutorialWindow::~CMinigameTutorialWindow()
{
    if (m_readingInput) SetStickAsDpad(false);
    for (pel::CUIControl* c : {static_cast<pel::CUIControl*>(&m_title), static_cast<pel::CUIControl*>(&m_text),
                               static_cast<pel::CUIControl*>(&m_counter),
                               static_cast<pel::CUIControl*>(m_leftButton.get()),
                               static_cast<pel::CUIControl*>(m_rightButton.get())}) {
        GuideUnregister(m_manager, c);
    }
}

// Turns the kind into a table index after a range check: kind 0 gives 18, kind 1 gives 17 and kind
// 5 gives 22, while -1 or 6 gives kNoTutorial.
int32_t CMinigameTutorialWindow::TutorialIdForKind(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kGuideTutorialByKind))) return kNoTutorial;
    return kGuideTutorialByKind[kind];
}

// The order matters. The window layout comes first, because the image material, hooks and labels
// are looked up in it, and the page rows are fetched before SetPage reads them. The tutorial is
// marked as seen here, so closing it early still counts. Nothing is opened yet: the buttons stay
// disabled and hidden until Open.
void CMinigameTutorialWindow::Create(pel::CUIManager* manager, int32_t kind)
{
    m_manager = manager;
    // 1.
    m_window = GuideLayout(kWindowModel, kGuideWindowClips, static_cast<int>(std::size(kGuideWindowClips)));
    m_image = m_window != nullptr ? m_window->FindMaterial("mat_tutorial_image") : nullptr;
    // 2.
    m_left = GuideLayout(kLeftModel, kGuideLeftClips, 1);
    m_right = GuideLayout(kRightModel, kGuideRightClips, 1);
    // Makes the button's root a child of a window bone, so the button follows the window's
    // animation. If either node is missing, the button stays unattached.
    const auto hang = [this](pel::CUIModel* button, int node) {
        pel::CBone* hook = m_window != nullptr ? m_window->GetNode(static_cast<size_t>(node)) : nullptr;
        pel::CBone* root = button != nullptr ? button->GetNode(0) : nullptr;
        if (hook != nullptr && root != nullptr) pel::geom::AddChildNode(hook, root);
    };
    hang(m_left.get(), kGuideLeftHook);
    hang(m_right.get(), kGuideRightHook);
    // 3.
    const struct {
        CAdvUILabel* label;
        const char* node;
        uint32_t message;
    } labels[] = {{&m_title, "pos_txt_DEF_title", kGuideTitleMessage},
                  {&m_text, "pos_txt_DEF_tutorial", kGuideDefaultMessage},
                  {&m_counter, "pos_txt_K3_page", kGuideDefaultMessage}};
    for (const auto& l : labels) {
        l.label->Setup(m_window.get(), l.node, false, kGuideTutorialGlyphs, true);
        l.label->SetVisible(true);
        l.label->SetMessage(l.message);
        if (manager != nullptr) manager->AddControl(l.label);
    }
    // 4.
    m_page = 1;
    // 5.
    const auto button = [manager](pel::CUIModel* model, std::function<void()> action) {
        auto b = std::make_unique<pel::CUITapButton>();
        b->SetCallback([action = std::move(action)](pel::CUIButton&) { action(); }, 0);
        b->m_model = model;
        if (model != nullptr) b->SetNode(model->GetNode(kGuideButtonTouchNode));
        b->SetEnable(false);
        b->SetVisible(false);
        if (manager != nullptr) manager->AddControl(b.get());
        return b;
    };
    // The callbacks keep this window's address, so the window must stay where it is after Create.
    // The window owns the buttons, so they do not outlive it.
    m_leftButton = button(m_left.get(), [this] { PrevPage(); });
    m_rightButton = button(m_right.get(), [this] { NextPage(); });
    // 6.
    m_tutorialId = TutorialIdForKind(kind);
    m_pageRows = GetTutorialPages(m_tutorialId);
    // Page numbers are kept in eight bits. Without the limit a list of 300 rows would wrap to 44
    // pages; with it, the first 255 can be reached.
    m_pageCount = static_cast<uint8_t>(std::min<size_t>(m_pageRows.size(), 255));
    // 7.
    SetTutorialSeen(m_tutorialId);
    // 8.
    SetPage();
}

void CMinigameTutorialWindow::PlayWindowClip(const char* name)
{
    m_lastClip = name;
    GuidePlay(m_window.get(), name);
}

void CMinigameTutorialWindow::SetButtonsLive(bool live)
{
    for (pel::CUITapButton* b : {m_leftButton.get(), m_rightButton.get()}) {
        if (b == nullptr) continue;
        b->SetEnable(live);
        b->SetVisible(live);
    }
}

void CMinigameTutorialWindow::SetGuide(int32_t type) { ReplaceGuideType(OverlayGuide(), type); }

// Acts on the pad itself, so switching it on has to be matched by switching it off. Without a pad
// nothing happens.
void CMinigameTutorialWindow::SetStickAsDpad(bool on)
{
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->m_stickToDirection = on;
    }
}

// Clears m_done, without which Update and Draw return at once. The page is left as it was, so
// reopening continues there unless Reset is called as well.
void CMinigameTutorialWindow::Open()
{
    PlayWindowClip("open");
    m_state = kOpening;
    m_hidden = false;
    m_done = false;
    SetGuide(kReadingGuide);
    SetButtonsLive(true);
}

// Starts the closing but does not complete it. The buttons and guide change at once, while m_done
// waits until Update sees the clip finish, so the caller has to keep updating and drawing until
// then.
void CMinigameTutorialWindow::Close()
{
    PlayWindowClip("close");
    m_state = kClosing;
    m_hidden = true;
    SetGuide(CMinigameGuideScene::kFieldGuide);
    SetButtonsLive(false);
}

// The flag is cleared before SetPage, not after, because a tutorial with a single page is on its
// last page at once and SetPage has to set the flag again.
void CMinigameTutorialWindow::Reset()
{
    m_page = 1;
    m_done = false;
    m_lastPageReached = false;
    SetPage();
}

// Stops at page 1. From page 2 it moves to 1 with the sound and the clip; on page 1 it only
// refreshes the page, silently.
void CMinigameTutorialWindow::PrevPage()
{
    if (m_page != 1) PlaySe(SE_CURSOR_MOVE, 0, 0);
    if (m_page >= 2) {
        --m_page;
        GuidePlay(m_left.get(), "select");
    } else {
        m_page = 1;
    }
    SetPage();
}

// The else branch both reaches the last page and holds it there. With 3 pages, page 2 gives next =
// 3, which is not below 3, so the page becomes 3; another press gives 4 and it stays 3.
void CMinigameTutorialWindow::NextPage()
{
    if (m_page != m_pageCount) PlaySe(SE_CURSOR_MOVE, 0, 0);
    const int next = m_page + 1;
    if (next < m_pageCount) {
        m_page = static_cast<uint8_t>(next);
        GuidePlay(m_right.get(), "select");
    } else {
        m_page = m_pageCount;
    }
    SetPage();
}

// Shows the current page. Pages count from 1 and rows from 0, so page 1 reads m_pageRows[0]. With
// no rows, or a row the table does not know, it returns before touching texts, picture or flags.
void CMinigameTutorialWindow::SetPage()
{
    // 1.
    if (m_page == 0 || m_page > m_pageRows.size()) return;
    const TutorialPageRow* row = GetTutorialPageEntry(m_pageRows[m_page - 1]);
    if (row == nullptr) return;
    // 2.
    m_title.SetMessage(static_cast<uint32_t>(row->titleMessageId));
    m_text.SetMessage(static_cast<uint32_t>(row->pageMessageId));
    // The spacing is changed only for font group 0; other groups keep the label's own.
    if (const CMessage* message = CMessage::GetInstance(); message != nullptr && message->GetFontGroup() == 0) {
        m_text.SetLineSpacing(kGuideLatinLineSpacing);
    }
    // 3.
    char counter[16];
    // The longest text, "255 / 255", takes ten bytes with its terminator, so the buffer has room.
    std::snprintf(counter, sizeof counter, "%d / %d", m_page, m_pageCount);
    m_counter.SetTextNarrow(counter);
    // 4.
    GuideSetTexture(m_image, GuideCachedTexture(row->imageKey, pel::FindTexture(row->imageKey)));
    // 5.
    if (m_page >= m_pageCount) m_lastPageReached = true;
    // 6.
    m_leftPending = true;
    // Both colours are only requested here. Update applies them, since greying a button may have
    // to wait for its clip.
    m_rightPending = true;
}

// Without a window layout the answer is 1, above the finished limit, so opening and closing
// complete on the next Update instead of waiting for a clip that cannot play.
float CMinigameTutorialWindow::GetClipProgress() const
{
    return m_window != nullptr ? m_window->GetClipProgress(m_lastClip) : 1.0f;
}

// Colours a button white when it can still turn the page and grey on its end page, which is 1 for
// the left and the page count for the right. Grey waits until the button's clips have stopped, so
// the select animation finishes first. False means to try again next frame; a missing model
// returns true so the request is dropped.
bool CMinigameTutorialWindow::SettleButton(pel::CUIModel* model, uint8_t endPage)
{
    if (model == nullptr) return true;
    if (m_page != endPage) {
        model->SetNodeColor(kGuideButtonColourNode, kGuideWhite);
        return true;
    }
    if (!model->AreClipsStopped()) return false;
    model->SetNodeColor(kGuideButtonColourNode, kGuideGrey);
    return true;
}

// The window is stepped before the buttons because they hang on its bones and need its new
// transforms. Button colours follow, once the clips have advanced. The state is tested last, so a
// clip that finishes in this frame also changes the state in this frame.
void CMinigameTutorialWindow::Update(float dt)
{
    if (m_done) return;
    // 1.
    GuideStep(m_window.get(), dt);
    GuideStep(m_left.get(), dt);
    GuideStep(m_right.get(), dt);
    // 2.
    if (m_leftPending && SettleButton(m_left.get(), 1)) m_leftPending = false;
    if (m_rightPending && SettleButton(m_right.get(), m_pageCount)) m_rightPending = false;
    // 3.
    if (m_state == kOpening && GetClipProgress() > kGuideClipDone) {
        m_state = kOpen;
    } else if (m_state == kClosing && GetClipProgress() > kGuideClipDone) {
        m_state = kClosed;
        m_done = true;
    }
}

void CMinigameTutorialWindow::Draw(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    if (m_done) return;
    GuideDraw(m_window.get(), context, viewProjection);
    GuideDraw(m_left.get(), context, viewProjection);
    GuideDraw(m_right.get(), context, viewProjection);
}

// Polled by the game alongside Update, and true once the window has finished closing. Input is not
// read until the opening clip is done, and the frame that starts reading takes no key. After
// cancel it keeps returning false until Update sets m_done.
bool CMinigameTutorialWindow::UpdateReading()
{
    if (m_done) return true;
    if (!m_readingInput) {
        // Either state will do, because Update may already have moved kOpening to kOpen. Leaving
        // out kClosing matters: otherwise the end of the closing clip could switch the stick back
        // on.
        if ((m_state == kOpening || m_state == kOpen) && GetClipProgress() > kGuideClipDone) {
            SetStickAsDpad(true);
            m_readingInput = true;
        }
        return false;
    }
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    // One action per call. If several keys go down together, previous wins over next, and next
    // over cancel.
    if ((pressed & kPrevKeys) != 0) {
        PrevPage();
    } else if ((pressed & kNextKeys) != 0) {
        NextPage();
    } else if ((pressed & pel::kPadCancel) != 0) {
        Close();
        SetStickAsDpad(false);
        m_readingInput = false;
    }
    return m_done;
}

// ---- result window ----

CMinigameResultWindow::CMinigameResultWindow() = default;

// The manager has the labels' addresses, so they are removed before the array is destroyed.
CMinigameResultWindow::~CMinigameResultWindow()
{
    for (CAdvUILabel& label : m_labels) GuideUnregister(m_manager, &label);
}

// Creates the labels for all kinds of game at once, then shows those the given kind needs. Labels
// 0, 1, 2, 13 and 14 are marked as shown in the table and appear whatever the kind.
void CMinigameResultWindow::Create(pel::CUIManager* manager, int32_t kind)
{
    m_manager = manager;
    // 1.
    m_model = GuideLayout(kModel, kGuideResultClips, static_cast<int>(std::size(kGuideResultClips)));
    // 2.
    for (int i = 0; i < kLabelCount; ++i) {
        const GuideResultLabelDef& d = kGuideResultLabels[i];
        CAdvUILabel& label = m_labels[static_cast<size_t>(i)];
        label.Setup(m_model.get(), d.node, false, kGuideResultGlyphs, true);
        label.SetVisible(d.shown);
        label.SetMessage(d.message);
        if (manager != nullptr) manager->AddControl(&label);
    }
    // 3.
    static constexpr int kWatering[] = {3, 4, 5, 6, 7, 8};
    static constexpr int kHarvest[] = {9, 10, 11, 12};
    // Uses label 15 where the harvest list has 9: the same place in the layout with another
    // caption. The other three lines are shared.
    static constexpr int kBreeding[] = {15, 10, 11, 12};
    // Stays empty for a kind other than 0, 1 or 2, so only the common labels show.
    std::span<const int> lines;
    if (kind == 0) lines = kWatering;
    if (kind == 1) lines = kHarvest;
    if (kind == 2) lines = kBreeding;
    for (int i : lines) m_labels[static_cast<size_t>(i)].SetVisible(true);
}

void CMinigameResultWindow::PlayClip(const char* name) { GuidePlay(m_model.get(), name); }

void CMinigameResultWindow::Open() { PlayClip("open"); }

void CMinigameResultWindow::Close() { PlayClip("close"); }

// Puts the success or failure word into the same material, then plays the clip that reveals it. If
// the texture is not found, the clip still plays with the picture the material already had.
void CMinigameResultWindow::ShowResult(bool success)
{
    if (m_model == nullptr) return;
    const std::string word = success ? "cl_game_word_success_LANG" : "cl_game_word_failure_LANG";
    // The localised name is worked out separately because GuideCachedTexture compares it with the
    // texture's own name to tell a hit from the fallback.
    const std::string name = LocalizeTextureName(word, -1);
    GuideSetTexture(m_model->FindMaterial("mat_cl_game_word_success"),
                    GuideCachedTexture(name, FindLocalizedTexture(word, -1)));
    PlayClip("result_open");
}

CAdvUILabel* CMinigameResultWindow::GetLabel(int index)
{
    if (index < 0 || index >= kLabelCount) return nullptr;
    return &m_labels[static_cast<size_t>(index)];
}

// Writes a number into a line through the message format; an index outside the table is ignored.
// Labels 8 and 12 turn red for a value other than 0, so a deduction of 0 does not change their
// colour.
void CMinigameResultWindow::SetLine(int index, int32_t value)
{
    CAdvUILabel* label = GetLabel(index);
    if (label == nullptr) return;
    if (CMessage* message = CMessage::GetInstance()) label->SetTextW(message->Format(kLineMessage, value));
    // The two deduction lines.
    if (value != 0 && (index == 8 || index == 12)) label->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
}

void CMinigameResultWindow::Update(float dt) { GuideStep(m_model.get(), dt); }

// Has no finished test like the tutorial window's, so it goes on drawing after the close clip for
// as long as the caller asks.
void CMinigameResultWindow::Draw(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    GuideDraw(m_model.get(), context, viewProjection);
}
