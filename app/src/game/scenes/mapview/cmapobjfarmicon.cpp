// A map icon: its look, and its place flat on the town map or in the farm map's view.
#include "game/scenes/mapview/cmapobjfarmicon.h"

#include <algorithm>

#include "game/field/fieldmap.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/playerview.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int32_t kFace = 0;
constexpr int32_t kLastTownPerson = 38;
constexpr int32_t kFirstPicture = 39;
constexpr int32_t kLastKind = 78;
constexpr int32_t kDefaultKind = 75;
constexpr int kPictureMaterial = 1;
constexpr int kFrameMaterial = 0;
constexpr size_t kShownNode = 1;
constexpr size_t kBillboardNodes[] = {1, 2};
constexpr int32_t kFarmMap = 0;

// One row per picture kind, found at kind - kFirstPicture, so the rows must stay in the order of
// the kinds.
struct PictureRow {
    const char* texture;
    bool shown;
    float scale;
};

// Kinds 39 to 78.
constexpr PictureRow kPictures[] = {
    {"menu_map_icon_012", true, 40.0f},   {"menu_map_icon_013", true, 40.0f},   {"menu_map_icon_014", true, 40.0f},
    {"menu_map_icon_009", true, 40.0f},   {"menu_map_icon_010", true, 40.0f},   {"menu_map_icon_011", true, 40.0f},
    {"menu_map_icon_005", true, 40.0f},   {"menu_map_icon_006", true, 40.0f},   {"menu_map_icon_007", true, 40.0f},
    {"menu_map_icon_008", true, 40.0f},   {"menu_map_icon_015", false, 40.0f},  {"menu_map_icon_016", false, 40.0f},
    {"menu_map_icon_017", true, 40.0f},   {"menu_map_icon_020", true, 40.0f},   {"menu_map_icon_018", true, 40.0f},
    {"menu_map_icon_021", true, 40.0f},   {"menu_map_icon_019", true, 40.0f},   {"menu_map_icon_060", true, 40.0f},
    {"menu_map_icon_026", true, 40.0f},   {"menu_map_icon_022", true, 40.0f},   {"menu_map_icon_028", true, 40.0f},
    {"menu_map_icon_027", true, 40.0f},   {"menu_map_icon_023", true, 40.0f},   {"menu_map_icon_024", true, 40.0f},
    {"menu_map_icon_025", true, 40.0f},   {"menu_map_icon_029", true, 40.0f},   {"menu_map_icon_034", true, 40.0f},
    {"menu_map_icon_030", true, 40.0f},   {"menu_map_icon_035", true, 40.0f},   {"menu_map_icon_032", true, 40.0f},
    {"menu_map_icon_031", true, 40.0f},   {"menu_map_icon_033", true, 40.0f},   {"menu_map_icon_053", false, 30.0f},
    {"menu_map_icon_055", false, 30.0f},  {"menu_map_icon_054", false, 30.0f},  {"menu_map_icon_056", false, 30.0f},
    {"menu_map_icon_001_A", true, 40.0f}, {"menu_map_icon_057", false, 60.0f},  {"menu_map_icon_059", false, 60.0f},
    {"menu_map_icon_058", false, 60.0f},
};
// 78 - 39 + 1 = 40 rows; a row added or removed without moving kLastKind stops the build.
static_assert(std::size(kPictures) == kLastKind - kFirstPicture + 1);

} // namespace

MapIconLook MapIconLookOf(int32_t kind)
{
    if (kind == kFace) return {nullptr, true, 40.0f};
    if (kind > kFace && kind <= kLastTownPerson) return {CMapObj_map_farmicon::kTownPersonTexture, false, 40.0f};
    // The face and the town people have returned by now, so after this line the kind lies in 39 to
    // 78 and the subtraction stays inside the table. Kind -1, for example, becomes 75 and reads
    // row 36, "menu_map_icon_001_A".
    if (kind < kFace || kind > kLastKind) kind = kDefaultKind;
    const PictureRow& row = kPictures[kind - kFirstPicture];
    return {row.texture, row.shown, row.scale};
}

CMapObj_map_farmicon::CMapObj_map_farmicon(CRUIBaseScene* scene, const SMapIconDesc& desc)
    : CRUIBaseObj(scene), m_mode(desc.mode), m_list(desc.list), m_index(desc.index)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // The values are copied, so the placement need not outlive the constructor. Without one the
    // icon keeps kind -1 at (0, 0) and gets the default look. The fields must be set before the
    // calls below, which read them.
    if (desc.placement != nullptr) {
        m_x = desc.placement->x;
        m_y = desc.placement->y;
        m_kind = desc.placement->kind;
        m_extra = desc.placement->extra;
    }
    ApplyLook();
    if (m_mode != 0) {
        PlaceFlat();
    } else {
        PlaceInView();
    }
}

void CMapObj_map_farmicon::ApplyLook()
{
    const MapIconLook look = MapIconLookOf(m_kind);
    std::string picture = look.texture != nullptr ? look.texture : std::string();
    // The look table has no texture for the face; its key comes from the player view. With no view
    // the name stays empty and the material is left alone.
    if (m_kind == kFace) {
        const PlayerView* view = GetPlayerView();
        picture = view != nullptr ? view->GetPlayerFaceKey() : std::string();
    }
    // A name the texture cache lacks leaves the material as it was.
    if (!picture.empty()) SetMaterialTexture(picture, kPictureMaterial);
    // Town people get the same texture on the frame as on the picture, and their look also hides
    // the shown node.
    if (m_kind > kFace && m_kind <= kLastTownPerson) SetMaterialTexture(kTownPersonTexture, kFrameMaterial);
    if (m_model != nullptr) pel::SetNodeVisible(m_model->GetNode(kShownNode), look.nodeShown);
}

// Scales a cell to map units, shifts it by 0.33 and clamps it to the map's edges. Cell y grows
// downward while map y grows upward, hence the subtraction. Cell (100, 50) gives about (-0.699,
// 0.214); cell (0, 0) gives (-9.33, 5.13) and is pinned to (-9.0, 4.8).
Eigen::Vector2f CMapObj_map_farmicon::FlatPosition(int32_t x, int32_t y)
{
    float fx = static_cast<float>(x * 0.0863095 - 9.0);
    // Each step is computed in double and rounded to float before the next, so merging the
    // constants could change the last digits.
    fx = static_cast<float>(fx - 0.33);
    float fy = static_cast<float>(static_cast<double>(kMapHalfHeight) - y * 0.0983125);
    fy = static_cast<float>(fy + 0.33);
    return {std::clamp(fx, -kMapHalfWidth, kMapHalfWidth), std::clamp(fy, -kMapHalfHeight, kMapHalfHeight)};
}

void CMapObj_map_farmicon::PlaceFlat()
{
    if (m_model == nullptr) return;
    const Eigen::Vector2f at = FlatPosition(m_x, m_y);
    m_model->m_root.m_translation = Eigen::Vector3f(at.x(), at.y(), 0.0f);
    pel::CUICamera* camera = m_scene != nullptr ? &m_scene->GetCamera() : nullptr;
    m_model->UpdateTransforms(camera, true);
    // Reads the root's world matrix, so it must follow UpdateTransforms. Without a scene the
    // screen position stays zero.
    if (camera != nullptr) camera->MatrixOriginToScreen(m_screen, m_model->m_root.m_world);
}

void CMapObj_map_farmicon::PlaceInView()
{
    // Only the farm view draws it, not the scene's own drawing.
    SetVisible(false);
    // Set before the model check, so Is3D answers correctly even when the model failed to load.
    m_is3D = 1;
    if (m_model == nullptr) return;
    for (size_t node : kBillboardNodes) {
        if (pel::CBone* bone = m_model->GetNode(node)) bone->m_flags |= pel::CBone::kFlagBillboard;
    }
    const WorldPos at = MapToWorldPos(kFarmMap, m_x, m_y);
    // The icon floats kHeight above the world point of its map pixel. Only width and height are
    // scaled below; depth stays 1.
    m_model->m_root.m_translation = Eigen::Vector3f(at.x, at.y + kHeight, at.z);
    const float s = MapIconLookOf(m_kind).scale;
    m_model->m_root.m_scale = Eigen::Vector3f(s, s, 1.0f);
    m_model->UpdateTransforms(nullptr, true);
}

void CMapObj_map_farmicon::Update(float /*seconds*/)
{
    // Farm icons are recomputed with the current camera on each update because their billboard
    // nodes depend on it; flat icons keep the transforms from PlaceFlat.
    if (m_is3D != 0 && m_model != nullptr) m_model->UpdateTransforms(pel::currentUICamera, true);
}

void CMapObj_map_farmicon::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    // Neither the mode nor the visibility is tested here, so the caller decides whether the icon
    // is drawn.
    if (m_model != nullptr) m_model->DrawWithMatrices(context, camera.m_viewProjection, Eigen::Matrix4f::Identity());
}
