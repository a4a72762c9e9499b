// The whole town map window: seasonal picture, place touch targets, caption, pulse and panel.
#include "game/scenes/mapview/cmapobjmapallmap.h"

#include <array>
#include <initializer_list>
#include <memory>

#include "game/scenes/mapview/cmapscenebase.h"
#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "ui/cuibutton.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/villagerview.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Both special values are negative so that they cannot collide with a node index. The second
// stands for the four nodes of kPlaceOneNodes, which pulse together.
constexpr int kNoPulse = -1;
constexpr int kPlaceOnePulse = -2;
constexpr int kSmallPulseNode = 14;
constexpr float kPulse = 0.1f;
constexpr float kSmallPulse = 0.04f;
constexpr int kPlaceOneNodes[] = {63, 65, 67, 69};
// Has to contain each node that can pulse: UpdateHighlight resets exactly these to normal size,
// and a pulsing node left out would keep its last scale after the highlight moves on.
constexpr int kMarkerNodes[] = {14, 16, 18, 20, 22, 24, 26, 28, 32, 30, 34, 36, 40, 38, 42,
                                44, 46, 48, 50, 52, 54, 56, 58, 60, 63, 65, 67, 69, 71};

// Places 0 to 35.
constexpr int kPulseNodes[] = {kNoPulse, kPlaceOnePulse, 54, 58, 56, 38, 40, 42, 44, 46, 48, 50,
                               36,       71,             34, 52, 30, 32, 24, 28, 26, 22, 18, 16,
                               20,       kNoPulse,       kNoPulse, kNoPulse, kNoPulse, kNoPulse, kNoPulse, 14,
                               kNoPulse, 60,             kNoPulse, kNoPulse};
static_assert(std::size(kPulseNodes) == 36);

// The touch targets in the order they are made.
constexpr int kTouchOrder[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 22, 23, 24, 26, 33, 34, 35, 1,  27, 28, 25, 29, 30, 31, 32, 0};
// Checks only the count; a place listed twice in the stead of another would still compile and
// leave that other place without a touch target.
static_assert(std::size(kTouchOrder) == 36);

// Places shown as another until their story byte is set.
struct StandIn {
    int32_t event;
    int32_t byte;
    int32_t name;
    int32_t description;
};
// While story byte 0 is zero, event 0x41000007 shows name 23000031 and description 23000071; once
// the byte is set, the place gets its regular texts.
constexpr StandIn kStandIns[] = {
    {0x41000007, 0, 23000031, 23000071},
    {0x41000008, 2, 23000027, 23000067},
    {0x41000009, 1, 23000035, 23000075},
};
// Marker node shown by story bytes 0, 2 and 1.
constexpr std::pair<int, int32_t> kStoryMarkers[] = {{53, 0}, {57, 2}, {55, 1}};

// (material, house number) of the house pictures.
constexpr std::pair<int, const char*> kHouses[] = {
    {7, "01"},   {8, "02"},   {9, "03"},   {10, "04"},  {11, "05"},  {12, "06"},  {13, "07"},  {14, "08"},
    {16, "09"},  {15, "010"}, {17, "011"}, {18, "012"}, {20, "013"}, {19, "014"}, {21, "015"}, {22, "016"},
    {23, "017"}, {24, "018"}, {25, "019"}, {26, "020"}, {27, "021"}, {28, "022"}, {29, "023"}, {30, "024"},
    {31, "025"}, {32, "026"}, {33, "027"}, {34, "028"}, {35, "030"},
};
// The pairs cannot be replaced by arithmetic: materials 15 and 16 are swapped, as are 19 and 20,
// and the house numbers skip from "028" to "030".
static_assert(std::size(kHouses) == 29);

constexpr int32_t kTownSpriteFirst = 46;
constexpr int32_t kTownSpriteLast = 52;
constexpr int32_t kHermit = 31;
constexpr int32_t kSummer = 1;
constexpr int32_t kStorm = 3;
constexpr int32_t kBlizzard = 4;

int32_t Var(uint32_t id) { return GetFieldView()->GetScriptVar(id); }

// Place 0 has a node of its own; the others use every second node from 82 on, so place 1 is 82,
// place 2 is 84 and place 35 is 150.
int TouchNodeOf(int place) { return place == 0 ? 1 : 82 + 2 * (place - 1); }

// Adds to the current depth, so a repeated call moves the node further.
void MoveZ(pel::CUIShopModel* model, int node, float dz)
{
    if (pel::CBone* bone = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr) {
        bone->m_translation.z() += dz;
    }
}

void ShowNode(pel::CUIShopModel* model, int node, bool shown)
{
    if (model != nullptr) pel::SetNodeVisible(model->GetNode(static_cast<size_t>(node)), shown);
}

// Sets the scale outright, so pulses do not build up from frame to frame.
void ScaleNode(pel::CUIShopModel* model, int node, float s)
{
    if (pel::CBone* bone = model != nullptr ? model->GetNode(static_cast<size_t>(node)) : nullptr) {
        bone->m_scale = Eigen::Vector3f(s, s, s);
    }
}

} // namespace

// A place outside the table counts as having no pulse. Callers must handle both negative values
// before using the result as a node.
int CMapObj_map_allmap::PulseNodeOf(int32_t place)
{
    if (place < 0 || place >= static_cast<int32_t>(std::size(kPulseNodes))) return kNoPulse;
    return kPulseNodes[place];
}

// An unknown season falls back to spring, so the texture names built from it are always complete.
const char* CMapObj_map_allmap::SeasonName(int32_t season)
{
    static constexpr const char* kNames[] = {"spring", "summer", "autumn", "winter"};
    return season >= 0 && season < 4 ? kNames[season] : kNames[0];
}

CMapObj_map_allmap::CMapObj_map_allmap(CRUIBaseScene* scene, int32_t season) : CRUIBaseObj(scene)
{
    // 1.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        // 2.
        MoveZ(m_model, 4, 0.05f);
        m_model->UpdateTransforms(nullptr, true);
        m_model->m_sortByDepth = 1;
        // 3.
        m_model->SetNodeKeyGlyph(kGlyphNode, kGlyph, 1.0f, 1.0f);
        // 4.
        const pel::UITextLabelBinding labels[] = {
            {kCaptionNode, -1, 23000028}, {kLabelNode, -1, 6000390}, {kTitleNode, -1, 28000001}, {kBodyNode, -1, 28000001}};
        m_model->BindTextLabels(LabelMaker(), labels, static_cast<int>(std::size(labels)));
        SetControlMarkupEnabled(kCaptionNode, true);
        SetControlMarkupEnabled(kTitleNode, true);
        const CMessage* texts = CMessage::GetInstance();
        if (texts != nullptr && texts->GetFontGroup(-1) == 0) {
            if (pel::CUILabel* body = LabelAt(NodeOf(kBodyNode))) body->SetLineSpacing(0.08f);
        }
        // 5.
        pel::CBone* backing = m_model->GetNode(kBackingNode);
        if (backing != nullptr && !backing->m_meshes.empty() && backing->m_meshes.front() != nullptr) {
            pel::CMeshDraw* mesh = backing->m_meshes.front();
            // The override receives this argument back, which is how it finds the mesh to draw.
            mesh->m_overrideArgument = mesh;
            // The dimming layer is drawn just before the backing mesh, so it covers what was drawn
            // earlier while the panel's backing lies on top. The callback captures this object,
            // which therefore has to outlive any drawing of the mesh.
            mesh->m_drawOverride = [this](void* argument) {
                pel::CDevice* device = pel::CDevice::GetInstance();
                pel::CContext* context = device != nullptr ? device->GetContext() : nullptr;
                if (context == nullptr || m_scene == nullptr) return;
                m_dim.Draw(*context, m_scene->GetCamera().m_viewProjection);
                static_cast<pel::CMeshDraw*>(argument)->Draw(*context, m_scene->GetCamera().m_viewProjection,
                                                             Eigen::Matrix4f::Identity());
            };
        }
    }
    // 6.
    const FieldView* view = GetFieldView();
    for (const auto& [node, byte] : kStoryMarkers) ShowNode(m_model, node, view->GetStoryByte(byte) != 0);
    // 7.
    for (int place : kTouchOrder) {
        SObjTouchDesc desc;
        // The place number is encoded in the event; SetPlaceText and UpdateHighlight get it back
        // by subtracting kMapEvent.
        desc.eventId = kMapEvent + place;
        desc.touchNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(TouchNodeOf(place))) : nullptr;
        // A place whose node is missing is skipped, and the remaining places still get their
        // targets.
        if (desc.touchNode == nullptr || scene == nullptr) continue;
        auto touch = std::make_shared<CMapObjTouch>(scene, nullptr, desc);
        // The virtual pointer's hover reaches only controls that take hovers.
        if (touch->GetTapButton() != nullptr) touch->GetTapButton()->SetHoverInput(true);
        scene->GetTouchMng().Add(std::move(touch));
    }
    // 8.
    ApplySeason(season);
    // 9.
    MoveZ(m_model, 31, -0.05f);
    MoveZ(m_model, 39, -0.05f);
    MoveZ(m_model, 29, -0.01f);
    // Hides the node directly instead of through SetInfoVisible, which would also start the
    // dimming layer.
    ShowNode(m_model, kPanelNode, false);
    // The first place pulses from the start, before any hover or tap has chosen one.
    m_event = kFirstPlaceEvent;
}

// Swaps the map picture and all house pictures together. In winter, house "09" on material 16 gets
// "menu_map_house_09_winter".
void CMapObj_map_allmap::ApplySeason(int32_t season)
{
    const std::string name = SeasonName(season);
    SetMaterialTexture("map_allmap_" + name, kMapMaterial);
    for (const auto& [material, house] : kHouses) {
        SetMaterialTexture(std::string("menu_map_house_") + house + "_" + name, material);
    }
}

void CMapObj_map_allmap::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_scene == nullptr) return;
    m_scene->GetTouchMng().DrawAll(context, camera);
}

// The elapsed time is ignored: the dimming and the pulse advance one step per call, so their speed
// follows the update rate.
void CMapObj_map_allmap::Update(float /*seconds*/)
{
    m_dim.Step();
    UpdateHighlight();
}

void CMapObj_map_allmap::SetTouchEnable(bool enable)
{
    if (m_scene != nullptr) m_scene->GetTouchMng().SetEnable(enable);
}

void CMapObj_map_allmap::ShowMessage(int node, int32_t message, int32_t& shown)
{
    shown = message;
    SetItemTextById(message, node, nullptr, true);
}

// Takes both hovers and taps: a hover changes the caption, and a tap on a place also opens the
// panel.
void CMapObj_map_allmap::SetPlaceText(int32_t event, bool tapped)
{
    // While the panel is open the chosen place is frozen, so the pointer moving over the map
    // behind it changes nothing.
    if (IsInfoVisible()) return;
    // The pulse restarts only when the place changes; repeated hovers over the same place let it
    // run on.
    if (event != m_event) m_pulse = 0;
    // Stored before the range check on purpose of the highlight: an event outside the places also
    // stops the pulse.
    m_event = event;
    if (event < kMapEvent || event > kLastPlaceEvent) return;
    if (event == kMapEvent) {
        if (!tapped) ShowMessage(kCaptionNode, kBackgroundCaption, m_captionMessage);
        return;
    }
    const FieldView* view = GetFieldView();
    for (const StandIn& s : kStandIns) {
        if (s.event == event && view->GetStoryByte(s.byte) == 0) {
            ShowPlaceInfo(s.name, s.description, tapped);
            return;
        }
    }
    const int32_t i = event - kMapEvent;
    // Names are numbered from place 1, hence i - 1; the background has returned earlier.
    ShowPlaceInfo(kFirstName + (i - 1), GetPlaceDescription(event), tapped);
}

void CMapObj_map_allmap::ShowPlaceInfo(int32_t name, int32_t description, bool tapped)
{
    ShowMessage(kCaptionNode, name, m_captionMessage);
    if (!tapped) return;
    // The texts are set before the panel is shown, so it never opens with those of the previous
    // place.
    ShowMessage(kTitleNode, name, m_titleMessage);
    ShowMessage(kBodyNode, description, m_bodyMessage);
    SetInfoVisible(true);
}

// The panel node switches at once, while the dimming layer only gets a new target and moves there
// through the Step calls in Update.
void CMapObj_map_allmap::SetInfoVisible(bool shown)
{
    ShowNode(m_model, kPanelNode, shown);
    m_dim.targetColor[3] = shown ? kDimmedAlpha : 0.0f;
    m_dim.running = true;
}

bool CMapObj_map_allmap::IsInfoVisible() const
{
    // The node's own visibility is the only record of the open panel, so whatever shows or hides
    // that node also changes how hovers and the highlight behave. Without a model the panel counts
    // as closed.
    return m_model != nullptr && pel::IsNodeVisible(m_model->GetNode(kPanelNode), true);
}

// Picks a description by story progress, people met, season or weather. A case whose conditions
// all fail breaks out to the regular numbering at the end.
int32_t CMapObj_map_allmap::GetPlaceDescription(int32_t event)
{
    const VillagerView* villagers = GetVillagerView();
    const CalendarLetterView* calendar = GetCalendarLetterView();
    const auto anySprite = [villagers] {
        for (int32_t v = kTownSpriteFirst; v <= kTownSpriteLast; ++v) {
            if (villagers->HasMetVillager(v)) return true;
        }
        return false;
    };
    switch (event) {
    case 0x4100000a:
        if (Var(170) == 2) return 23000080;
        break;
    case 0x4100000c:
        if (Var(193) == 2) return 23000082;
        break;
    case 0x4100000e:
        if (Var(95) == 2) return 23000084;
        break;
    case 0x41000013:
        // The order of these tests is the priority. With variables 182 and 500 both at 2 the
        // result is 23000088, whatever 217 holds; 23000086 is reached only when neither 182 nor
        // 217 is 2.
        if (Var(182) == 2) return Var(500) == 2 ? 23000088 : 23000087;
        if (Var(217) == 2) return Var(500) == 2 ? 23000090 : 23000089;
        if (Var(500) == 2 || Var(159) == 2) return 23000086;
        break;
    case 0x41000014:
        if (anySprite()) return 23000093;
        break;
    case 0x41000015:
        // This variable counts from 1 upward, unlike the others here, which must equal 2.
        if (Var(929) >= 1) return 23000095;
        break;
    case 0x41000016:
        if (Var(133) == 2) return 23000097;
        break;
    case 0x41000019:
        // Tested before 120, so 23000100 wins when both variables are 2.
        if (Var(108) == 2) return 23000100;
        if (Var(120) == 2) return 23000099;
        break;
    case 0x4100001a:
        if (Var(231) == 2) return 23000103;
        break;
    case 0x4100001f:
        if (Var(495) == 2) return 23000105;
        break;
    case 0x41000021:
        if (calendar->GetEffectiveCalendarDate().season == kSummer) return 23000107;
        break;
    case 0x41000026: {
        const int32_t weather = calendar->GetWeatherToday();
        if (weather == kStorm || weather == kBlizzard) return 23000109;
        break;
    }
    case 0x41000027:
        if (Var(951) == 2) return 23000111;
        break;
    case 0x41000028:
        if (villagers->HasMetVillager(kHermit)) return 23000113;
        break;
    default: break;
    }
    // The regular description, numbered from place 1 like the names.
    return kFirstDescription + (event - kMapEvent - 1);
}

void CMapObj_map_allmap::UpdateHighlight()
{
    // The reset comes before the early returns, so opening the panel or leaving the places brings
    // a half-grown marker back to normal size.
    for (int node : kMarkerNodes) ScaleNode(m_model, node, 1.0f);
    if (IsInfoVisible()) return;
    if (m_event < kFirstPlaceEvent || m_event > kLastPlaceEvent) return;
    const int node = PulseNodeOf(m_event - kMapEvent);
    m_pulse = (m_pulse + 1) % kPulseFrames;
    const float a = node == kSmallPulseNode ? kSmallPulse : kPulse;
    const float c = static_cast<float>(m_pulse);
    // Grows in a straight line up to frame 20, then shrinks at the same rate. With a = 0.1 the
    // scale is 1.05 at frame 10, 1.1 at frame 20 and 1.05 again at frame 30; node 14 peaks at
    // 1.04.
    const float scale = m_pulse <= 20 ? 1.0f + c * 0.05f * a : (1.0f + a) - (c - 20.0f) * 0.05f * a;
    if (node == kPlaceOnePulse) {
        for (int n : kPlaceOneNodes) ScaleNode(m_model, n, scale);
    } else if (node != kNoPulse) {
        ScaleNode(m_model, node, scale);
    }
}
