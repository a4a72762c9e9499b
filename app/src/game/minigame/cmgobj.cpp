// A minigame prop by item or model file, turned about the y axis by its yaw.
#include "game/minigame/cmgobj.h"

#include <cmath>

#include "game/chara/ccharabase.h"
#include "game/chara/services/records.h"
#include "game/minigame/minigamemodel.h"
#include "sys/base/log.h"

CMgObj::CMgObj(int32_t item) : CMgObj(item, Eigen::Vector3f::Zero()) {}

CMgObj::CMgObj(int32_t item, const Eigen::Vector3f& localPosition_) : localPosition(localPosition_)
{
    const std::string file = ItemModelFile(item);
    // An item outside the range gives an empty name; the prop then exists without a model, and its
    // position and yaw still work.
    if (file.empty()) {
        pel::log::Line("minigame", "CMgObj: item %d has no model", item);
        return;
    }
    Load(file);
}

CMgObj::CMgObj(const std::string& name) : CMgObj(name, Eigen::Vector3f::Zero()) {}

CMgObj::CMgObj(const std::string& name, const Eigen::Vector3f& localPosition_) : localPosition(localPosition_)
{
    Load(name + ".zem");
}

std::string CMgObj::ItemModelFile(int32_t item)
{
    if (item < 0 || item > kLastItem) return {};
    std::string name = GetCharaRecords()->GetItemModelName(item);
    if (name.empty()) name = kDefaultItemModel;
    return name + ".zem";
}

void CMgObj::Load(const std::string& file)
{
    // A file that is not found yields an empty span, so loading is skipped and the constructor
    // still completes.
    const std::span<const uint8_t> image = FindMinigameModel(file, "CMgObj");
    if (!image.empty()) LoadZem(image);
}

void CMgObj::AddYaw(float angle) { m_yaw = WrapAngle(m_yaw + angle); }

void CMgObj::Update(float dt)
{
    // A turn about y as a quaternion in x, y, z, w order takes the half angle: a yaw of pi/2 gives
    // about (0, 0.707, 0, 0.707). It is written before the transforms are built, and the skin
    // matrices come last because they depend on those transforms.
    const float half = m_yaw * 0.5f;
    m_root.m_rotation = Eigen::Vector4f(0.0f, std::sin(half), 0.0f, std::cos(half));
    UpdateMotion(dt);
    UpdateTransformsFromParent(true);
    UpdateSkinMatrices();
}
