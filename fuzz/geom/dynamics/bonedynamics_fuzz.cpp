// The spring-set, hair-chain and bone-bounce readers on arbitrary bytes,
// then a few frames of each simulation over a small skeleton.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geom/dynamics/hairchain.h"
#include "geom/dynamics/springbones.h"
#include "render/model/transform.h"

namespace {

// "root" with bones "a" … "f" in a loose chain above it.
struct Skeleton {
    pel::geom::Transform node;
    pel::geom::Transform bones[7];
    Skeleton()
    {
        const char* names[7] = {"root", "a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 7; ++i) {
            bones[i].SetName(names[i]);
            pel::geom::AddChildNode(i < 2 ? &node : &bones[i - 1], &bones[i]);
            bones[i].m_world.col(3).head<3>() = Eigen::Vector3f(0.3f * float(i % 3), 0.5f * float(i), 0.1f * float(i));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy the size of the input, so reads past the end are caught.
    const std::vector<uint8_t> image(data, data + size);
    Skeleton s;
    std::vector<std::unique_ptr<pel::SpringBoneSet>> sets;
    pel::LoadSpringBoneSets(&s.node, sets, image.data(), image.size(), nullptr);
    std::vector<std::unique_ptr<pel::CHairChain>> chains;
    pel::LoadHairChains(&s.node, chains, image.data(), image.size(), nullptr);
    std::vector<std::unique_ptr<pel::CBoneBounce>> bounces;
    pel::LoadBoneBounces(&s.node, bounces, image.data(), image.size());
    // A spring set also on its own, for inputs that are one chunk.
    sets.push_back(std::make_unique<pel::SpringBoneSet>(&s.node, std::span<const uint8_t>(image), nullptr));
    for (int frame = 0; frame < 4; ++frame) {
        s.bones[0].m_world.col(3).head<3>() = Eigen::Vector3f(0.0f, 0.0f, 0.4f * float(frame));
        for (auto& set : sets) {
            set->Update(frame == 3 ? 0.5f : 0.01f, frame == 2);
        }
        pel::StepHairChains(chains, 1.0f / 60.0f);
        pel::StepBoneBounces(bounces, 1.0f / 60.0f);
    }
    for (auto& set : sets) {
        set->Reset();
    }
    pel::DeleteSpringBoneSets(sets);
    return 0;
}
