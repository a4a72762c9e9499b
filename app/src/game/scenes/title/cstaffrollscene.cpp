// The credits scene: rising message lines, the closing message, and the wedding photos variant.
#include "game/scenes/title/cstaffrollscene.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>

#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/device/cdevice.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crenderscreenshot.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/app/cframehandoff.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/scene/cruibaseobj.h"
#include "geom/mathkit.h"

namespace {

// Nodes 0 to 8 of the text layout are the template items. They start hidden, and SetMessage then
// shows the one its line needs.
constexpr int kTemplateItems = 9;
constexpr int kPointA = 17;
constexpr int kPointB = 18;
constexpr int kPointC = 19;
constexpr int kPitchItem = 1;
constexpr int kPlainItem = 3;
// kKindItems stops at kind 2, so this kind must not index it; kKindColours does have a fourth
// entry for it.
constexpr int32_t kEndKind = 3;

struct KindTag {
    const char16_t* name;
    int32_t kind;
};
// A name has to match the whole text between '<' and '>', case included.
constexpr KindTag kTags[] = {
    {u"staffroll section", 1},
    {u"staffroll company", 2},
    {u"staffroll end", kEndKind},
};
// Template item shown per kind (an end line takes the line before's).
constexpr int kKindItems[3] = {kPlainItem, 6, 0};
constexpr pel::UIColor kKindColours[4] = {
    {101 / 255.0f, 42 / 255.0f, 31 / 255.0f, 1.0f},
    {186 / 255.0f, 71 / 255.0f, 44 / 255.0f, 1.0f},
    {101 / 255.0f, 42 / 255.0f, 31 / 255.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
};

struct SpousePhoto {
    uint32_t var;
    int32_t photo;
};
// Searched from the top, so the first variable that reads 2 wins. The photo number goes into the
// archive name: variable 108 gives 2, hence ui_weddingSS_02.lzs.
constexpr SpousePhoto kSpousePhotos[16] = {
    {108, 2},  {120, 3},  {182, 7},  {170, 12}, {95, 19},  {206, 20}, {193, 21}, {159, 23},
    {146, 25}, {133, 26}, {600, 29}, {611, 30}, {578, 31}, {589, 32}, {231, 37}, {217, 38},
};

// Names for slots 0 to 4. The sixth slot has none because ShowPhoto fills it from the screen
// capture.
const char* const kPhotoNames[5] = {"WeddingSS_1", "WeddingSS_2", "WeddingSS_3", "WeddingSS_4", "WeddingSS_5"};

pel::CBone* ModelNode(pel::CUIShopModel* model, int index)
{
    return model != nullptr && index >= 0 ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

// A missing node yields the origin. OnLoaded counts on that: with both band points missing the
// band's length is 0 and the scroll step keeps its default.
Eigen::Vector3f PositionOf(pel::CUIShopModel* model, int index)
{
    const pel::CBone* bone = ModelNode(model, index);
    return bone != nullptr ? bone->m_translation : Eigen::Vector3f::Zero();
}

// Relies on GetNode returning null past the last node, which ends the loop. The result is -1
// without a model or a matching name.
int FindNodeIndex(pel::CUIShopModel* model, std::string_view name)
{
    if (model == nullptr) return -1;
    for (size_t i = 0;; ++i) {
        const pel::CBone* bone = model->GetNode(i);
        if (bone == nullptr) return -1;
        if (bone->GetName() == name) return static_cast<int>(i);
    }
}

uint32_t PadPressed()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr ? pad->GetPressed() : 0;
}

// The background layout's node operations go through a window-less object.
class CNodeHolder : public CRUIBaseObj {
public:
    CNodeHolder(CRUIBaseScene* scene, pel::CUIShopModel* model) : CRUIBaseObj(scene) { SetModel(model); }
    void Draw(pel::CContext&, const pel::geom::Camera&) override {}
    void Update(float) override {}
};

} // namespace

// Line

CStaffrollScene::CMessageItem::CMessageItem(CStaffrollScene* owner, pel::CUIShopModel* model, int32_t lineNumber,
                                            float /*pitch*/, float y)
    : CRUIBaseObj(owner), m_owner(owner), m_y(y), m_lineNumber(lineNumber)
{
    SetModel(model);
    for (int i = 0; i < kTemplateItems; ++i) {
        if (pel::CBone* bone = ModelNode(model, i)) pel::SetNodeVisible(bone, false);
    }
    // The line stays hidden until Update finds it inside the band.
    SetVisible(false);
}

// "<staffroll section>Foo" has its '>' at index 18, so the 17 characters before it are compared,
// 19 are erased, and "Foo" remains with kind 1. Text without a closed tag, or with an unknown one,
// is left whole and counts as kind 0.
int32_t CStaffrollScene::SplitKind(std::u16string& text)
{
    if (text.empty() || text.front() != u'<') return 0;
    const size_t close = text.find(u'>');
    if (close == std::u16string::npos) return 0;
    // This view points into `text`, so the erase below invalidates it; the function returns right
    // after erasing.
    const std::u16string_view name(text.data() + 1, close - 1);
    for (const KindTag& tag : kTags) {
        if (name == tag.name) {
            text.erase(0, close + 1);
            return tag.kind;
        }
    }
    return 0;
}

void CStaffrollScene::CMessageItem::SetMessage(uint32_t messageId, int previousItem, int32_t variant)
{
    CMessage* store = CMessage::GetInstance();
    m_text = store != nullptr ? store->GetText(messageId) : std::u16string();
    m_kind = SplitKind(m_text);
    // Kind 0 takes item 3, kind 1 item 6 and kind 2 item 0. The end kind has no entry, so it
    // borrows the previous line's item.
    m_item = m_kind == kEndKind ? previousItem : kKindItems[m_kind];
    pel::CBone* node = ModelNode(GetModel(), m_item);
    // Text and kind are already stored here, so OnLoaded still recognises an end line whose node
    // is missing; just the label is left out.
    if (node == nullptr) return;
    pel::SetNodeVisible(node, true);
    SLabelDesc desc;
    desc.model = GetModel();
    desc.textNodeIndex = m_item;
    m_label = CreateLabel(desc);
    const pel::UIColor white{};
    // The kind's colour applies to the roll on white; the ending on black uses the same colour for
    // every kind.
    const pel::UIColor& colour = variant == 0 ? white : kKindColours[m_kind];
    SetControlText(m_text, node, &colour, true);
}

void CStaffrollScene::CMessageItem::HideAllNodes()
{
    SetVisible(false);
    // Marks the line as past the band. Update stops recalculating this once the scene reaches
    // state 4, which Update of the scene sets in the same step as HideRoll.
    m_bandState = 2;
    if (GetModel() == nullptr) return;
    for (size_t i = 0; pel::CBone* bone = GetModel()->GetNode(i); ++i) pel::SetNodeVisible(bone, false);
}

void CStaffrollScene::CMessageItem::Update(float /*seconds*/)
{
    if (m_owner->m_state >= 4) return;
    // The step is per call, not per second, so the roll's length is counted in frames. That is
    // what lets m_totalFrames time the photos.
    m_y += m_owner->m_scrollStep;
    if (pel::CBone* node = ModelNode(GetModel(), m_item)) {
        node->m_translation.x() = m_x;
        node->m_translation.y() = m_y;
    }
    // Both edges count as inside. The test takes point C to lie above point B, with lines rising
    // from B to C.
    m_bandState = m_y < m_owner->m_b.y() ? 0 : (m_y > m_owner->m_c.y() ? 2 : 1);
    SetVisible(m_bandState == 1);
}

// Plane

CStaffrollScene::CPlane::CPlane() { pel::InitPrimitiveBatch(&m_batch, kVertexCount / 4); }

CStaffrollScene::CPlane::~CPlane() { pel::DestroyPrimitiveBatch(m_batch); }

void CStaffrollScene::CPlane::Draw(pel::CContext& context)
{
    pel::CDevice* device = pel::CDevice::GetInstance();
    if (device == nullptr) return;
    // The size is read from the device on each draw, so the rectangle follows the current back
    // buffer.
    pel::AddBatchLine(m_batch, Eigen::Vector3f::Zero(),
                      Eigen::Vector3f(static_cast<float>(device->m_width), static_cast<float>(device->m_height), 0.0f),
                      colour, colour, false);
    m_batch.matrix = device->m_screenMatrix;
    pel::DrawPrimitiveBatch(m_batch, context);
}

// Scene

int32_t CStaffrollScene::FindSpousePhoto(const FieldView& view)
{
    for (const SpousePhoto& row : kSpousePhotos) {
        if (view.GetScriptVar(row.var) == 2) return row.photo;
    }
    return 0;
}

// With a total of 600 the slots start after frames 0, 100, 200 and so on: frame 100 still gives
// slot 0 and frame 101 gives slot 1. A total of 0 puts frame 1 straight into slot 5.
int32_t CStaffrollScene::PhotoSlot(int32_t total, int32_t frame)
{
    int32_t slot = 0;
    for (int32_t i = 0; i < kPhotoCount; ++i) {
        // The product is 64-bit because a saturated total times 5 would overflow 32 bits.
        if (static_cast<int64_t>(total) * i / kPhotoCount < frame) slot = i;
    }
    return slot;
}

CStaffrollScene::CStaffrollScene(int32_t variant) : CRUIBaseScene(Options{1, 1}), m_variant(variant)
{
    QueueLoader(kArchive);
    SetPlaneColours();
    if (m_variant == 0) {
        // A fade of 0 frames covers the screen while the archives load; OnLoaded starts the one
        // that reveals the roll.
        StartFade(false, true, pel::CTaskFade::kToBlack, 0);
    } else {
        StartFade(false, true, pel::CTaskFade::kToWhite, 0);
        // Without a field view the number stays 0 and no wedding archive is queued.
        if (const FieldView* view = GetFieldView()) m_photoNumber = FindSpousePhoto(*view);
        if (m_photoNumber != 0) {
            char name[64];
            std::snprintf(name, sizeof name, kWeddingArchive, m_photoNumber);
            QueueLoader(name);
        }
    }
    CreateRenderScreenShot();
}

CStaffrollScene::~CStaffrollScene()
{
    // The sweep holds the frame hand-off, so the present thread is idle.
    DestroyRenderScreenShot();
    // Lines, controls, models and archives go in that order, users before what they use.
    // m_lastLine shares ownership of a line, so clearing m_lines alone would keep that one alive.
    m_lastLine.reset();
    m_lines.clear();
    // A conversation that already existed belongs to someone else and is left alone.
    if (m_createdTalk && m_talk != nullptr) delete m_talk;
    m_talk = nullptr;
    DeleteControls();
    ReleaseModels();
    for (pel::CArcLoader* loader : m_loaders) pel::ReleaseDeferred(loader);
    m_loaders.clear();
}

pel::CTask* CStaffrollScene::ConstructRoll() { return new (std::nothrow) CStaffrollScene(1); }
pel::CTask* CStaffrollScene::ConstructEnding() { return new (std::nothrow) CStaffrollScene(0); }

void CStaffrollScene::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, &CStaffrollScene::ConstructRoll);
    pel::RegisterSceneTask(kEndingTaskId, &CStaffrollScene::ConstructEnding);
}

void CStaffrollScene::QueueLoader(const std::string& name)
{
    const std::string& path = pel::GetResourcePath(name, false);
    // An unresolved name queues nothing, and the scene goes on without that archive.
    if (path.empty()) return;
    if (auto* loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1)) m_loaders.push_back(loader);
}

void CStaffrollScene::SetPlaneColours()
{
    const float v = m_variant == 0 ? 0.0f : 1.0f;
    m_backPlane.colour = m_coverPlane.colour = pel::Color4f{v, v, v, 1.0f};
}

void CStaffrollScene::StartFade(bool reverseToClear, bool closing, int32_t type, int32_t frames)
{
    // Without a fade task this does nothing, and FadeDone then reports true, so the state machine
    // keeps moving instead of waiting.
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    if (fade == nullptr) return;
    fade->SetOnTop(true);
    fade->SetReverseToClear(reverseToClear);
    fade->SetClosing(closing);
    fade->StartFade(type, frames, pel::CTaskFade::kCodeAll, pel::CTaskFade::kCodeAll, 0);
}

bool CStaffrollScene::FadeDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

void CStaffrollScene::SetValue(int kind, int value)
{
    if (kind != kVariantValue) return CRUIBaseScene::SetValue(kind, value);
    // The variant can change just until OnLoaded leaves state 0, since layout, music and lines are
    // then built for it.
    if (m_state == 0) m_variant = value;
}

// Reads 0 for either variant once loading is done; GetVariant gives the real one at any time.
int CStaffrollScene::GetValue(int kind)
{
    if (kind != kVariantValue) return CRUIBaseScene::GetValue(kind);
    return m_state == 0 ? m_variant : 0;
}

void CStaffrollScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    m_background = LoadModel(kBackgroundModel, 0);
    // This instance serves for measuring. Each line loads its own instance, because lines move and
    // show different nodes independently.
    m_template = LoadModel(kTextModel, 0);
    for (int i = 0; i < kTemplateItems; ++i) {
        if (pel::CBone* bone = ModelNode(m_template, i)) pel::SetNodeVisible(bone, false);
    }
    m_a = PositionOf(m_background, kPointA);
    m_b = PositionOf(m_background, kPointB);
    m_c = PositionOf(m_background, kPointC);
    const float band = (m_c - m_b).norm();
    // Without the band's points the roll keeps its default pace.
    if (band > 0.0f) m_scrollStep = band / kBandFrames;
    if (m_variant == 1) {
        if (m_background != nullptr) m_background->m_visible = 1;
        m_textX = m_b.x();
        m_music = PlayBgm(kRollMusic);
    } else {
        if (m_background != nullptr) m_background->m_visible = 0;
        // The ending hides the background, so its text position comes from the text layout instead
        // of point B.
        m_textX = PositionOf(m_template, kPlainItem).x();
        m_music = PlayBgm(kEndMusic);
    }

    // The distance between lines is the height of the pitch item's first mesh plus a gap of 0.1;
    // without a mesh just the gap is left.
    float pitch = 0.1f;
    if (const pel::CBone* bone = ModelNode(m_template, kPitchItem); bone != nullptr && !bone->m_meshes.empty()) {
        const pel::CMeshDraw* mesh = bone->m_meshes.front();
        pitch += mesh->max.y() - mesh->min.y();
    }
    // Carried from line to line so that an end line can reuse the item before it.
    int previousItem = kPlainItem;
    m_lineCount = kMaxLines;
    for (int32_t i = 0; i < kMaxLines; ++i) {
        auto line = std::make_shared<CMessageItem>(this, LoadModel(kTextModel, 0), i, pitch,
                                                   m_b.y() - static_cast<float>(i) * pitch);
        line->SetMessage(kFirstLineMessage + static_cast<uint32_t>(i), previousItem, m_variant);
        line->SetLabelX(m_textX);
        previousItem = line->GetItem();
        AddObject(line);
        m_lines.push_back(line);
        // The closing line itself is kept and counted: if message index 99 ends the list,
        // m_lineCount is 100. With a band of 7.2, a pitch of 0.5 and a step of 0.01 the roll then
        // lasts (7.2 + 50) / 0.01 = 5720 frames.
        if (line->GetKind() == kEndKind || line->GetText() == u"dummy") {
            m_lastLine = line;
            m_lineCount = i + 1;
            break;
        }
    }
    // A text without an end line would never end the roll: its last line
    // ends it.
    if (!m_lastLine && !m_lines.empty()) m_lastLine = m_lines.back();
    // The band and the pitch come from the layouts: an infinite band or a
    // step that underflows gives no number of frames, which times no photo.
    m_totalFrames = SaturateToInt((band + static_cast<float>(m_lineCount) * pitch) / m_scrollStep + 0.5f);
    if (m_variant == 1) ShowPhoto(0);
    StartFade(false, true, pel::CTaskFade::kReverseAny, 60);
    m_state = 1;
}

// The ending can be skipped by the button alone. The wedding roll also needs a running game with a
// record, and the letter waiting or already read.
bool CStaffrollScene::SkipAsked() const
{
    if (!pel::IsButtonTrigger(kSkipButton)) return false;
    if (m_variant == 0) return true;
    const FieldView* field = GetFieldView();
    if (CTaskMainGame::GetInstance() == nullptr || field == nullptr || !field->HasRecord()) return false;
    const CalendarLetterView* letters = GetCalendarLetterView();
    return letters->IsLetterWaiting(kSkipLetter) || letters->IsLetterRead(kSkipLetter);
}

void CStaffrollScene::ShowPhoto(int32_t slot)
{
    CNodeHolder holder(this, m_background);
    const int node = FindNodeIndex(m_background, kPhotoNode);
    if (node < 0) return;
    pel::CTexture* texture = nullptr;
    if (slot < kPhotoCount - 1) {
        texture = CRUIBaseObj::FindLoadedTexture(kPhotoNames[slot]);
    } else if (CRenderScreenShot* shot = GetRenderScreenShot()) {
        // The present thread may take the capture target from the pool.
        std::lock_guard<std::mutex> lock(pel::GetFrameHandoff().Mutex());
        texture = shot->GetCaptureTexture();
    }
    // Without a texture the node keeps what it shows, and no change is recorded.
    if (texture == nullptr) return;
    holder.SetNodeTextureName(texture, node);
    m_photoChanges.emplace_back(m_frame, slot);
}

void CStaffrollScene::Scroll()
{
    ++m_frame;
    if (!m_lastLine) return;
    // The band state is the one from the previous frame, as Scroll runs before the base class's
    // Update.
    if (SkipAsked() || m_lastLine->GetBandState() == 2) {
        // SetValue may have changed the variant after the constructor chose the colours, so they
        // are set again before the cover plane is first drawn.
        SetPlaneColours();
        StartFade(false, true, m_variant == 0 ? pel::CTaskFade::kToBlack : pel::CTaskFade::kToWhite, 60);
        m_state = 3;
        if (m_music != pel::kNoSoundHandle) StopSound(m_music, 1.0f);
        return;
    }
    if (m_variant != 1) return;
    const int32_t slot = PhotoSlot(m_totalFrames, m_frame);
    // Comparing with the previous frame's slot changes the texture once per slot, not in each
    // frame. With a total of 600, frame 101 moves from slot 0 to 1 and shows photo 1.
    if (m_frame == 1 || (slot != PhotoSlot(m_totalFrames, m_frame - 1) && slot >= 1 && slot <= 5)) ShowPhoto(slot);
}

void CStaffrollScene::HideRoll()
{
    if (m_background != nullptr) m_background->m_visible = 0;
    if (m_template != nullptr) m_template->m_visible = 0;
    for (const auto& line : m_lines) line->HideAllNodes();
}

void CStaffrollScene::OpenClosingMessage()
{
    m_talk = CAdvScene::GetInstance();
    if (m_talk == nullptr) {
        m_talk = new (std::nothrow) CAdvScene();
        // Remembers ownership, which decides later whether this scene deletes the conversation or
        // just lets go of it.
        m_createdTalk = m_talk != nullptr;
    }
    if (m_talk == nullptr) return;
    m_talk->ClearSpeakerText(0);
    m_talk->ClearSpeakerText(1);
    m_talk->ShowMessageScaled(m_variant == 0 ? kEndingMessage : kClosingMessage, 256.0f, false);
    m_talk->Open();
    // The scene reads the closing button itself in state 6, so the conversation must not turn
    // pages on it. State 7 gives the input back.
    m_talk->SetPageInputOff(true);
}

// States run in order: 1 fade in, 2 roll, 3 fade out, 4 fade back in on the bare plane, 5 pause
// with the message opening, 6 wait for a button, 7 fade out and leave.
void CStaffrollScene::Update(float seconds)
{
    switch (m_state) {
    case 1:
        if (!FadeDone()) break;
        m_state = 2;
        [[fallthrough]];
    case 2: Scroll(); break;
    case 3:
        if (!FadeDone()) break;
        HideRoll();
        StartFade(true, false, pel::CTaskFade::kReverseAny, 30);
        m_state = 4;
        break;
    case 4:
        if (!FadeDone()) break;
        m_state = 5;
        // From here m_frame is a countdown, no longer the roll's frame count; state 5 lasts 60
        // updates.
        m_frame = 60;
        OpenClosingMessage();
        break;
    case 5:
        if (--m_frame <= 0) m_state = 6;
        break;
    case 6:
        if (m_talk != nullptr) m_talk->Update(seconds);
        if ((PadPressed() & (pel::kPadDecide | pel::kPadCancel)) != 0) {
            m_state = 7;
            StartFade(false, true, m_variant == 0 ? pel::CTaskFade::kToBlack : pel::CTaskFade::kToWhite, 120);
            m_frame = 1;
            if (m_talk != nullptr) m_talk->Close();
        }
        break;
    case 7:
        if (m_ended || !FadeDone()) break;
        // Starting from 1 this adds no wait; a start value of 2 would add one frame.
        if (m_frame > 0 && --m_frame > 0) break;
        if (m_talk != nullptr) {
            m_talk->Update(seconds);
            // The message has to finish closing before it may be deleted or released.
            if (m_talk->IsBusy()) break;
            m_talk->SetPageInputOff(false);
            if (m_createdTalk) delete m_talk;
            m_talk = nullptr;
            m_createdTalk = false;
        }
        if (m_variant == 0) {
            if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->RequestEndGame();
        }
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(m_variant == 0);
        // The code below still uses this object, so it depends on the task being destroyed later.
        // m_ended keeps a further update from ending the scene twice.
        pel::CTaskMng::KillTask(this);
        m_ended = true;
        break;
    default: break;
    }
    CRUIBaseScene::Update(seconds);
}

void CStaffrollScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (pass == 0 && IsDrawable()) m_backPlane.Draw(context);
    CRUIBaseScene::Draw(context, camera, pass);
    // The message shows in these states. The cover plane goes over the scene's models but under
    // the message.
    if (pass == 0 && IsDrawable() && m_state >= 5 && m_state <= 7) {
        m_coverPlane.Draw(context);
        if (m_talk != nullptr) m_talk->Draw(context);
    }
}
