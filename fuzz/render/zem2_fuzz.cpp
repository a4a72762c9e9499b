// ZEM2 images walked through every record view, with the bones built from
// their "NODE" chunks and the tree updated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/camera/camera.h"
#include "render/model/cbone.h"
#include "render/model/zem2.h"

namespace {

using namespace pel;

// Reads every byte a view hands out, so a view past its payload shows.
uint32_t Touch(zem::Bytes bytes)
{
    // The sum takes in every byte and ends in the volatile at the end of the run, so these reads
    // cannot be optimized away. Overflow just wraps.
    uint32_t sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum;
}

// Picks the reader by tag. A payload its reader refuses adds nothing, and the walk goes on with
// the next child.
uint32_t Mesh(const zem::Chunk& mesh)
{
    uint32_t sum = 0;
    for (const zem::Chunk& c : zem::Children(mesh)) {
        if (c.tag == zem::kTagMesp) {
            if (auto r = zem::ReadMeshPlacement(c.payload)) sum += r->node + r->material;
        } else if (c.tag == zem::kTagVert) {
            if (auto r = zem::ReadVertexStream(c.payload)) sum += Touch(r->data);
        } else if (c.tag == zem::kTagDrwa) {
            // The same payload goes through both index readers, so each must also cope with data
            // laid out for the other.
            if (auto r = zem::ReadIndices(c.payload)) sum += Touch(r->indices);
            if (auto r = zem::ReadLegacyIndices(c.payload)) sum += Touch(r->indices);
        } else if (c.tag == zem::kTagAabb || c.tag == zem::kTagBbox) {
            // The comparison is there to read both corners; an inverted box adds 1 and is not
            // treated as an error.
            if (auto r = zem::ReadBox(c.payload)) sum += r->min.x() > r->max.x();
        }
    }
    return sum;
}

uint32_t Material(const zem::Chunk& matr)
{
    uint32_t sum = 0;
    for (const zem::Chunk& c : zem::Children(matr)) {
        if (c.tag == zem::kTagSnam || c.tag == zem::kTagName) {
            sum += uint32_t(zem::ReadString(c.payload).size());
        } else if (c.tag == zem::kTagUnif || c.tag == zem::kTagSamp) {
            for (const zem::Chunk& u : zem::Children(c)) {
                // The readers run before the tag is tested, so every child goes through both the
                // uniform and the sampler reader whatever its tag. The tag only decides what is
                // added to the sum.
                if (auto v = zem::ReadUniformValue(u.payload); v && u.tag == zem::kTagUval) sum += Touch(v->words);
                if (auto s = zem::ReadSampler(u.payload); s && u.tag == zem::kTagSapr) sum += s->addressU;
                if (u.tag == zem::kTagTxfm) sum += uint32_t(zem::ReadString(u.payload).size());
            }
        } else if (c.tag == zem::kTagRnst) {
            if (auto r = zem::ReadRenderStates(c.payload)) sum += r->blend;
        }
    }
    return sum;
}

uint32_t Animation(const zem::Chunk& ani)
{
    uint32_t sum = 0;
    // A table serves the channels that follow it; those before the first table are read without
    // names, and a later table takes the place of the earlier one.
    std::optional<zem::NameTable> names;
    for (const zem::Chunk& c : zem::Children(ani)) {
        if (c.tag == zem::kTagMpra) {
            if (auto r = zem::ReadAnimationHeader(c.payload)) sum += r->channelCount;
        } else if (c.tag == zem::kTagFctn) {
            names = zem::ReadNameTable(c.payload);
        } else if (c.tag == zem::kTagMfcd) {
            auto r = zem::ReadChannel(c.payload);
            if (!r) continue;
            // Reads the channel's very last word, so a view longer than its payload shows: 4 keys
            // of 3 words ask for Word(3, 2). Both subtractions need a count of at least one, which
            // ReadChannel has to ensure.
            sum += r->Word(r->keyCount - 1, r->wordsPerKey - 1u);
            if (names) {
                if (auto n = names->Entry(r->target)) sum += uint32_t(n->size());
                if (auto n = names->Entry(r->uniform)) sum += uint32_t(n->size());
            }
        }
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zem::Image image = zem::OpenImage(data, size);
    // Declared before the bones, because they are attached below it and locals are destroyed in
    // reverse order.
    geom::Transform root;
    root.SetName("_root_");
    std::vector<std::unique_ptr<CBone>> bones;
    uint32_t sum = 0;
    for (const zem::Chunk& top : image.top) {
        if (top.tag == zem::kTagVer) {
            if (auto r = zem::ReadVersion(top.payload)) sum += r->version;
        } else if (top.tag == zem::kTagAni3) {
            sum += Animation(top);
        } else if (top.tag != zem::kTagModl) {
            // Skips only the other tags. Version and animation chunks go on to the loop below
            // along with models, so nodes and meshes nested in them are read too.
            continue;
        }
        for (const zem::Chunk& c : zem::Children(top)) {
            if (c.tag == zem::kTagNode) {
                // The cap bounds the time and memory of one run; further nodes are passed over
                // while the other chunks are still read.
                if (bones.size() < 4096) bones.push_back(CBone::CBoneFromNode(c, &root));
            } else if (c.tag == zem::kTagMesh) {
                sum += Mesh(c);
            } else if (c.tag == zem::kTagMatr) {
                sum += Material(c);
            } else if (c.tag == zem::kTagDbpl) {
                // An empty palette has no last entry, and count - 1 would wrap, so it adds zero
                // instead.
                if (auto r = zem::ReadPalette(c.payload)) sum += r->count ? r->Entry(r->count - 1u) : 0;
            } else if (c.tag == zem::kTagPart) {
                for (const zem::Chunk& p : zem::Children(c)) {
                    if (p.tag == zem::kTagMesh) sum += Mesh(p);
                    if (p.tag == zem::kTagAray) {
                        if (auto r = zem::ReadLegacyArray(p.payload)) sum += Touch(r->data);
                    }
                }
            }
        }
    }
    geom::Camera camera;
    camera.Update();
    root.UpdateTree(&camera, 0, true);
    for (const auto& bone : bones) {
        sum += IsNodeVisible(bone.get(), true);
        // A bone that reports a parent must be reachable from the root by its name. With duplicate
        // names another bone may be the one found, which still passes, since only a null result
        // traps.
        if (bone->GetParent() && !FindNodeByName(&root, bone->GetName())) __builtin_trap();
    }
    // Bones die in file order, parents before children.
    bones.clear();
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
