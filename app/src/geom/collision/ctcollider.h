#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "geom/collision/ctgeom.h"

namespace pel {

// One triangle of a mesh part.
struct CTFace {
    uint16_t vertex[3];
    uint16_t plane;
    uint8_t slot; // low 4 bits select a surface-table entry
    uint8_t reserved;
};

// A node of a part's bounding-volume tree; children are node indices.
struct CTMeshNode {
    CTVector min;
    CTVector max;
    int32_t faceCount = 0;      // 0 for an inner node
    uint32_t firstFace = 0;     // into the part's leaf face list
    int32_t left = -1;
    int32_t right = -1;
    uint32_t recordOffset = 0;  // of its record in the file's tree
};

// Where a placed part's tree root reaches in world space, kept with the
// placement, so that a capsule or segment far from a part is passed over
// without being placed in its space. Rounding is allowed for generously: it
// only ever excludes what the root box test in part space would refuse too.
struct CTPartReach {
    bool usable = false;
    float centre[3] = {0, 0, 0};
    float half[3] = {0, 0, 0};        // of the root box
    float perRadius[3] = {0, 0, 0};   // growth per unit of part-space radius
    float spread[3][3] = {};          // |placement| times |inverse placement|
    float base[3] = {0, 0, 0};        // magnitudes rounding scales with
};

// One "MESH" chunk of a collision mesh file, with its arrays copied aligned.
struct CTMeshPart {
    uint32_t vertexCount = 0;
    uint32_t planeCount = 0;
    uint32_t faceCount = 0;
    uint32_t nodeCount = 0;
    std::vector<CTVector> vertices;
    std::vector<CTVector> planes; // nx, ny, nz, d with n . p = d on the plane
    std::vector<CTFace> faces;
    std::vector<CTMeshNode> nodes; // root first; empty without a tree
    std::vector<uint16_t> leafFaces;
    bool hasPartMatrix = false;
    CTMatrix partMatrix = CTMatrix::Identity();
    // The part is placed when `placed` is set: world = placement . local.
    bool placed = false;
    bool invertible = true; // a placement without an inverse hits nothing
    CTMatrix placement = CTMatrix::Identity();
    CTMatrix worldMatrix = CTMatrix::Identity();
    CTMatrix inversePlacement = CTMatrix::Identity();
    uint8_t flags[4] = {0, 0, 0, 0};
    CTPartReach reach;
};

// Sets `part.reach` from its tree and its placement (or none).
void CTSetPartReach(CTMeshPart& part);
// True only where the capsule (a segment when `radius` is 0) cannot meet the
// part's root box in part space; false whenever that is not certain.
bool CTPartReachExcludes(const CTPartReach& reach, const CTVector& start, const CTVector& delta, float radius);

// The surface groups named by the file's "ATTR" chunks; the index is the
// group's bit in a group mask.
extern const char* const kCTSurfaceGroupNames[21];
// Index of a surface group name, or -1.
int CTSurfaceGroupIndex(std::string_view name);

// The file name of a collision mesh: "col_" + name + ".ctc".
std::string CTMeshFileName(std::string_view name);

using CTFaceFilter = bool (*)(const CTMeshPart& part, const CTFace& face);

struct CTHitResult {
    CTHitResult() { Reset(); }
    // Everything 0, both best fields just below the largest float.
    void Reset();

    CTVector point;
    CTVector normal;
    CTVector candidate;
    CTVector contactCentre;
    float bestDistance;
    float bestParameter;
    uint32_t partIndex;
    const CTMeshPart* part;
    const CTFace* face;
    uint32_t group;
    int32_t region; // 0 inside the face, 1 on an edge, 2 at a vertex
    CTFaceFilter filter;
    bool found;
    uint32_t groupMask;
    int32_t currentPart;
    uint32_t currentRegion;
    float currentPlaneParam;
    const int8_t* surfaceTable;
};

// The reset value of the best fields: float bits 0x7F7FFFFD.
float CTHitFar();

// A collision body: one shape, or a triangle mesh loaded from a collision
// mesh file, placed by its owner's matrix.
class CTCollider {
public:
    CTCollider();
    explicit CTCollider(CTRay* source);
    explicit CTCollider(CTSegment* source);
    explicit CTCollider(CTSphere* source);
    explicit CTCollider(CTCapsule* source);
    explicit CTCollider(CTOBB* source);
    ~CTCollider();
    CTCollider(const CTCollider&) = delete;
    CTCollider& operator=(const CTCollider&) = delete;

    void Reset();
    // The caller keeps the shape alive. AdoptShape hands it over (it must
    // come from new); a shape of a kind no body holds is deleted at once.
    void SetShape(CTGeom* source);
    void AdoptShape(CTGeom* source);
    // Builds the parts from a collision mesh file image. The image must
    // outlive the body (light-table entries point into it). A file whose
    // header or parts do not fit gives a body without parts, one log line
    // and false.
    bool SetMesh(const uint8_t* data, size_t size, bool copy);
    void SelectTestFunc(int kind);

    // Places and returns the shape to test; null for meshes and empty bodies.
    CTGeom* GetWorldShape();
    bool Test(CTCollider& other, CTVector& out, uint32_t groupMask);
    bool TestShape(CTGeom& shape, CTCollider& other, CTVector& out, uint32_t groupMask, CTHitResult& record);

    void SetOwnerMatrix(const CTMatrix* owner) { m_owner = owner; m_dirty = true; }
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    void SetIgnored(const CTCollider* body) { m_ignored = body; }
    void SetName(const char* name) { m_name = name; }
    const char* GetName() const { return m_name; }

    uint32_t GetType() const { return m_type; }
    CTHitResult& GetHitResult() { return m_hit; }
    const CTHitResult& GetHitResult() const { return m_hit; }
    const std::vector<CTMeshPart>& GetParts() const { return m_parts; }
    const int8_t* GetSurfaceTable() const { return m_surfaceTable.data(); }
    struct LightEntry {
        const uint8_t* data;
        size_t size;
    };
    const std::vector<LightEntry>& GetLightEntries() const { return m_lights; }

    // Hooks the hit registry calls for every registered hit; empty.
    static void OnHitBegin(CTCollider* body, intptr_t a, intptr_t b);
    static void OnHitEnd(CTCollider* body, intptr_t a, intptr_t b);

private:
    void Clear();
    void PlaceParts();
    // `prepared`: the shape's derived fields are already up to date.
    bool TestShapeWith(CTGeom& shape, CTCollider& other, CTVector& out, uint32_t groupMask, CTHitResult& record,
                       bool prepared);
    bool TestMesh(CTCollider& mesh, CTGeom& shape, CTVector& out, uint32_t groupMask, CTHitResult& record,
                  bool prepared);
    void FillBoxHit(const CTGeom& shape, const CTVector& out, CTHitResult& record) const;

    std::variant<std::monostate, CTRay, CTSegment, CTSphere, CTCapsule, CTOBB> m_storage;
    uint32_t m_type = kCTNone;
    CTGeom* m_source = nullptr;
    std::unique_ptr<CTGeom> m_ownedSource;
    const uint8_t* m_image = nullptr;
    size_t m_imageSize = 0;
    std::vector<CTMeshPart> m_parts;
    // What the parts were last placed from: a followed owner is marked
    // dirty before every sweep though it seldom moves.
    bool m_partsPlaced = false;
    bool m_placedWithOwner = false;
    std::array<float, 16> m_placedOwner{};
    bool m_copyParts = false;
    bool m_dirty = true;
    const CTMatrix* m_owner = nullptr;
    CTGeom* m_worldShape = nullptr;
    std::array<int8_t, 32> m_surfaceTable;
    std::vector<LightEntry> m_lights;
    CTHitResult m_hit;
    const CTCollider* m_ignored = nullptr;
    const char* m_name = "NoName";
};

} // namespace pel
