// The HUD's tool carousel: its frame, slide clips, the tool entries and the switch touch areas.
#include "game/scenes/hud/cmainequippanel.h"

#include <algorithm>
#include <optional>

#include "game/scenes/hud/cmainhpicon.h"
#include "game/scenes/hud/hudkit.h"
#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/toolview.h"
#include "ui/scene/cruibasescene.h"
#include "geom/mathkit.h"

namespace {

// Start and end are frames on one shared timeline: both slides are 10 frames long, and the default
// is a still at frame 0. None loops, so a slide comes to an end that StepClip can notice.
const pel::UIClipDef kFrameClips[] = {
    {"Default", 0.0f, 0.0f, 0, 0, CMainEquipIconBase::kModelName},
    {"SlideLeft", 0.0f, 10.0f, 0, 0, CMainEquipIconBase::kModelName},
    {"SlideRight", 20.0f, 30.0f, 0, 0, CMainEquipIconBase::kModelName},
};

// Anchor i is node 3 + i of the frame model, and the entry at position i hangs on it.
constexpr int kFirstAnchor = 3;
constexpr int kClipNode = 16;
constexpr int kNextTouchNode = 15;
constexpr int kPreviousTouchNode = 11;
constexpr int kPictureNode = 2;
constexpr int kGaugeAnchorNode = 3;
constexpr int kNameGlyphs = 150;
constexpr pel::Color4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char* kCountNode = "pos_txt_FBK2_item_new";
constexpr const char* kNameNodes[CMainUseItem::kNamePairs][2] = {
    {"pos_txt_DEF_itemname_4_", "obj_itemname_4_"},
    {"pos_txt_DEF_itemname_8_", "obj_itemname_8_"},
    {"pos_txt_DEF_itemname_14_", "obj_itemname_14_"},
    {"pos_txt_DEF_itemname_20_", "obj_itemname_20_"},
};
// Both ends are included: tools 32 to 39 carry a water gauge.
constexpr int32_t kFirstGaugeTool = 32;
constexpr int32_t kLastGaugeTool = 39;
// Tools above this number get neither icon nor name.
constexpr int32_t kLastNamedTool = 102;
constexpr float kLayoutWidth = 1920.0f;

// The nodes at the top of the model's own tree.
void SetModelShown(pel::CModel* model, bool shown)
{
    if (model == nullptr) return;
    // Nodes further down keep their own flag, so a name or gauge that was hidden on its own isn't
    // switched on here.
    for (const std::unique_ptr<pel::CBone>& node : model->m_nodes) {
        if (node != nullptr && node->GetParent() == &model->m_root) pel::SetNodeVisible(node.get(), shown);
    }
}

// One visible top node is enough, and a missing model counts as hidden.
bool IsModelShown(const pel::CModel* model)
{
    if (model == nullptr) return false;
    for (const std::unique_ptr<pel::CBone>& node : model->m_nodes) {
        if (node != nullptr && node->GetParent() == &model->m_root && pel::IsNodeVisible(node.get(), false)) {
            return true;
        }
    }
    return false;
}

// A model whose root hangs under another's node leaves it before it goes.
void ReleaseModel(std::unique_ptr<pel::CUIModel> model)
{
    if (model == nullptr) return;
    if (pel::geom::Transform* parent = model->m_root.GetParent()) pel::geom::RemoveChildNode(parent, &model->m_root);
    // Ownership passes on with release(), so the model isn't deleted at the end of this function;
    // the deferred release takes care of it.
    pel::ReleaseDeferred(model.release());
}

void BindTexture(pel::CMaterial* material, pel::CTexture* texture, std::string& storage, std::string_view name)
{
    if (material == nullptr || material->m_textures.empty()) return;
    // The binding gets the copy in the caller's string, not the passed view, whose text may end
    // with the call. The caller keeps that string as a member beside the material's pointer.
    storage.assign(name);
    pel::MaterialSampler& binding = material->m_textures[0];
    binding.texture = texture;
    binding.textureName = storage;
}

} // namespace

// The frame.

void CMainEquipIconBase::CMainEquipObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    // The area does nothing itself: the tap is handed to the scene with the event id and parameter
    // unchanged.
    if (CRUIBaseScene* scene = GetScene()) scene->OnTouchEvent(event, parameter);
}

CMainEquipIconBase::CMainEquipIconBase() = default;

CMainEquipIconBase::~CMainEquipIconBase()
{
    // Their tap buttons sit on the model's nodes.
    touchButtons.clear();
    ReleaseModel(std::move(model));
}

std::unique_ptr<pel::CUIModel> CMainEquipIconBase::TakeModel()
{
    // The anchors are nodes of the model that is leaving. Afterwards this object has no model, and
    // the destructor has nothing left to release.
    anchors.fill(nullptr);
    return std::move(model);
}

void CMainEquipIconBase::SetTouchEnable(bool enable)
{
    for (const std::shared_ptr<CMainEquipObjTouch>& button : touchButtons) {
        if (button != nullptr) button->SetTouchEnable(enable);
    }
}

void CMainEquipIconBase::Build()
{
    // A second call changes nothing, which keeps the anchors valid that entries already hang on.
    if (model != nullptr) return;
    model = hudkit::BuildModel(kModelName);
    if (model == nullptr) return;
    model->UpdateTransforms(nullptr, true);
    for (size_t i = 0; i < anchors.size(); ++i) anchors[i] = model->GetNode(kFirstAnchor + i);
    if (const pel::CBone* node = model->GetNode(kClipNode); node != nullptr && !node->m_meshes.empty()) {
        // The mesh of the clip node is the window through which the entries are seen. Its y axis
        // points up while top is kept pointing down, hence the sign: with y from -40 to 60, height
        // is 100 and top is -60. ApplyScissor turns the sign back.
        const pel::CMeshDraw& box = *node->m_meshes.front();
        left = box.min.x();
        width = box.max.x() - box.min.x();
        height = box.max.y() - box.min.y();
        top = -box.max.y();
    }
    model->PlayMotionEx(0, true, 0.0f);
    model->SetClipTable(kFrameClips, static_cast<int>(std::size(kFrameClips)));
    // The default pose starts as an ended clip, so StepClip doesn't advance it; only StartSlide
    // sets the playing state.
    clipState = kClipEnded;
    playing = false;
    PlayClip("Default");
}

void CMainEquipIconBase::CreateTouchButtons(CRUIBaseScene* scene)
{
    if (model == nullptr) return;
    // The areas are appended to the list, so a second call would add a second pair over the first.
    for (const auto& [node, event] : {std::pair{kNextTouchNode, kNextEvent}, std::pair{kPreviousTouchNode, kPreviousEvent}}) {
        SObjTouchDesc desc;
        desc.eventId = event;
        desc.touchNode = model->GetNode(static_cast<size_t>(node));
        // Without its node an area would fall back to node 0 of no model.
        if (desc.touchNode == nullptr) continue;
        touchButtons.push_back(std::make_shared<CMainEquipObjTouch>(scene, nullptr, desc));
    }
}

void CMainEquipIconBase::PlayClip(std::string_view name) { PlayOnlyClip(model.get(), clipName, name); }

void CMainEquipIconBase::StepClip(float seconds)
{
    if (clipState == kClipPlaying) {
        if (model != nullptr) model->UpdateClips(seconds);
        const pel::UIClipState* clip = model != nullptr ? model->FindClip(clipName) : nullptr;
        // A missing model or clip counts as ended. Otherwise playing would stay true and the panel
        // would wait for the end of its slide forever.
        if (clip == nullptr || clip->running == 0) clipState = kClipEnded;
    }
    if (clipState == kClipEnded) {
        if (returnToDefault) {
            returnToDefault = false;
            PlayClip("Default");
            // The default pose is applied within the frame in which the slide ends. The panel
            // refills the entries in the same update, so the jump back and the new contents appear
            // together and the carousel seems to have moved on by one.
            if (model != nullptr) model->UpdateClips(seconds);
        }
        playing = false;
    }
    if (model != nullptr) model->UpdateTransformsFromParent(true);
}

// One entry.

CMainUseItem::CMainUseItem() = default;

CMainUseItem::~CMainUseItem()
{
    // The manager holds pointers to labels that were set up on the model's nodes, so it is emptied
    // before the model goes.
    uiManager.Clear();
    ReleaseModel(std::move(model));
}

std::unique_ptr<pel::CUIModel> CMainUseItem::TakeModel()
{
    // All of these point into the model, so they are cleared before it is handed out.
    picture = gaugeAnchor = nullptr;
    plateMaterial = iconMaterial = nullptr;
    for (NamePair& pair : nameLabels) pair.node = nullptr;
    return std::move(model);
}

void CMainUseItem::Build(pel::CBone* anchor, CMainWaterGauge* positionGauge)
{
    // Stored before the early return: a further call can give the entry another gauge pointer, but
    // doesn't rebuild or rehang anything. The gauge belongs to the panel.
    gauge = positionGauge;
    if (model != nullptr) return;
    model = hudkit::BuildModel(kModelName);
    if (model == nullptr) return;
    // Hanging under the anchor makes the entry follow the frame's slide clips without any code of
    // its own.
    if (anchor != nullptr) pel::geom::AddChildNode(anchor, &model->m_root);
    model->UpdateTransformsFromParent(true);
    picture = model->GetNode(kPictureNode);
    gaugeAnchor = model->GetNode(kGaugeAnchorNode);
    plateMaterial = model->GetMaterial(0);
    iconMaterial = model->GetMaterial(1);

    hudkit::SetupCountLabel(countLabel, model.get(), kCountNode);
    uiManager.AddControl(&countLabel);

    // All four name fields are prepared empty and with their nodes hidden; SetName later picks one
    // by the length of the text.
    for (int i = 0; i < kNamePairs; ++i) {
        NamePair& pair = nameLabels[static_cast<size_t>(i)];
        pair.label.Setup(model.get(), kNameNodes[i][0], false, kNameGlyphs, false);
        pair.label.SetColor(kWhite.r, kWhite.g, kWhite.b, kWhite.a);
        pair.label.SetTextNarrow("");
        pair.label.SetAlign(0);
        pair.node = model->FindNode(kNameNodes[i][1]);
        pel::SetNodeVisible(pair.node, false);
        uiManager.AddControl(&pair.label);
    }

    if (gauge != nullptr) {
        gauge->Build();
        if (pel::CUIModel* gaugeModel = gauge->GetModel(); gaugeModel != nullptr && gaugeAnchor != nullptr) {
            // Completes the chain from frame to entry to gauge. The panel's destructor takes it
            // apart from the other end.
            pel::geom::AddChildNode(gaugeAnchor, &gaugeModel->m_root);
            gaugeModel->UpdateTransformsFromParent(true);
        }
    }
    SetModelShown(model.get(), true);
}

void CMainUseItem::Draw(pel::CContext& context, const pel::geom::Camera& camera, bool pass)
{
    if (model == nullptr) return;
    model->Draw(context, camera);
    uiManager.DrawControls(context, camera, pass);
}

// Values below 1 hide the number. SetEntry passes 0 for tools that don't stack, so these never
// show a count.
void CMainUseItem::SetCount(int32_t value)
{
    count = value;
    if (value < 1) {
        countLabel.SetTextNarrow("");
        countLabel.SetVisible(false);
    } else {
        countLabel.SetTextS(std::to_string(value));
        countLabel.SetVisible(true);
    }
    uiManager.UpdateControls(Eigen::Matrix4f::Identity());
}

void CMainUseItem::ShowName(bool visible)
{
    for (int i = 0; i < kNamePairs; ++i) {
        NamePair& pair = nameLabels[static_cast<size_t>(i)];
        // At most the field chosen by SetName comes on, and the others are switched off in the
        // same pass. The timer restarts each time, so a name shown again gets its full time.
        const bool on = visible && i == nameVariant;
        pair.label.SetVisible(on);
        pel::SetNodeVisible(pair.node, on);
    }
    nameTimer = 0;
}

bool CMainUseItem::IsNameShown() const
{
    // The range test guards the array access, not only the result.
    return nameVariant >= 0 && nameVariant < kNamePairs && nameLabels[static_cast<size_t>(nameVariant)].label.IsVisible();
}

void CMainUseItem::ShowPicture(bool visible) { pel::SetNodeVisible(picture, visible); }

// A texture that was found doesn't show the picture again, unlike in SetIcon. An entry hidden for
// want of a tool therefore stays hidden when Dim and Highlight repaint the plates.
void CMainUseItem::SetPlate(pel::CTexture* texture, std::string_view name)
{
    if (texture == nullptr) {
        ShowPicture(false);
        return;
    }
    BindTexture(plateMaterial, texture, m_plateName, name);
}

void CMainUseItem::SetIcon(pel::CTexture* texture, std::string_view name)
{
    if (texture == nullptr) {
        ShowPicture(false);
        return;
    }
    ShowPicture(true);
    BindTexture(iconMaterial, texture, m_iconName, name);
}

// The panel.

CMainEquipPanel::CMainEquipPanel()
{
    // The frame comes first because the entries are hung on its anchors. Gauge i belongs to entry
    // i throughout the panel.
    frame = std::make_unique<CMainEquipIconBase>();
    frame->Build();
    currentPlate = hudkit::FindNamedTexture(kCurrentPlate);
    otherPlate = hudkit::FindNamedTexture(kOtherPlate);
    for (int i = 0; i < kPositions; ++i) {
        auto entry = std::make_unique<CMainUseItem>();
        entry->Build(frame->anchors[static_cast<size_t>(i)], &gauges[static_cast<size_t>(i)]);
        entries[static_cast<size_t>(i)] = std::move(entry);
    }
    Highlight();
    ready = true;
    sliding = false;
    highlightDelay = kHighlightDelay;
    cachedConditionA = cachedConditionB = 0;
    nameOnRefresh = false;
    SetModelShown(frame->model.get(), true);
    touchRequest = kNoTouch;
}

CMainEquipPanel::~CMainEquipPanel()
{
    // Innermost first: each model's root leaves the node it hangs on.
    for (CMainWaterGauge& gauge : gauges) ReleaseModel(gauge.TakeModel());
    for (std::unique_ptr<CMainUseItem>& entry : entries) {
        if (entry == nullptr) continue;
        entry->uiManager.Clear();
        // The model is kept past the entry: the entry and its labels are destroyed while the nodes
        // they were set up on still exist, and only then is the model released.
        std::unique_ptr<pel::CUIModel> model = entry->TakeModel();
        entry.reset();
        ReleaseModel(std::move(model));
    }
    // Last, since the entries' roots have to leave the anchors before the frame model goes.
    frame.reset();
}

bool CMainEquipPanel::IsShown() const { return frame != nullptr && IsModelShown(frame->model.get()); }

void CMainEquipPanel::CreateTouchButtons(CRUIBaseScene* scene) { frame->CreateTouchButtons(scene); }

int32_t CMainEquipPanel::SlotIndexOf(int position, int32_t current, int32_t slotCount)
{
    // Without a current tool or without slots there is nothing to count from, and callers take -1
    // as no slot.
    if (current < 0 || slotCount <= 0 || position < 0 || position >= kPositions) return -1;
    // The slots form a ring. The remainder keeps the sign in C++, so a negative one is lifted by
    // the slot count: current 0 with an offset of -1 in 8 slots gives -1 and then 7. With few
    // slots several positions can show the same one.
    const int32_t index = (current + kOffsets[static_cast<size_t>(position)]) % slotCount;
    return index < 0 ? index + slotCount : index;
}

void CMainEquipPanel::UpdateCarousel()
{
    const ToolView* toolView = GetToolView();
    const int32_t current = toolView->FindToolSlotByMark(0);
    const int32_t count = toolView->GetToolSlotCount();
    for (int position = 0; position < kPositions; ++position) {
        const int32_t index = SlotIndexOf(position, current, count);
        // A position without a slot isn't touched and keeps what it showed before.
        if (index >= 0) SetEntry(position, toolView->GetToolSlot(index));
    }
    // The wish to show the name holds for one refill only; a later Refresh changes the entry
    // without bringing the name up.
    nameOnRefresh = false;
}

void CMainEquipPanel::Refresh()
{
    const ToolView* toolView = GetToolView();
    const int32_t current = toolView->FindToolSlotByMark(0);
    // Only position 0 is renewed, for changes that don't move the carousel. Without a current tool
    // it is handed an empty slot, which clears the picture and the count.
    SetEntry(0, current >= 0 ? toolView->GetToolSlot(current) : StockSlot{ToolView::kNoTool, 0, -1});
}

void CMainEquipPanel::SetEntry(int position, const StockSlot& slot)
{
    CMainUseItem& entry = *entries[static_cast<size_t>(position)];
    CMainWaterGauge& gauge = gauges[static_cast<size_t>(position)];
    const ItemTableView* itemTable = GetItemTableView();
    const ToolView* toolView = GetToolView();
    // 1.
    const bool empty = slot.count <= 0;
    // A used up slot is treated as having no tool, whatever id it still holds.
    const int32_t tool = empty ? ToolView::kNoTool : slot.id;

    // 2, 5.
    const std::string iconName = tool <= kLastNamedTool ? itemTable->GetToolIconName(tool) : std::string();
    if (iconName.empty()) {
        entry.ShowPicture(false);
        SetName(position, ToolView::kNoTool);
    } else {
        entry.SetIcon(hudkit::FindNamedTexture(iconName), iconName);
        // Has to be set before SetName, which reads the flag and clears it.
        entry.showNameOnSet = nameOnRefresh;
        SetName(position, tool);
    }

    // 3.
    if (tool >= kFirstGaugeTool && tool <= kLastGaugeTool) {
        gauge.Reset();
        gauge.capacity = static_cast<float>(itemTable->GetToolGaugeCapacity(tool));
        gauge.position = position;
        // Only the entry at position 0 may show the mark for an empty can.
        gauge.emptyMarkEnabled = position == 0;
        // Tools 37 and 38 draw on the special can's water, the other gauge tools on the watering
        // can's. Update uses the same flag to choose the target.
        gauge.readsSecondCondition = tool == 37 || tool == 38;
        if (gauge.readsSecondCondition) {
            // The level goes into the cache as well as the gauge, so the next Update sees no
            // change from it and the gauge stands at its level at once instead of running to it.
            cachedConditionB = toolView->GetSpecialCanWater();
            gauge.value = cachedConditionB;
        } else {
            cachedConditionA = toolView->GetWateringCanWater();
            gauge.value = cachedConditionA;
        }
        gauge.ApplyFill();
        gauge.UpdateEmptyMark();
        pel::SetNodeVisible(gauge.root, true);
    } else {
        pel::SetNodeVisible(gauge.root, false);
    }

    // 4.
    entry.SetCount(!empty && itemTable->IsToolStackable(tool) ? slot.count : 0);
}

void CMainEquipPanel::SetName(int position, int32_t tool)
{
    CMainUseItem& entry = *entries[static_cast<size_t>(position)];
    // The old field is cleared while nameVariant still points to it. Once the variant changes, a
    // longer or shorter name would leave the old text standing in another field.
    CMainUseItem::NamePair& shown = entry.nameLabels[static_cast<size_t>(entry.nameVariant)];
    shown.label.SetTextNarrow("");
    shown.label.SetVisible(false);
    pel::SetNodeVisible(shown.node, false);
    // Neighbours never carry a name; for them only the clearing above takes place.
    if (position != 0 || tool > kLastNamedTool) return;

    CMessage* store = CMessage::GetInstance();
    const std::u16string text =
        store != nullptr ? store->GetText(static_cast<uint32_t>(GetItemTableView()->GetToolNameMessage(tool)))
                         : std::u16string();
    // Up to 7 characters use field 1, 8 to 13 use field 2, and 14 or more use field 3; field 0
    // isn't chosen here. The length is counted in UTF-16 units, and an empty text falls to field
    // 1.
    entry.nameVariant = text.size() <= 7 ? 1 : text.size() < 14 ? 2 : 3;
    CMainUseItem::NamePair& pair = entry.nameLabels[static_cast<size_t>(entry.nameVariant)];
    pair.label.SetTextW(text);
    // The text is put in place but stays hidden until ShowName, which follows at once only if a
    // slide has asked for it.
    pair.label.SetVisible(false);
    pel::SetNodeVisible(pair.node, false);
    if (entry.showNameOnSet) {
        entry.ShowName(true);
        entry.showNameOnSet = false;
    }
}

void CMainEquipPanel::SlideLeft() { StartSlide("SlideLeft"); }

void CMainEquipPanel::SlideRight() { StartSlide("SlideRight"); }

void CMainEquipPanel::StartSlide(std::string_view clip)
{
    // 1.
    sliding = true;
    ready = false;
    // Update sets ready again before the highlight wait is over, so a new slide can begin during
    // that wait. Resetting step and counter makes it start from its clip rather than from the rest
    // of the old wait.
    slideStep = 0;
    highlightCounter = 0.0f;
    // 2.
    frame->playing = true;
    frame->returnToDefault = true;
    // StepClip advances the clip only in this state, and Update watches the playing flag to learn
    // when the slide is over.
    frame->clipState = CMainEquipIconBase::kClipPlaying;
    frame->PlayClip(clip);
    // 3.
    Dim();
    entries[0]->ShowName(false);
    // 4.
    nameOnRefresh = true;
}

void CMainEquipPanel::Dim()
{
    for (std::unique_ptr<CMainUseItem>& entry : entries) entry->SetPlate(otherPlate, kOtherPlate);
}

void CMainEquipPanel::Highlight()
{
    Dim();
    // Painted after Dim, which also covers position 0.
    entries[0]->SetPlate(currentPlate, kCurrentPlate);
}

void CMainEquipPanel::Update(float seconds)
{
    // 1.
    for (CMainWaterGauge& gauge : gauges) gauge.Update(seconds);

    // 2.
    const ToolView* toolView = GetToolView();
    const uint16_t a = toolView->GetWateringCanWater();
    const uint16_t b = toolView->GetSpecialCanWater();
    // The water is polled and compared with the cached levels, so the rest runs only on a change.
    // The gauges were already updated above, so a new animation takes its first step in the next
    // update.
    if (a != cachedConditionA || b != cachedConditionB) {
        cachedConditionA = a;
        cachedConditionB = b;
        for (CMainWaterGauge& gauge : gauges) {
            gauge.target = gauge.readsSecondCondition ? b : a;
            // The difference is spread over the gauge's frames and is positive when the water
            // falls: from 20 to 10 in 5 frames the step is 2. A frame count of 0 is taken as 1 to
            // avoid dividing by zero.
            gauge.step = (gauge.value - gauge.target) / static_cast<float>(std::max<uint8_t>(gauge.frameCount, 1));
            gauge.state = CMainWaterGauge::kValueAnimation;
            gauge.UpdateEmptyMark();
        }
    }

    // 3.
    if (sliding) {
        if (slideStep == 0) {
            frame->StepClip(seconds);
            if (!frame->playing) {
                // The slots are read only now, when the frame is back in its default pose.
                // Refilling earlier would swap the pictures in the middle of the slide.
                UpdateCarousel();
                slideStep = 1;
                nameOnRefresh = false;
                ready = true;
            }
        } else {
            // Counts updates, not seconds, so the wait before the middle plate lights up depends
            // on the frame rate.
            highlightCounter += 1.0f;
            if (highlightCounter >= highlightDelay) {
                Highlight();
                slideStep = 0;
                highlightCounter = 0.0f;
                sliding = false;
            }
        }
    }

    // 4.
    CMainUseItem& current = *entries[0];
    // The timer runs only while the name is visible, because the second test isn't reached
    // otherwise. It counts updates too, and the name goes on the first one past kNameUpdates.
    if (current.IsNameShown() && ++current.nameTimer > kNameUpdates) current.ShowName(false);
}

void CMainEquipPanel::ApplyScissor(pel::CContext& context) const
{
    pel::CDevice* device = pel::CDevice::GetInstance();
    // Without a device the scissor stays as it was.
    if (device == nullptr) return;
    const float deviceWidth = static_cast<float>(device->m_width);
    const float deviceHeight = static_cast<float>(device->m_height);
    Eigen::Matrix4f matrix = Eigen::Matrix4f::Identity();
    const pel::CBone* node0 = frame->model != nullptr ? frame->model->GetNode(0) : nullptr;
    if (node0 != nullptr) matrix = node0->m_world;
    if (pel::currentUICamera != nullptr) matrix *= pel::currentUICamera->m_zoom;
    // The layout is 1920 units wide and the scale follows the width alone: on a target 1280 wide,
    // 300 units become 200 pixels, vertically as well.
    matrix *= deviceWidth / kLayoutWidth;
    // The upper left and lower right corners of the clip box, with top turned back to the model's
    // upward y.
    const Eigen::Vector4f a = matrix * Eigen::Vector4f(frame->left, -frame->top, 0.0f, 1.0f);
    const Eigen::Vector4f b = matrix * Eigen::Vector4f(frame->left + frame->width, -frame->top - frame->height, 0.0f, 1.0f);
    // Moves the origin from the middle of the screen to its upper left corner and turns y
    // downward: on 1280 by 720 the point (-100, 50) lands at (540, 310).
    const float x0 = deviceWidth * 0.5f + a.x(), y0 = deviceHeight * 0.5f - a.y();
    const float x1 = deviceWidth * 0.5f + b.x(), y1 = deviceHeight * 0.5f - b.y();
    // The frame is content: a rectangle without extent in whole pixels, or
    // of NaN corners, clips nothing; one past the target is cut to it.
    const std::optional<pel::gfx::ScissorRect> cut = pel::ScissorBetween(x0, y0, x1, y1, deviceWidth, deviceHeight);
    // Holds position and size, not two corners, and begins as the whole target, which remains when
    // the box gives no usable rectangle.
    int32_t rect[1][4] = {{0, 0, static_cast<int32_t>(device->m_width), static_cast<int32_t>(device->m_height)}};
    if (cut && SaturateToInt(x1) > SaturateToInt(x0) && SaturateToInt(y1) > SaturateToInt(y0)) {
        rect[0][0] = cut->left;
        rect[0][1] = cut->top;
        rect[0][2] = cut->right - cut->left;
        rect[0][3] = cut->bottom - cut->top;
    }
    context.SetScissorRects(1, rect);
}

void CMainEquipPanel::Draw(pel::CContext& context, const pel::geom::Camera& camera, bool pass)
{
    // 1.
    if (frame->model != nullptr) frame->model->Draw(context, camera);
    // 2.
    ApplyScissor(context);
    // 3.
    for (std::unique_ptr<CMainUseItem>& entry : entries) entry->Draw(context, camera, pass);
    // 4.
    for (CMainWaterGauge& gauge : gauges) {
        // Gauges come after all entries so that they lie on top, but still inside the scissor, so
        // they are cut at the edge during a slide like the entries they hang on.
        if (pel::CUIModel* model = gauge.GetModel()) model->Draw(context, camera);
    }
    // 5.
    pel::ApplyFullScissor(context);
    // A touch request lasts no longer than one drawn frame, so whoever acts on it has to read it
    // before this call.
    touchRequest = kNoTouch;
}
