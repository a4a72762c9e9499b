#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zem/zemwriter.h"

// Builds UI layout images on the ZEM2 writer: named nodes in a tree, meshes
// with chosen boxes (each with a material of its own), a "VER." record and
// animations of node translations. Layout tests hold only the nodes they
// need.

namespace pel::uilayout {

// The material parameters a layout's programs offer.
inline constexpr const char* kParameterNames[] = {"BaseColor", "BaseAlpha", "AddColor", "UTrans",
                                                  "VTrans",    "UScale",    "VScale"};

struct Parameter {
    std::string name;
    std::vector<float> values;
};

struct TranslationKey {
    int32_t frame = 0;
    std::array<float, 3> value{0, 0, 0};
};

class Layout {
public:
    explicit Layout(std::string shader = "ui_layout") : m_shader(std::move(shader)) {}

    // Answers a handle; `parent` is an earlier handle, or -1 for a node at
    // the top of the tree.
    int AddNode(const std::string& name, int parent = -1, std::array<float, 3> translation = {0, 0, 0});
    // A mesh on the node with that box, drawn by a material of its own with
    // the given parameters and, when named, one texture binding.
    void AddMesh(int node, std::array<float, 3> min, std::array<float, 3> max, std::vector<Parameter> parameters = {},
                 std::string texture = {});
    // The last mesh's material takes this name instead of the one made from
    // its node's.
    void NameLastMaterial(std::string name);
    // Answers the animation's index in the model.
    int AddAnimation(const std::string& name, int32_t first, int32_t last, uint16_t rateCode);
    void AddTranslation(int animation, int node, std::vector<TranslationKey> keys);
    void SetVersion(uint32_t version, float scale)
    {
        m_version = version;
        m_scale = scale;
    }
    // The model's own bounding box (none unless set).
    void SetBounds(std::array<float, 3> min, std::array<float, 3> max)
    {
        m_hasBounds = true;
        m_boundsMin = min;
        m_boundsMax = max;
    }

    // The node's index in the built model: nodes are written in pre-order.
    size_t NodeIndex(int handle) const;
    zemw::Bytes Build() const;

private:
    struct Node {
        std::string name;
        int parent = -1;
        std::array<float, 3> translation{0, 0, 0};
    };
    struct Mesh {
        int node = 0;
        std::array<float, 3> min{0, 0, 0};
        std::array<float, 3> max{0, 0, 0};
        std::vector<Parameter> parameters;
        std::string texture;
        std::string material;
    };
    struct Track {
        int node = 0;
        std::vector<TranslationKey> keys;
    };
    struct Animation {
        std::string name;
        int32_t first = 0;
        int32_t last = 0;
        uint16_t rateCode = 0;
        std::vector<Track> tracks;
    };

    std::vector<int> PreOrder() const;

    std::string m_shader;
    uint32_t m_version = 3;
    float m_scale = 1.0f;
    std::vector<Node> m_nodes;
    std::vector<Mesh> m_meshes;
    std::vector<Animation> m_animations;
    bool m_hasBounds = false;
    std::array<float, 3> m_boundsMin{0, 0, 0};
    std::array<float, 3> m_boundsMax{0, 0, 0};
};

} // namespace pel::uilayout
