/*
 * Collects nodes, meshes and animations through the Add calls and turns them into a model image on
 * Build. Callers refer to nodes and animations by handles, which are positions in order of adding.
 * The image numbers nodes in depth-first order instead, so PreOrder supplies that order to both
 * Build and NodeIndex, and the two agree. Handles are checked as they are added, which lets Build
 * index with them directly. Build changes no state and can be called again after more is added.
 */
#include "zem/uilayout.h"

#include <algorithm>
#include <stdexcept>

namespace pel::uilayout {

// A parent must already exist, so its handle is always lower than its child's and no cycle can
// form. PreOrder relies on this to reach every node once. Any negative parent makes a root, stored
// as -1.
int Layout::AddNode(const std::string& name, int parent, std::array<float, 3> translation)
{
    if (parent >= int(m_nodes.size())) throw std::out_of_range("uilayout: a parent must be added first");
    m_nodes.push_back({name, parent < 0 ? -1 : parent, translation});
    return int(m_nodes.size()) - 1;
}

// The material name starts empty, and Build makes one up unless NameLastMaterial is called before
// the next mesh is added.
void Layout::AddMesh(int node, std::array<float, 3> min, std::array<float, 3> max, std::vector<Parameter> parameters,
                     std::string texture)
{
    if (node < 0 || node >= int(m_nodes.size())) throw std::out_of_range("uilayout: no such node");
    m_meshes.push_back({node, min, max, std::move(parameters), std::move(texture), {}});
}

void Layout::NameLastMaterial(std::string name)
{
    if (m_meshes.empty()) throw std::out_of_range("uilayout: no mesh to name");
    m_meshes.back().material = std::move(name);
}

// Returns a handle from its own series, separate from the node handles. The frame range and rate
// code go into the image unchecked.
int Layout::AddAnimation(const std::string& name, int32_t first, int32_t last, uint16_t rateCode)
{
    m_animations.push_back({name, first, last, rateCode, {}});
    return int(m_animations.size()) - 1;
}

void Layout::AddTranslation(int animation, int node, std::vector<TranslationKey> keys)
{
    if (animation < 0 || animation >= int(m_animations.size())) throw std::out_of_range("uilayout: no such animation");
    if (node < 0 || node >= int(m_nodes.size())) throw std::out_of_range("uilayout: no such node");
    m_animations[size_t(animation)].tracks.push_back({node, std::move(keys)});
}

// Roots and children are pushed from the highest handle down, so the lowest is popped first and
// siblings keep their order of adding. With roots 0 and 2, and 1 and 3 under 0, the result is 0,
// 1, 3, 2.
std::vector<int> Layout::PreOrder() const
{
    std::vector<int> order;
    std::vector<int> stack;
    for (int i = int(m_nodes.size()) - 1; i >= 0; --i) {
        if (m_nodes[size_t(i)].parent < 0) stack.push_back(i);
    }
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (int i = int(m_nodes.size()) - 1; i >= 0; --i) {
            if (m_nodes[size_t(i)].parent == n) stack.push_back(i);
        }
    }
    return order;
}

// The answer holds only for the nodes added so far. A later child of an earlier node shifts those
// after it: in a layout of roots 0 and 2 with 1 under 0, handle 2 has index 2, but adding 3 under
// 0 moves it to 3.
size_t Layout::NodeIndex(int handle) const
{
    const std::vector<int> order = PreOrder();
    const auto it = std::find(order.begin(), order.end(), handle);
    if (it == order.end()) throw std::out_of_range("uilayout: no such node");
    return size_t(it - order.begin());
}

zemw::Bytes Layout::Build() const
{
    const std::vector<int> order = PreOrder();
    std::vector<int32_t> indexOf(m_nodes.size(), -1);
    // Inverts the order, from handle to image index, for the parent links and mesh placements
    // below.
    for (size_t k = 0; k < order.size(); ++k) indexOf[size_t(order[k])] = int32_t(k);

    zemw::Chunk modl("MODL");
    if (m_hasBounds) modl.Add(zemw::Box("AABB", m_boundsMin, m_boundsMax));
    for (int n : order) {
        const Node& node = m_nodes[size_t(n)];
        zemw::NodeDesc d;
        d.name = node.name;
        d.translation = node.translation;
        modl.Add(zemw::Node(d, node.parent < 0 ? -1 : indexOf[size_t(node.parent)]));
    }
    // Materials come before the meshes that name them.
    for (size_t m = 0; m < m_meshes.size(); ++m) {
        const Mesh& mesh = m_meshes[m];
        // Each mesh gets its own material at the same position, so m serves as the material index
        // later. The made-up name includes m, so two meshes on a node "ok" get, say, "ok_mat0" and
        // "ok_mat1".
        zemw::Chunk matr("MATR", {},
                         {zemw::String("NAME", !mesh.material.empty() ? mesh.material
                                                                  : m_nodes[size_t(mesh.node)].name + "_mat" +
                                                                        std::to_string(m)),
                          zemw::String("SNAM", m_shader)});
        for (const Parameter& p : mesh.parameters) {
            matr.Add(zemw::Chunk("UNIF", {}, {zemw::String("NAME", p.name), zemw::UniformValue(p.values)}));
        }
        if (!mesh.texture.empty()) {
            matr.Add(zemw::Chunk("SAMP", {},
                                 {zemw::String("NAME", "Texture"), zemw::String("TXFM", mesh.texture),
                                  zemw::Sampler(1, 1)}));
        }
        modl.Add(std::move(matr));
    }
    for (size_t m = 0; m < m_meshes.size(); ++m) {
        const Mesh& mesh = m_meshes[m];
        // One triangle over the box's x-y extent; hit tests read the box.
        zemw::Record verts;
        verts.Floats({mesh.min[0], mesh.min[1], mesh.min[2]});
        verts.Floats({mesh.max[0], mesh.min[1], mesh.min[2]});
        verts.Floats({mesh.max[0], mesh.max[1], mesh.max[2]});
        modl.Add(zemw::Chunk("MESH", {},
                             {zemw::String("NAME", m_nodes[size_t(mesh.node)].name + "_mesh"),
                              zemw::MeshPlacement(uint32_t(indexOf[size_t(mesh.node)]), uint32_t(m)),
                              zemw::Box("AABB", mesh.min, mesh.max), zemw::VertexStream(3, 12, 1, verts.bytes()),
                              zemw::Indices16(3, {0, 1, 2})}));
    }

    // Takes a copy of modl, so everything belonging to the model has to be added before this line.
    std::vector<zemw::Chunk> top = {zemw::Version(m_version, m_scale), modl};
    for (const Animation& a : m_animations) {
        std::vector<std::string> names;
        std::vector<zemw::Chunk> channels;
        for (const Track& t : a.tracks) {
            const std::string& name = m_nodes[size_t(t.node)].name;
            auto at = std::find(names.begin(), names.end(), name);
            // Tracks find their node through this list of names, with each name held once: tracks
            // on a, b, a get indices 0, 1, 0. The iterator is taken again from insert because
            // growing the vector invalidates the old one.
            if (at == names.end()) at = names.insert(names.end(), name);
            std::vector<zemw::Key> keys;
            for (const TranslationKey& k : t.keys) keys.push_back({k.frame, 1, {k.value[0], k.value[1], k.value[2]}});
            channels.push_back(zemw::Channel(0, true, uint16_t(at - names.begin()), 0, keys));
        }
        top.push_back(zemw::Animation(a.name, a.first, a.last, a.rateCode, names, std::move(channels)));
    }
    return zemw::Image(top);
}

} // namespace pel::uilayout
