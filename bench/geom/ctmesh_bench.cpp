// Ray casts against a 100,000-triangle collision mesh through its
// bounding-volume trees, beside a brute-force loop of the same face test
// over every triangle.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <Eigen/Geometry>

#include "ctc/ctcwriter.h"
#include "geom/collision/ctcollider.h"

namespace {

using namespace pel;

// Both benchmarks cast the same 256 rays into one mesh, a single ray per iteration, so their times
// compare the tree walk with the plain loop directly. Terrain writes the mesh image in memory,
// loads it with SetMesh and then draws the rays. Scene builds it on first use, before either timed
// loop begins, and hands the same one to both. hit_rate divides hits by iterations, so the two
// runs can be compared even when their iteration counts differ.
struct Terrain {
    Terrain()
    {
        // Two parts of 125 x 200 quads: 2 x 50,000 triangles (face indices
        // are 16 bits per part).
        ctc::Writer w;
        for (int k = 0; k < 2; ++k) {
            ctc::Part part = ctc::MakeTerrain(125, 200, 1.0f, 0);
            for (auto& v : part.vertices) {
                v.x() += 125.0f * float(k);
            }
            w.AddPart(part);
        }
        file = w.Build();
        mesh.SetMesh(file.data(), file.size(), true);
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> x(0.0f, 250.0f), z(0.0f, 200.0f), tilt(-0.3f, 0.3f);
        for (int i = 0; i < 256; ++i) {
            CTVector dir(tilt(gen), -1.0f, tilt(gen), 0.0f);
            // Only xyz is scaled, and w stays 0. With tilts up to 0.3 the y part ends between -1
            // and about -0.92, so rays point steeply down.
            dir.head<3>().normalize();
            rays.emplace_back(CTVector(x(gen), 10.0f, z(gen), 1.0f), dir);
        }
    }
    // Declared before mesh and so destroyed after it: the pointer given to SetMesh stays valid for
    // the mesh's whole life.
    std::vector<uint8_t> file;
    CTCollider mesh;
    std::vector<CTRay> rays;
};

Terrain& Scene()
{
    static Terrain t;
    return t;
}

void BM_RayCastTree(benchmark::State& state)
{
    Terrain& t = Scene();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        CTCollider body;
        body.SetShape(&t.rays[i++ & 255]);
        CTVector out;
        hits += body.Test(t.mesh, out, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(out);
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RayCastTree);

// The same ray-face test as the mesh walk, over every face of every part.
bool BruteForce(const Terrain& t, const CTRay& ray, CTVector& out)
{
    const Eigen::Vector3f o = ray.origin.head<3>(), dir = ray.direction.head<3>();
    float best = 3.4e38f;
    bool found = false;
    for (const CTMeshPart& part : t.mesh.GetParts()) {
        for (const CTFace& f : part.faces) {
            const CTVector& pl = part.planes[f.plane];
            const float e = pl.head<3>().dot(dir);
            // Skips faces that are edge-on or turned away from the ray. The negated form also
            // skips a NaN.
            if (!(e < -0.0001f)) {
                continue;
            }
            // Solves normal.p = w along the ray: normal (0,1,0), w 0, origin y 10 and direction
            // (0,-1,0) give (0 - 10) / -1 = 10.
            const float tt = (pl.w() - pl.head<3>().dot(o)) / e;
            if (!(tt >= 0.0f) || !(tt < best)) {
                continue;
            }
            const Eigen::Vector3f p = o + tt * dir;
            const Eigen::Vector3f a = part.vertices[f.vertex[0]].head<3>() - p;
            const Eigen::Vector3f b = part.vertices[f.vertex[1]].head<3>() - p;
            const Eigen::Vector3f c = part.vertices[f.vertex[2]].head<3>() - p;
            const Eigen::Vector3f ba = b.cross(a);
            // The point is inside when all three cross products point the same way. Zero counts,
            // so a hit on an edge is kept.
            if (ba.dot(a.cross(c)) >= 0.0f && ba.dot(c.cross(b)) >= 0.0f) {
                best = tt;
                out << p, 1.0f;
                found = true;
            }
        }
    }
    return found;
}

void BM_RayCastBruteForce(benchmark::State& state)
{
    Terrain& t = Scene();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        CTVector out;
        hits += BruteForce(t, t.rays[i++ & 255], out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RayCastBruteForce);

} // namespace

BENCHMARK_MAIN();
