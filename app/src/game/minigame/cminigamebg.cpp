// A minigame background piece that moves with its anchor's scroll.
#include "game/minigame/cminigamebg.h"

namespace {

constexpr float kBlend = 0.1f;

} // namespace

CMinigameBg::CMinigameBg(std::span<const uint8_t> image) : CMinigameBg(image, nullptr, nullptr, Eigen::Vector3f::Zero())
{
}

CMinigameBg::CMinigameBg(std::span<const uint8_t> image, const Eigen::Vector3f* anchor_,
                         const Eigen::Vector3f* offset_, const Eigen::Vector3f& localPosition_)
    : anchor(anchor_), offset(offset_), localPosition(localPosition_)
{
    if (!image.empty()) LoadZem(image);
    // Asked for with an empty image too, which skips only the load before it.
    PlayMotion(0, kBlend);
}

// The root is placed before the transforms are taken from it, and the skin matrices come last
// because they build on those transforms.
void CMinigameBg::Update(float dt)
{
    scrolledPosition = localPosition;
    if (anchor != nullptr && offset != nullptr) {
        // Leaves the offset out: anchor x 100, local 20 and offset -5 give 120 here and 115 on the
        // root.
        scrolledPosition = *anchor + localPosition;
        m_root.m_translation = scrolledPosition + *offset;
    } else {
        m_root.m_translation = localPosition;
    }
    UpdateMotion(dt);
    UpdateTransformsFromParent(true);
    UpdateSkinMatrices();
}
