/*
 * Runs a body's collision queries end to end: a writer builds a mesh file in memory, SetMesh reads
 * it into parts, and a Query body carrying a ray, segment, sphere or capsule is tested against it.
 * A hit leaves its details in the querying body's hit result, not in the mesh, and Query resets
 * that result before a cast. Face filters, group masks, ignored bodies and owner matrices are then
 * varied on such queries. Later tests load damaged files, compare the tree walk with a plain loop,
 * and check the skipping of parts by their reach against the box test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>

#include "ctc/ctcwriter.h"
#include "geom/collision/ctblocks.h"
#include "geom/collision/ctcollider.h"
#include "geom/mathkit.h"
#include "geom/vectorfixture.h"

namespace {

using namespace pel;
using geomtest::D;
using geomtest::P;
// Collision points come out of longer float chains.
bool NearPoint(const CTVector& a, const CTVector& b) { return geomtest::Near(a, b, 1e-4f); }
using Eigen::Vector3f;

constexpr uint32_t kAll = 0xFFFFFFFFu;

// A 10 x 10 room: floor (slot 0) at y = 0, ceiling (slot 2) at y = 3 facing
// down, walls (slot 1) facing inwards.
ctc::Part Room()
{
    ctc::Part room;
    ctc::AddQuad(room, {0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, 0);
    ctc::AddQuad(room, {0, 3, 0}, {10, 3, 0}, {10, 3, 10}, {0, 3, 10}, 2);
    ctc::AddQuad(room, {0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}, 1);
    ctc::AddQuad(room, {0, 0, 10}, {0, 3, 10}, {10, 3, 10}, {10, 0, 10}, 1);
    ctc::AddQuad(room, {0, 0, 0}, {0, 3, 0}, {0, 3, 10}, {0, 0, 10}, 1);
    ctc::AddQuad(room, {10, 0, 0}, {10, 0, 10}, {10, 3, 10}, {10, 3, 0}, 1);
    // Twelve triangles at two to a leaf need several levels of nodes, so queries really descend a
    // tree.
    room.leafSize = 2;
    return room;
}

// The corner order makes the quad face +y: a ray coming down hits it and one coming up passes
// through.
ctc::Part Floor(float y, uint8_t slot = 0)
{
    ctc::Part floor;
    ctc::AddQuad(floor, {0, y, 0}, {0, y, 10}, {10, y, 10}, {10, y, 0}, slot);
    return floor;
}

std::vector<uint8_t> RoomFile(uint8_t extraHead = 0)
{
    ctc::Writer w;
    w.extraHead = extraHead;
    // Names are added in slot order, so the face slots 0, 1 and 2 of Room resolve to groups 0, 11
    // and 3.
    w.AddAttr("COL_FLOOR_GROUND");
    w.AddAttr("COL_WALL_NORMAL");
    w.AddAttr("COL_FLOOR_ROCK");
    w.AddPart(Room());
    return w.Build();
}

// A query body holding its own shape.
struct Query {
    // The body takes over the raw pointer, so callers pass a fresh object and do not delete it.
    explicit Query(CTGeom* shape) { body.AdoptShape(shape); }
    std::optional<CTVector> Cast(CTCollider& mesh, uint32_t mask = kAll)
    {
        body.GetHitResult().Reset();
        // Set after Reset and on each cast, so the filter in this struct decides, whatever the
        // body held before. The reset in front keeps an earlier hit out of the new result.
        body.GetHitResult().filter = filter;
        CTVector out;
        if (!body.Test(mesh, out, mask)) {
            return std::nullopt;
        }
        return out;
    }
    CTFaceFilter filter = nullptr;
    CTCollider body;
};

Query RayQuery(const CTVector& o, const CTVector& d) { return Query(new CTRay(o, d)); }

TEST(CTCollider, ResetValueBits)
{
    uint32_t bits;
    const float far = CTHitFar();
    std::memcpy(&bits, &far, 4);
    EXPECT_EQ(bits, 0x7F7FFFFDu);
    CTHitResult r;
    r.found = true;
    r.group = 5;
    r.Reset();
    std::memcpy(&bits, &r.bestDistance, 4);
    EXPECT_EQ(bits, 0x7F7FFFFDu);
    std::memcpy(&bits, &r.bestParameter, 4);
    EXPECT_EQ(bits, 0x7F7FFFFDu);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.group, 0u);
    EXPECT_EQ(r.part, nullptr);
    EXPECT_EQ(CTMeshFileName("farm"), "col_farm.ctc");
}

TEST(CTCollider, RoomFixtureQueries)
{
    for (uint8_t extra : {0, 1, 3}) { // odd extra heads shift every chunk
        SCOPED_TRACE(int(extra));
        const auto file = RoomFile(extra);
        CTCollider mesh;
        ASSERT_TRUE(mesh.SetMesh(file.data(), file.size(), true));
        ASSERT_EQ(mesh.GetParts().size(), 1u);
        EXPECT_EQ(mesh.GetSurfaceTable()[0], 0);
        EXPECT_EQ(mesh.GetSurfaceTable()[1], 11);
        EXPECT_EQ(mesh.GetSurfaceTable()[2], 3);
        EXPECT_EQ(mesh.GetSurfaceTable()[3], -1);

        Query down = RayQuery(P(5, 2, 5), D(0, -1, 0));
        auto hit = down.Cast(mesh);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(NearPoint(*hit, P(5, 0, 5)));
        const CTHitResult& r = down.body.GetHitResult();
        EXPECT_FLOAT_EQ(r.bestParameter, 2.0f);
        EXPECT_EQ(r.group, 0u);
        EXPECT_EQ(r.normal, CTVector(0, 1, 0, 0)); // the plane entry whole: d = 0
        EXPECT_EQ(r.region, 0);

        Query side = RayQuery(P(5, 1, 5), D(1, 0, 0));
        hit = side.Cast(mesh);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(NearPoint(*hit, P(10, 1, 5)));
        EXPECT_EQ(side.body.GetHitResult().group, 11u);
    }
}

TEST(CTCollider, EdgeCasesOfTheFaceTests)
{
    ctc::Writer w;
    w.AddPart(Floor(0));
    const auto file = w.Build();
    CTCollider mesh;
    ASSERT_TRUE(mesh.SetMesh(file.data(), file.size(), false));
    // Faces have one side: a sphere whose centre is 0.1 below the floor misses although its radius
    // is 0.5, while a centre exactly in the plane still counts as in front. The capsule that falls
    // short ends with its centre at y = 1 and its lowest point at 0.5.
    struct Row {
        const char* name;
        CTGeom* shape;
        bool hit;
        CTVector point;
    } rows[] = {
        {"ray onto the front", new CTRay(P(5, 1, 5), D(0, -1, 0)), true, P(5, 0, 5)},
        {"ray onto the back", new CTRay(P(5, -1, 5), D(0, 1, 0)), false, {}},
        {"ray in the plane", new CTRay(P(5, 0, 5), D(1, 0, 0)), false, {}},
        {"ray grazing the plane", new CTRay(P(5, 1, 5), D(1, -0.00005f, 0)), false, {}},
        {"ray beside the floor", new CTRay(P(15, 1, 5), D(0, -1, 0)), false, {}},
        {"segment reaching", new CTSegment(P(5, 1, 5), D(0, -2, 0)), true, P(5, 0, 5)},
        {"segment short", new CTSegment(P(5, 1, 5), D(0, -0.5f, 0)), false, {}},
        {"segment in the plane", new CTSegment(P(5, 0, 5), D(1, 0, 0)), false, {}},
        {"sphere centre on the plane", new CTSphere(P(5, 0, 5), 0.5f), true, P(5, 0, 5)},
        {"sphere above", new CTSphere(P(5, 0.4f, 5), 0.5f), true, P(5, 0, 5)},
        {"sphere centre behind", new CTSphere(P(5, -0.1f, 5), 0.5f), false, {}},
        {"sphere over an edge", new CTSphere(P(10.3f, 0.3f, 5), 0.5f), true, P(10, 0, 5)},
        {"capsule falling", new CTCapsule(P(5, 2, 5), D(0, -3, 0), 0.5f), true, P(5, 0, 5)},
        {"capsule rising from below", new CTCapsule(P(5, -2, 5), D(0, 3, 0), 0.5f), false, {}},
        {"capsule falling short", new CTCapsule(P(5, 2, 5), D(0, -1, 0), 0.5f), false, {}},
    };
    for (const Row& r : rows) {
        // Each row's shape is handed over here, so a row can be queried once.
        Query q(r.shape);
        const auto hit = q.Cast(mesh);
        EXPECT_EQ(hit.has_value(), r.hit) << r.name;
        if (hit && r.hit) {
            EXPECT_TRUE(NearPoint(*hit, r.point)) << r.name << ": " << hit->transpose();
        }
    }

    // The capsule records its travel distance and the sphere centre there.
    Query fall(new CTCapsule(P(5, 2, 5), D(0, -3, 0), 0.5f));
    ASSERT_TRUE(fall.Cast(mesh));
    const CTHitResult& r = fall.body.GetHitResult();
    // The centre stops one radius above the floor, at y = 0.5, which is 1.5 below its start; the
    // value is a length and not the fraction 0.5 of the delta.
    EXPECT_NEAR(r.bestDistance, 1.5f, 1e-5f);
    EXPECT_TRUE(NearPoint(r.contactCentre, P(5, 0.5f, 5)));
    // A sphere over the edge takes its normal from the centre.
    Query edge(new CTSphere(P(10.3f, 0.4f, 5), 0.6f));
    ASSERT_TRUE(edge.Cast(mesh));
    // Region 0 was the inside of a face; here the nearest point is (10, 0, 5) on its edge. The
    // centre is (0.3, 0.4) away from it, 0.5 long and so within 0.6, and dividing by 0.5 gives the
    // normal (0.6, 0.8, 0).
    EXPECT_EQ(edge.body.GetHitResult().region, 1);
    EXPECT_TRUE(NearPoint(edge.body.GetHitResult().normal, D(0.6f, 0.8f, 0)));
}

TEST(CTCollider, FaceFiltersGroupsAndIgnoredBody)
{
    const auto file = RoomFile();
    CTCollider mesh;
    ASSERT_TRUE(mesh.SetMesh(file.data(), file.size(), true));
    // Floor (ny 1), wall (ny 0), ceiling (ny -1) for each filter kind.
    struct Row {
        // For these three faces kind 0 accepts all, and the rest form opposite pairs: 1 with 2, 3
        // with 6 and 4 with 5. Where one kind accepts a face its partner refuses it.
        int kind;
        bool floor, wall, ceiling;
    } rows[] = {
        {0, true, true, true},   {1, false, true, true}, {2, true, false, false}, {3, false, false, true},
        {4, false, true, false}, {5, true, false, true}, {6, true, true, false},
    };
    for (const Row& r : rows) {
        Query floor = RayQuery(P(5, 2, 5), D(0, -1, 0));
        Query wall = RayQuery(P(5, 1, 5), D(1, 0, 0));
        Query ceiling = RayQuery(P(5, 1, 5), D(0, 1, 0));
        for (Query* q : {&floor, &wall, &ceiling}) {
            q->body.SelectTestFunc(r.kind);
            // Cast writes this field over the body's own filter, so the choice made by
            // SelectTestFunc has to be copied out or the first cast would drop it.
            q->filter = q->body.GetHitResult().filter;
        }
        EXPECT_EQ(floor.Cast(mesh).has_value(), r.floor) << r.kind;
        EXPECT_EQ(wall.Cast(mesh).has_value(), r.wall) << r.kind;
        EXPECT_EQ(ceiling.Cast(mesh).has_value(), r.ceiling) << r.kind;
    }

    // A filtered-out face in front does not hide an accepted one behind it.
    Query through = RayQuery(P(5, 1, 5), D(0, 1, 0));
    through.body.SelectTestFunc(2);
    through.filter = through.body.GetHitResult().filter;
    EXPECT_FALSE(through.Cast(mesh)); // only the ceiling is above

    // Group masks: the floor is group 0, the walls group 11, the ceiling
    // group 3; mask 0 hits only faces whose slot maps to no group.
    Query down = RayQuery(P(5, 2, 5), D(0, -1, 0));
    EXPECT_FALSE(down.Cast(mesh, 0));
    // Bit n of the mask lets group n through: ~1u clears just the floor's bit 0 and 1u sets just
    // that one.
    EXPECT_FALSE(down.Cast(mesh, ~1u));
    EXPECT_TRUE(down.Cast(mesh, 1u));
    ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    w.AddPart(Floor(0, 5)); // slot 5 names no group
    const auto loose = w.Build();
    CTCollider looseMesh;
    ASSERT_TRUE(looseMesh.SetMesh(loose.data(), loose.size(), true));
    EXPECT_TRUE(down.Cast(looseMesh, 0));

    // The ignored body is never hit.
    down.body.SetIgnored(&mesh);
    EXPECT_FALSE(down.Cast(mesh));
    EXPECT_TRUE(down.Cast(looseMesh));
}

TEST(CTCollider, SurfaceTableFromAttrChunks)
{
    ctc::Writer w;
    w.AddAttr("NOT_A_GROUP");
    w.AddAttr("COL_FLOOR_SAND");
    // Fills slots 2 to 31. The name after these must not spill into slot 31 or make the load fail.
    for (int i = 2; i < 32; ++i) {
        w.AddAttr("COL_WATER");
    }
    w.AddAttr("COL_FLOOR_SNOW"); // the 33rd
    std::vector<uint8_t> unterminated = {'C', 'O', 'L', '_', 'W', 'A', 'T', 'E', 'R'};
    w.AddRaw("ATTR", unterminated);
    const auto file = w.Build();
    CTCollider body;
    ASSERT_TRUE(body.SetMesh(file.data(), file.size(), false));
    EXPECT_EQ(body.GetSurfaceTable()[0], -1); // unknown, still takes its place
    EXPECT_EQ(body.GetSurfaceTable()[1], 1);
    EXPECT_EQ(body.GetSurfaceTable()[31], 10);
    EXPECT_TRUE(body.GetParts().empty()); // no "MESH": no parts, no hits
    Query down = RayQuery(P(5, 2, 5), D(0, -1, 0));
    EXPECT_FALSE(down.Cast(body));
}

TEST(CTCollider, TwoPartsNearestWinsInFileOrder)
{
    for (bool platformFirst : {false, true}) {
        ctc::Writer w;
        if (platformFirst) {
            w.AddPart(Floor(1));
        }
        w.AddPart(Floor(0));
        if (!platformFirst) {
            w.AddPart(Floor(1));
        }
        w.AddPart(Floor(1)); // a tie with the first platform: the earlier part keeps it
        const auto file = w.Build();
        CTCollider mesh;
        ASSERT_TRUE(mesh.SetMesh(file.data(), file.size(), true));
        ASSERT_EQ(mesh.GetParts().size(), 3u);
        Query down = RayQuery(P(5, 5, 5), D(0, -1, 0));
        const auto hit = down.Cast(mesh);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(NearPoint(*hit, P(5, 1, 5)));
        // The floors lie at heights 1, 0, 1 or 0, 1, 1. From y = 5 both upper ones are 4 away, and
        // a later part must be strictly nearer to replace an earlier one, which leaves index 0 or
        // 1.
        EXPECT_EQ(down.body.GetHitResult().partIndex, platformFirst ? 0u : 1u);
    }
}

TEST(CTCollider, PartMatricesAndOwner)
{
    auto build = [](ctc::Part part) {
        ctc::Writer w;
        w.AddPart(part);
        return w.Build();
    };
    // Angles within 1e-5: a pure scale-and-translate matrix, placed.
    ctc::Part raised = Floor(0);
    raised.hasGeom = true;
    raised.translation[1] = 2.0f;
    // Small enough to count as no rotation. The matrix is compared exactly below, so not even a
    // rounding trace of this angle may reach it.
    raised.angles[0] = 1e-6f;
    raised.scale[0] = 2.0f;
    const auto raisedFile = build(raised);
    CTCollider mesh;
    ASSERT_TRUE(mesh.SetMesh(raisedFile.data(), raisedFile.size(), true));
    CTMatrix expected = CTMatrix::Identity();
    expected(0, 0) = 2.0f;
    expected(1, 3) = 2.0f;
    EXPECT_EQ(mesh.GetParts()[0].partMatrix, expected);
    Query down = RayQuery(P(15, 5, 5), D(0, -1, 0)); // x 15 lies on the doubled floor
    auto hit = down.Cast(mesh);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(NearPoint(*hit, P(15, 2, 5)));
    EXPECT_TRUE(NearPoint(down.body.GetHitResult().normal, D(0, 1, 0)));

    // A pure rotation without an owner: used as it lies in the file.
    ctc::Part turned = Floor(0);
    turned.hasGeom = true;
    turned.angles[2] = float(M_PI / 2);
    const auto turnedFile = build(turned);
    CTCollider turnedMesh;
    ASSERT_TRUE(turnedMesh.SetMesh(turnedFile.data(), turnedFile.size(), true));
    hit = RayQuery(P(5, 5, 5), D(0, -1, 0)).Cast(turnedMesh);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(NearPoint(*hit, P(5, 0, 5)));
    EXPECT_FALSE(turnedMesh.GetParts()[0].placed);

    // With an owner matrix the part is placed by owner x part.
    CTMatrix owner = CTMatrix::Identity();
    owner(1, 3) = 10.0f;
    // The body keeps the pointer and works out a placement from it, so owner must stay alive while
    // it is set. Setting a pointer takes effect at the next cast; writing through it does not
    // until MarkDirty.
    turnedMesh.SetOwnerMatrix(&owner);
    // The quarter turn takes (x, 0, z) to (0, x, z) and the owner adds 10 to y, so the floor
    // stands at x = 0 over y 10 to 20, facing -x. The ray meets it on its z = 0 edge, and an edge
    // counts as part of the face.
    Query side = RayQuery(P(-5, 15, 0), D(1, 0, 0)); // the floor turned upright about z
    hit = side.Cast(turnedMesh);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(NearPoint(*hit, P(0, 15, 0)));
    // The owner moves: nothing changes until the body is marked dirty.
    owner(1, 3) = 20.0f;
    EXPECT_TRUE(side.Cast(turnedMesh));
    turnedMesh.MarkDirty();
    EXPECT_FALSE(side.Cast(turnedMesh));
    // An owner without an inverse hits nothing.
    CTMatrix flat = CTMatrix::Zero();
    turnedMesh.SetOwnerMatrix(&flat);
    EXPECT_FALSE(side.Cast(turnedMesh));
}

TEST(CTCollider, ShapeBodiesAndBoxRecords)
{
    CTSphere ball(P(0, 0, 0), 1.0f);
    // This constructor borrows the shape: ball lives on the stack, so the body may not delete it.
    // With AdoptShape ownership passes to the body.
    CTCollider sphereBody(&ball);
    CTMatrix owner = CTMatrix::Identity();
    owner(0, 3) = 5.0f;
    sphereBody.SetOwnerMatrix(&owner);
    EXPECT_TRUE(NearPoint(static_cast<CTSphere*>(sphereBody.GetWorldShape())->centre, P(5, 0, 0)));

    CTOBB box(P(-1, -1, -1), P(1, 1, 1), CTMatrix::Identity());
    CTCollider boxBody(&box);
    CTMatrix boxOwner = CTMatrix::Identity();
    boxOwner(0, 3) = 6.5f;
    boxBody.SetOwnerMatrix(&boxOwner);
    CTVector out;
    ASSERT_TRUE(sphereBody.Test(boxBody, out, kAll));
    // The box covers x 5.5 to 7.5 and the sphere reaches to 6, so they overlap. The point is the
    // box's closest one to the centre, the normal leads from box to sphere, and a resting sphere
    // records distance 0.
    EXPECT_TRUE(NearPoint(out, P(5.5f, 0, 0)));
    const CTHitResult& r = sphereBody.GetHitResult();
    EXPECT_TRUE(NearPoint(r.normal, D(-1, 0, 0)));
    EXPECT_EQ(r.bestDistance, 0.0f);
    EXPECT_EQ(r.point, out);

    CTCapsule stick(P(6.5f, 3, 0), D(0, -4, 0), 0.5f);
    CTCollider stickBody(&stick);
    ASSERT_TRUE(stickBody.Test(boxBody, out, kAll));
    EXPECT_TRUE(NearPoint(out, P(6.5f, 1, 0)));
    // The axis meets the box top, y = 1, after 2 of its 4 units, giving fraction 0.5 and length 2.
    // The radius does not shorten these figures, unlike in the fall onto the mesh floor.
    EXPECT_NEAR(stickBody.GetHitResult().bestParameter, 0.5f, 1e-5f);
    EXPECT_NEAR(stickBody.GetHitResult().bestDistance, 2.0f, 1e-5f);

    // Sphere against sphere bodies, and the empty body.
    CTSphere other(P(6.5f, 0, 0), 1.0f);
    CTCollider otherBody(&other);
    EXPECT_TRUE(sphereBody.Test(otherBody, out, kAll));
    CTCollider empty;
    EXPECT_FALSE(empty.Test(otherBody, out, kAll));
    EXPECT_FALSE(sphereBody.Test(empty, out, kAll));
    EXPECT_STREQ(empty.GetName(), "NoName");
    // A plane is no body's shape: the handed-over object is released.
    empty.AdoptShape(new CTPlane());
    EXPECT_EQ(empty.GetType(), uint32_t(kCTNone));
    EXPECT_EQ(empty.GetWorldShape(), nullptr);
}

// Offset of the payload of the n-th chunk with `tag`, by the reader's rule.
size_t PayloadOf(const std::vector<uint8_t>& f, const char* tag, int n = 0)
{
    uint16_t count;
    std::memcpy(&count, f.data() + 6, 2);
    size_t pos = 8;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, f.data() + pos + 4, 4);
        // The word's top byte counts extra head bytes between the 8-byte chunk head and the
        // payload.
        const size_t start = pos + 8 + (word >> 24);
        if (std::memcmp(f.data() + pos, tag, 4) == 0 && n-- == 0) {
            return start;
        }
        // The low 24 bits are the payload size, padded to a multiple of four: 10 bytes take 12.
        // Extra head bytes are not padded, so an odd number of them shifts the chunks behind off
        // that grid.
        pos = start + (((word & 0xFFFFFFu) + 3) & ~3u);
    }
    return 0;
}

// Copies bytes because the target may not be aligned for T. T is named at the calls since it sets
// how many bytes are written: a bare 999 would be an int and overwrite the next field too.
template <typename T>
void Poke(std::vector<uint8_t>& f, size_t at, T v)
{
    std::memcpy(f.data() + at, &v, sizeof v);
}

TEST(CTCollider, MalformedFilesGiveAnEmptyBody)
{
    const auto good = RoomFile(1);
    struct Row {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Row> rows;
    rows.push_back({"empty", {}});
    rows.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 6)});
    rows.push_back({"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))});
    auto patched = [&](auto change) {
        std::vector<uint8_t> f = good;
        change(f);
        return f;
    };
    rows.push_back({"negative build flag", patched([](auto& f) { Poke<int16_t>(f, 4, -1); })});
    rows.push_back({"more chunks than bytes", patched([](auto& f) { Poke<uint16_t>(f, 6, 500); })});
    rows.push_back({"vertex count too big", patched([](auto& f) { Poke<uint32_t>(f, PayloadOf(f, "MESH"), 1000); })});
    rows.push_back({"face vertex out of range", patched([](auto& f) { Poke<uint16_t>(f, PayloadOf(f, "FACE") + 2, 999); })});
    rows.push_back({"face plane out of range", patched([](auto& f) { Poke<uint16_t>(f, PayloadOf(f, "FACE") + 6, 999); })});
    rows.push_back({"tree root outside", patched([](auto& f) { Poke<uint32_t>(f, PayloadOf(f, "AABB") + 4, 1u << 30); })});
    rows.push_back({"node count beyond the chunk", patched([](auto& f) { Poke<uint32_t>(f, PayloadOf(f, "AABB"), 1u << 20); })});
    rows.push_back({"child outside the tree", patched([](auto& f) {
                        // The tree chunk opens with 12 bytes, the node count, the root's offset
                        // and the offset of the leaf faces, and the root follows. Byte 40 of a
                        // node holds its left child's offset, measured from the root.
                        const size_t root = PayloadOf(f, "AABB") + 12;
                        Poke<uint32_t>(f, root + 40, 1u << 28);
                    })});
    rows.push_back({"child loops to the root", patched([](auto& f) {
                        const size_t root = PayloadOf(f, "AABB") + 12;
                        uint32_t left;
                        std::memcpy(&left, f.data() + root + 40, 4);
                        // Zero at byte 32 marks an inner node. With itself as both children, a
                        // walk would go down without end, so the load has to refuse the tree.
                        Poke<uint32_t>(f, root + left + 32, 0);    // the child becomes inner
                        Poke<uint32_t>(f, root + left + 40, 48);   // pointing at itself ...
                        Poke<uint32_t>(f, root + left + 44, 48);   // ... twice
                    })});
    {
        // Two faces, one a leaf: the root's children are leaves.
        ctc::Part floor = Floor(0);
        floor.leafSize = 1;
        ctc::Writer w;
        w.AddPart(floor);
        std::vector<uint8_t> f = w.Build();
        const size_t root = PayloadOf(f, "AABB") + 12;
        uint32_t left;
        std::memcpy(&left, f.data() + root + 40, 4);
        // Zero would mean the root itself, and the write below would then damage the root instead
        // of a leaf.
        ASSERT_NE(left, 0u);
        Poke<uint32_t>(f, root + left + 36, 1u << 30);
        rows.push_back({"leaf faces outside", f});
    }
    rows.push_back({"leaf face out of range", patched([](auto& f) {
                        const size_t head = PayloadOf(f, "AABB");
                        uint32_t leaves;
                        std::memcpy(&leaves, f.data() + head + 8, 4);
                        Poke<uint16_t>(f, head + leaves, 999);
                    })});
    for (const Row& r : rows) {
        CTCollider mesh;
        EXPECT_FALSE(mesh.SetMesh(r.file.data(), r.file.size(), true)) << r.name;
        EXPECT_TRUE(mesh.GetParts().empty()) << r.name;
        EXPECT_EQ(mesh.GetSurfaceTable()[0], -1) << r.name;
        EXPECT_FALSE(RayQuery(P(5, 2, 5), D(0, -1, 0)).Cast(mesh)) << r.name;
    }

    // Chunks that do not fit their kind are skipped: a short "GEOM", part
    // chunks before any "MESH", more than 16 "LTCL".
    ctc::Writer w;
    w.AddRaw("VERT", std::vector<uint8_t>(16, 0));
    w.AddRaw("FACE", std::vector<uint8_t>(10, 0xFF));
    for (int i = 0; i < 17; ++i) {
        w.AddLight({uint8_t(i)});
    }
    w.AddPart(Floor(0));
    w.AddRaw("GEOM", std::vector<uint8_t>(20, 0xFF));
    w.AddRaw("ZZZZ", {1, 2, 3});
    const auto odd = w.Build();
    CTCollider mesh;
    ASSERT_TRUE(mesh.SetMesh(odd.data(), odd.size(), false));
    EXPECT_EQ(mesh.GetLightEntries().size(), 16u);
    EXPECT_EQ(mesh.GetLightEntries()[3].data[0], 3);
    EXPECT_FALSE(mesh.GetParts()[0].hasPartMatrix);
    EXPECT_TRUE(RayQuery(P(5, 2, 5), D(0, -1, 0)).Cast(mesh));
}

} // namespace

namespace {

// Every ray the tree walk answers agrees with a plain loop over the faces.
TEST(CTCollider, TreeWalkMatchesEveryFace)
{
    ctc::Part terrain = ctc::MakeTerrain(30, 20, 0.5f, 0);
    terrain.leafSize = 3;
    ctc::Writer w;
    w.AddPart(terrain);
    const auto file = w.Build();
    CTCollider mesh;
    ASSERT_TRUE(mesh.SetMesh(file.data(), file.size(), true));
    const CTMeshPart& part = mesh.GetParts()[0];
    std::mt19937 gen(2);
    std::uniform_real_distribution<float> x(-1.0f, 16.0f), z(-1.0f, 11.0f), tilt(-0.5f, 0.5f);
    for (int i = 0; i < 300; ++i) {
        CTVector dir(tilt(gen), -1.0f, tilt(gen), 0.0f);
        dir.head<3>().normalize();
        const CTVector origin(x(gen), 3.0f, z(gen), 1.0f);
        float best = 3.4e38f;
        std::optional<Vector3f> expected;
        for (const CTFace& f : part.faces) {
            const CTVector& pl = part.planes[f.plane];
            const float e = pl.head<3>().dot(dir.head<3>());
            // Planes satisfy n . p = w. From y = 3 straight down onto a floor at 0 this is (0 - 3)
            // / -1 = 3.
            const float t = (pl.w() - pl.head<3>().dot(origin.head<3>())) / e;
            // Written as negated comparisons so that a NaN from 0 / 0 is rejected too. The first
            // one drops faces seen edge-on or from behind, and the strict t < best keeps the
            // earlier face on a tie.
            if (!(e < -0.0001f) || !(t >= 0.0f) || !(t < best)) {
                continue;
            }
            const Vector3f p = origin.head<3>() + t * dir.head<3>();
            const Vector3f a = part.vertices[f.vertex[0]].head<3>() - p;
            const Vector3f b = part.vertices[f.vertex[1]].head<3>() - p;
            const Vector3f c = part.vertices[f.vertex[2]].head<3>() - p;
            // p is inside when the three cross products of neighbouring corner vectors point the
            // same way. Zero is let through, so a ray on an edge shared by two triangles does not
            // fall between them.
            if (b.cross(a).dot(a.cross(c)) >= 0.0f && b.cross(a).dot(c.cross(b)) >= 0.0f) {
                best = t;
                expected = p;
            }
        }
        Query q(new CTRay(origin, dir));
        const auto hit = q.Cast(mesh);
        ASSERT_EQ(hit.has_value(), expected.has_value()) << i;
        if (hit) {
            EXPECT_TRUE((hit->head<3>() - *expected).norm() < 1e-4f) << i;
        }
    }
}

} // namespace

namespace {

// A capsule or segment passes over a part only where the root box test in
// the part's space, on the shape placed there as a sweep places it, refuses
// it too: turned, scaled, sheared and unplaced parts, queries on both sides
// of touching the box and far from it.
TEST(CTCollider, PartReachExcludesOnlyWhatTheRootBoxRefuses)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), share(0.0f, 1.0f);
    int excluded = 0, refused = 0, met = 0;
    for (int i = 0; i < 400; ++i) {
        CTMeshPart part;
        CTMeshNode root;
        Vector3f lo(unit(gen), unit(gen), unit(gen));
        Vector3f size(share(gen), share(gen), share(gen));
        lo *= 200.0f;
        size *= 100.0f;
        if (i % 5 == 0) {
            size.y() = 0.0f; // a flat floor
        }
        root.min = CTVector(lo.x(), lo.y(), lo.z(), 1.0f);
        root.max = CTVector(lo.x() + size.x(), lo.y() + size.y(), lo.z() + size.z(), 1.0f);
        part.nodes.push_back(root);
        // The remainder chooses the part: 0 unplaced, 1 turned, 2 turned and scaled, 3 turned and
        // sheared. The flat boxes come every fifth part, so over twenty parts they meet all four
        // kinds.
        if (i % 4 != 0) {
            Eigen::Quaternionf turn(unit(gen), unit(gen), unit(gen), unit(gen));
            turn.normalize();
            Eigen::Matrix3f linear = turn.toRotationMatrix();
            if (i % 4 == 2) {
                linear = linear * Eigen::Vector3f(std::exp(3 * unit(gen)), std::exp(3 * unit(gen)),
                                                  std::exp(3 * unit(gen))).asDiagonal();
            } else if (i % 4 == 3) {
                linear(0, 1) += unit(gen);
                linear(2, 0) += unit(gen);
            }
            part.placement.setIdentity();
            part.placement.topLeftCorner<3, 3>() = linear;
            part.placement.block<3, 1>(0, 3) = 1000.0f * Vector3f(unit(gen), unit(gen), unit(gen));
            part.placed = true;
            part.invertible = InvertMatrix44(part.placement, part.inversePlacement);
        }
        // Takes nothing but the part, so the root node and the placement with its inverse have to
        // be in place before this call.
        CTSetPartReach(part);
        ASSERT_TRUE(part.reach.usable) << i;
        const Vector3f g = 0.5f * (root.min + root.max).head<3>();
        const Vector3f h = 0.5f * (root.max - root.min).head<3>();
        for (int q = 0; q < 60; ++q) {
            const float radius = q % 3 == 0 ? 0.0f : 5.0f * share(gen);
            const Vector3f d = Vector3f(unit(gen), unit(gen), unit(gen)) * (q % 2 == 0 ? 1.0f : 80.0f * share(gen));
            // In part space: on one axis the grown box's face, give or take
            // a little; on the others anywhere about the box.
            Vector3f centre;
            const int axis = q % 3;
            const float give = q % 7 == 0 ? 1e-6f : 0.02f;
            for (int k = 0; k < 3; ++k) {
                // Distance between centres at which box and sweep just touch on this axis. With a
                // half size of 50, radius 2 and a sweep of 6 it is 50 + 2 + 3 = 55, and a give of
                // 0.02 puts the centre between 53.9 and 56.1.
                const float reach = h[k] + radius + 0.5f * std::fabs(d[k]);
                centre[k] = k == axis ? g[k] + (unit(gen) < 0 ? -1.0f : 1.0f) * reach * (1.0f + give * unit(gen))
                                      : g[k] + 1.2f * reach * unit(gen);
            }
            if (q % 10 == 0) {
                centre[axis] += 3000.0f * unit(gen);
            }
            CTVector start = P(centre.x() - 0.5f * d.x(), centre.y() - 0.5f * d.y(), centre.z() - 0.5f * d.z());
            CTVector delta = D(d.x(), d.y(), d.z());
            if (part.placed) {
                // The query was laid out in part space and is now moved to the world, where the
                // reach test works; the delta takes no translation.
                start = TransformPoint(part.placement, start);
                delta = TransformDirection(part.placement, delta);
            }
            CTCapsule world(start, delta, radius);
            CTCapsule local = world; // an unplaced part takes the shape as it is
            if (part.placed) {
                // Goes back through the inverse rather than reusing the part-space values, so the
                // box test sees the same rounding and radius a sweep would.
                world.TransformTo(part.inversePlacement, local);
            }
            const Vector3f ls = local.axis.start.head<3>(), ld = local.axis.delta.head<3>();
            const bool meets = radius == 0.0f ? TestSegmentAabb(ls, ld, root.min.head<3>(), root.max.head<3>())
                                              : TestCapsuleAabb(ls, ld, radius, root.min.head<3>(), root.max.head<3>());
            const bool skipped = CTPartReachExcludes(part.reach, world.axis.start, world.axis.delta, radius);
            // The rule runs one way. A part may be kept although its box refuses the shape, which
            // costs time, but a skipped part whose box is met would lose a hit.
            ASSERT_FALSE(skipped && meets) << "part " << i << ", query " << q;
            excluded += skipped;
            refused += !meets;
            met += meets;
        }
    }
    EXPECT_GT(met, 4000);
    // A reach test that skipped nothing would satisfy the rule above, so it has to skip more than
    // a quarter of what the boxes refuse. The bound on met, out of 24000 queries, makes sure
    // touching cases occur too.
    EXPECT_GT(excluded, refused / 4);
}

} // namespace
