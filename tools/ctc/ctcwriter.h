#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <Eigen/Core>

// Builds collision mesh files (".ctc"): a header, then chunks in the order
// they were added. Each part becomes "MESH", "VERT", "NORM", "FACE", an
// optional "GEOM" and an "AABB" tree built by median splits.

namespace pel::ctc {

struct Triangle {
    uint16_t v[3];
    uint8_t slot = 0; // low 4 bits: surface-table entry
};

struct Part {
    std::vector<Eigen::Vector3f> vertices;
    std::vector<Triangle> triangles; // counter-clockwise seen from the front
    bool hasGeom = false;
    float translation[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0}; // radians about x, y, z
    float scale[4] = {1, 1, 1, 1};
    uint8_t flags[4] = {0, 0, 0, 0};
    bool tree = true;
    size_t leafSize = 4;
};

class Writer {
public:
    int16_t buildFlag = 0;
    // Length of the extra head written before every payload.
    uint8_t extraHead = 0;

    void AddPart(const Part& part) { m_items.emplace_back(part); }
    void AddAttr(const std::string& name);
    void AddLight(const std::vector<uint8_t>& payload) { AddRaw("LTCL", payload); }
    void AddRaw(const std::string& tag, const std::vector<uint8_t>& payload);

    std::vector<uint8_t> Build() const;

private:
    struct Raw {
        std::string tag;
        std::vector<uint8_t> payload;
    };
    std::vector<std::variant<Part, Raw>> m_items;
};

// A quad of two triangles a-b-c, a-c-d appended to `part`.
void AddQuad(Part& part, const Eigen::Vector3f& a, const Eigen::Vector3f& b, const Eigen::Vector3f& c,
             const Eigen::Vector3f& d, uint8_t slot);
// A grid of nx by nz quads of side `step` from the origin over x and z,
// facing up, heights from a gentle wave; 2 nx nz triangles, at most 65535.
Part MakeTerrain(unsigned nx, unsigned nz, float step, uint8_t slot);

} // namespace pel::ctc
