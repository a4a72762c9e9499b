// The collision mesh reader on arbitrary bytes, then one query of each kind
// through whatever it built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geom/collision/ctcollider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy the size of the input, so reads past the end are caught.
    const std::vector<uint8_t> image(data, data + size);
    pel::CTCollider mesh;
    mesh.SetMesh(image.data(), image.size(), true);

    pel::CTRay ray(pel::CTVector(5, 5, 5, 1), pel::CTVector(0, -1, 0, 0));
    pel::CTSegment seg(pel::CTVector(5, 2, 5, 1), pel::CTVector(3, -4, 1, 0));
    pel::CTSphere sphere(pel::CTVector(5, 0.2f, 5, 1), 0.5f);
    pel::CTCapsule capsule(pel::CTVector(5, 2, 5, 1), pel::CTVector(0, -3, 0, 0), 0.5f);
    pel::CTGeom* shapes[] = {&ray, &seg, &sphere, &capsule};
    for (pel::CTGeom* s : shapes) {
        pel::CTCollider body;
        body.SetShape(s);
        body.SelectTestFunc(int(size % 7));
        pel::CTVector out;
        body.Test(mesh, out, 0xFFFFFFFFu);
    }
    return 0;
}
