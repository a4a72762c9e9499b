#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pel {

class CContext;
class CShader;
class CTPeater;
class CTexture;

namespace geom {
class Camera;
}

namespace effectdraw {

// A constant block filled at byte offsets; its unwritten bytes are zero.
class Block {
public:
    explicit Block(std::size_t size) : bytes(size, 0) {}
    void Floats(std::size_t offset, std::initializer_list<float> values);
    void Ints(std::size_t offset, std::initializer_list<int32_t> values);
    void Matrix(std::size_t offset, const Eigen::Matrix4f& m);

    std::vector<uint8_t> bytes;
};

// Writes block `index` of the program, grown to the program's own size.
void WriteBlock(CContext& context, CShader& program, uint32_t index, Block& block);

// The camera of the instance's manager; a fixed default one without it.
const geom::Camera& CameraOf(const CTPeater& effect);
// Eye position of a camera: the inverse view's translation.
Eigen::Vector3f EyeOf(const geom::Camera& camera);

// A texture and one of the effect samplers at a pixel-stage slot; a missing
// texture or sampler binds nothing of itself.
void BindTexture(CContext& context, const CTexture* texture, int32_t sampler, uint32_t slot);
// The instance's texture at slot 0, and with `soft` the scene depth at 2.
void BindInstanceTextures(CContext& context, const CTPeater& effect);
// Whether the instance's mask can be drawn: a mask with a loaded texture.
bool HasDrawableMask(const CTPeater& effect);
void BindMask(CContext& context, const CTPeater& effect);

// Where a block holds the entries every effect block shares; kNone leaves
// one out.
struct EntryOffsets {
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t uvRect, colour, colour2, soft, uvRotation, alphaReference;
};
inline constexpr EntryOffsets kSpriteEntries{64, 80, 96, 128, 144, 176};
inline constexpr EntryOffsets kBeltEntries{64, 80, 96, 128, EntryOffsets::kNone, 176};
inline constexpr EntryOffsets kLitEntries{208, 224, 240, 256, 272, 304};
// `uvRect`, `colour` with its alpha times `factor`, `colour2`, the soft
// parameters when `soft` is set, the UV rotation and `alphaReference` / 255.
void FillEntries(Block& block, const CTPeater& effect, float factor, const EntryOffsets& at);

// cos, sin, -sin, cos of `degrees`; exactly 1, 0, 0, 1 at 0.
Eigen::Vector4f RotationEntry(float degrees);
Eigen::Vector4f SoftEntry(const CTPeater& effect);

// The instance's world matrix as a 4x4 transform.
Eigen::Matrix4f World4(const CTPeater& effect);

} // namespace effectdraw
} // namespace pel
