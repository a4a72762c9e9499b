// The bone collision volume reader on arbitrary bytes, then an update, the
// two resolve tests and a scale of whatever it built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geom/dynamics/cbonecollider.h"
#include "render/model/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy the size of the input, so reads past the end are caught.
    const std::vector<uint8_t> image(data, data + size);
    pel::geom::Transform root, a, b;
    a.SetName("a");
    b.SetName("b");
    pel::geom::AddChildNode(&root, &a);
    pel::geom::AddChildNode(&root, &b);
    b.m_world.col(3).head<3>() = Eigen::Vector3f(0, 2, 0);
    auto collider = pel::CBoneCollider::CreateFromChunk(&root, image.data(), image.size());
    if (collider) {
        collider->Update();
        Eigen::Vector3f push;
        collider->ResolvePoint(Eigen::Vector3f(0.1f, 0.2f, 0.3f), 0.05f, push);
        collider->ResolveSegment(pel::geom::Segment(Eigen::Vector3f(-1, 0, 0), Eigen::Vector3f(2, 1, 0)), 0.05f,
                                 push);
        collider->Scale(2.0f);
    }
    return 0;
}
