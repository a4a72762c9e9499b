// Shader programs: the registry, compiling and loading stages, uniform blocks and lookup by name.
#include "render/shader/cshader.h"

#include <algorithm>
#include <bit>

#include "platform/gfx/shadercontainer.h"
#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "storage/resource/resbuffer.h"
#include "storage/resource/resourcepath.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

// In order of construction; the game thread only.
std::vector<CShader*>& Registry()
{
    // Keeps every living shader program in one list and builds programs from source text or
    // compiled objects. Both routes meet in the same stage creators, which reflect the code to
    // make one constant buffer per uniform block and, for the vertex stage, the input layout.
    // Drawers look a program up by name, bind its stages, then write its buffers through the slots
    // worked out at creation. Construction adds a program to the list and destruction removes it,
    // so a lookup never meets a deleted one.
    static std::vector<CShader*> list;
    return list;
}

// A name's position is its block number, its index in the slot map and the register its buffer
// binds at, so the order must match the block enum of CShader.
constexpr const char* kBlockNames[3] = {"FixedUniformBuffer", "SkinningMatricesUniformBuffer", "UniformBuffer"};

// A signature tells only component count and type, not that a vertex stores a colour as four
// packed bytes, so the semantic index chooses the format. COLOR0 is normalised bytes, while COLOR1
// gives Unknown.
gfx::Format ColorFormat(uint32_t index)
{
    switch (index) {
    case 0:
    case 7: return gfx::Format::R8G8B8A8_Unorm;
    case 6: return gfx::Format::R8G8B8A8_Uint;
    case 5: return gfx::Format::R8G8B8A8_Sint;
    default: return gfx::Format::Unknown; // the layout creation refuses it
    }
}

gfx::Format ComponentFormat(uint8_t mask, uint32_t componentType)
{
    using F = gfx::Format;
    static const F kFormats[4][3] = {
        {F::R32_Float, F::R32_Sint, F::R32_Uint},
        {F::R32G32_Float, F::R32G32_Sint, F::R32G32_Uint},
        {F::R32G32B32_Float, F::R32G32B32_Sint, F::R32G32B32_Uint},
        {F::R32G32B32A32_Float, F::R32G32B32A32_Sint, F::R32G32B32A32_Uint},
    };
    // Counts the components used: mask 0x7 has three bits, so a float input takes the third row,
    // R32G32B32_Float. An empty mask leaves early, which also keeps n - 1 from going below zero.
    const int n = std::popcount(static_cast<unsigned>(mask & 0xF));
    if (n == 0) return F::Unknown;
    const int kind = componentType == gfx::kComponentFloat ? 0 : componentType == gfx::kComponentSint ? 1 : 2;
    return kFormats[n - 1][kind];
}

} // namespace

uint64_t ShaderNameKey(const std::string& name) { return HashFnv1a64(name); }

std::vector<gfx::InputElementDesc> ReflectedInputElements(const gfx::ShaderReflection& reflection)
{
    std::vector<gfx::InputElementDesc> elements;
    for (const gfx::SignatureParameter& p : reflection.inputs) {
        gfx::InputElementDesc e;
        e.semanticName = p.semanticName.c_str();
        e.semanticIndex = p.semanticIndex;
        if (p.semanticName.compare(0, 4, "INS_") == 0) {
            e.inputSlot = 1;
            e.slotClass = gfx::InputClass::PerInstance;
            e.instanceStepRate = 1;
        }
        // Only the previous element is compared, so inputs of one slot must stand together in the
        // signature. Two vertex inputs followed by two INS_ inputs get offsets 0, append, 0,
        // append; a vertex input after those would start at 0 again.
        const bool newSlot = elements.empty() || elements.back().inputSlot != e.inputSlot;
        e.alignedByteOffset = newSlot ? 0 : gfx::kAppendAligned;
        e.format = p.semanticName == "COLOR" ? ColorFormat(p.semanticIndex) : ComponentFormat(p.mask, p.componentType);
        elements.push_back(e);
    }
    return elements;
}

CShader::CShader()
{
    m_nameKey = ShaderNameKey(m_name);
    Registry().push_back(this);
}

// The program is registered before anything compiles, so it stays in the list even when
// compilation fails, with the outcome in m_result. Text passed directly sets no name; call SetName
// before looking it up by one.
CShader::CShader(const char* source, const char* vertexEntry, const char* geometryEntry, const char* pixelEntry,
                 const gfx::InputElementDesc* elements, uint32_t count, bool fromFile)
    : CShader()
{
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    const std::string text = source ? source : "";
    if (!fromFile) {
        m_result = CompileShaderSource(text, vertexEntry, geometryEntry, pixelEntry, elements, count);
        return;
    }
    // An unreadable file compiles as empty text and fails on its entries.
    std::string fileText;
    uint32_t size = 0;
    if (uint8_t* data = ReadResourceFile(text, &size, true)) {
        fileText.assign(reinterpret_cast<const char*>(data), size);
        FreeResourceBuffer(data);
    }
    m_result = CompileShaderSource(fileText, vertexEntry, geometryEntry, pixelEntry, elements, count);
    SetName(text);
}

CShader::~CShader()
{
    auto& list = Registry();
    // Removal keeps the order of the others, on which FindShader relies to return the earliest
    // program of a name.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

gfx::HResult CShader::CompileEntry(const std::string& source, const char* entry, const char* target,
                                   std::vector<uint8_t>& code)
{
    // Reset for each entry, so the log describes the last one compiled. A failure ends the
    // sequence, so its text is not overwritten by a later stage.
    m_log = u"no error.";
    std::string errors;
    const gfx::HResult r = gfx::CompileShader(source, "", entry, target, &code, &errors);
    if (gfx::Failed(r) && !errors.empty()) {
        m_log = u"CompileShader\r\n" + MultiByteToWide(errors);
    }
    return r;
}

// Goes through vertex, geometry and pixel in that order and stops at the first failed compile or
// failed vertex creation, keeping the stages already made. With no entry given the result stays
// kFalse.
gfx::HResult CShader::CompileShaderSource(const std::string& source, const char* vertexEntry,
                                          const char* geometryEntry, const char* pixelEntry,
                                          const gfx::InputElementDesc* elements, uint32_t count)
{
    std::vector<uint8_t> code;
    gfx::HResult result = gfx::kFalse;
    if (vertexEntry) {
        if (gfx::Failed(result = CompileEntry(source, vertexEntry, "vs_5_0", code))) return result;
        if (gfx::Failed(result = CreateVertexStage(code.data(), code.size(), elements, count))) return result;
    }
    if (geometryEntry) {
        if (gfx::Failed(result = CompileEntry(source, geometryEntry, "gs_5_0", code))) return result;
        CreateGeometryStage(code.data(), code.size());
    }
    if (pixelEntry) {
        if (gfx::Failed(result = CompileEntry(source, pixelEntry, "ps_5_0", code))) return result;
        CreatePixelStage(code.data(), code.size());
    }
    return result;
}

gfx::HResult CShader::CreateVertexStage(const void* code, std::size_t size, const gfx::InputElementDesc* elements,
                                        uint32_t count)
{
    gfx::Device* device = GetGfxDevice();
    if (!device) return gfx::kFail;
    gfx::HResult r = device->CreateShader(gfx::ShaderStage::Vertex, code, size, &m_vertex);
    if (gfx::Failed(r)) return r;
    gfx::ShaderReflection reflection;
    if (gfx::Failed(r = gfx::ReflectShader(code, size, &reflection))) return r;
    // Done before the layout, so the buffers exist even if the layout is refused.
    CreateUniformBuffers(reflection);
    // The reflected elements point at names held by `reflection`, so both locals must live until
    // the layout has been created.
    std::vector<gfx::InputElementDesc> reflected;
    if (!elements) {
        reflected = ReflectedInputElements(reflection);
        elements = reflected.data();
        count = static_cast<uint32_t>(reflected.size());
    }
    return device->CreateInputLayout(elements, count, code, size, &m_layout);
}

gfx::HResult CShader::CreatePixelStage(const void* code, std::size_t size)
{
    gfx::Device* device = GetGfxDevice();
    if (!device) return gfx::kFail;
    const gfx::HResult r = device->CreateShader(gfx::ShaderStage::Pixel, code, size, &m_pixel);
    if (gfx::Failed(r)) return r;
    gfx::ShaderReflection reflection;
    // A failed reflection is not reported here, unlike in the vertex stage: the pixel shader
    // stays, but without named textures, samplers or buffers of its own.
    if (gfx::Failed(gfx::ReflectShader(code, size, &reflection))) return r;
    for (const gfx::ReflectedBinding& b : reflection.bindings) {
        if (b.type == gfx::kInputTexture) m_textureBindings.push_back({b.name, b.bindPoint});
        if (b.type == gfx::kInputSampler) m_samplerBindings.push_back({b.name, b.bindPoint});
    }
    CreateUniformBuffers(reflection);
    return r;
}

gfx::HResult CShader::CreateGeometryStage(const void* code, std::size_t size)
{
    gfx::Device* device = GetGfxDevice();
    if (!device) return gfx::kFail;
    const gfx::HResult r = device->CreateShader(gfx::ShaderStage::Geometry, code, size, &m_geometry);
    if (gfx::Failed(r)) return r;
    gfx::ShaderReflection reflection;
    if (gfx::Succeeded(gfx::ReflectShader(code, size, &reflection))) CreateUniformBuffers(reflection);
    return r;
}

// Runs once per reflected stage. A block name seen before is skipped, so the first stage to
// declare it fixes its size and variables, and later stages must declare it the same way. Buffers
// and block records are appended in pairs and share one index.
void CShader::CreateUniformBuffers(const gfx::ShaderReflection& reflection)
{
    for (std::size_t b = 0; b < reflection.blocks.size(); ++b) {
        const gfx::ReflectedBlock& block = reflection.blocks[b];
        // Such entries describe the layout of a bound resource and hold no constants, so they need
        // no buffer.
        if (block.type == gfx::kBlockBindInfo) continue;
        const bool known = std::any_of(m_uniformBlocks.begin(), m_uniformBlocks.end(),
                                       [&](const UniformBlock& u) { return u.name == block.name; });
        if (known) continue;
        auto buffer = std::make_unique<CBuffer>(CBuffer::kConstant, gfx::Usage::Default, block.size, block.size,
                                                nullptr);
        // An unlisted block binds at its position within this stage's reflection, counting skipped
        // entries too. A listed name overrides that below.
        buffer->m_slot = static_cast<int32_t>(b);
        for (int32_t k = 0; k < 3; ++k) {
            if (block.name == kBlockNames[k]) {
                buffer->m_slot = k;
                // Taken before the push, when the list size is the index this buffer is about to
                // get. If the first block of a program is UniformBuffer, its register is 2 and
                // m_slotMap[2] is 0.
                m_slotMap[k] = static_cast<int32_t>(m_uniformBuffers.size());
            }
        }
        m_uniformBuffers.push_back(std::move(buffer));
        UniformBlock record{block.name, {}, block.size};
        for (const gfx::ReflectedVariable& v : block.variables) record.variables.push_back({v.name, v.startOffset, v.size});
        m_uniformBlocks.push_back(std::move(record));
    }
}

std::string CShader::SetName(const std::string& text)
{
    std::string stem = text;
    std::string ext = SplitFileExtension(stem);
    // Name and key must change together, because FindShader compares both.
    m_name = stem;
    m_nameKey = ShaderNameKey(m_name);
    return ext;
}

void CShader::Bind(CContext& context) const
{
    gfx::Context* c = context.GetContext();
    // A program without a layout or vertex stage draws with those bound before it. Geometry and
    // pixel are set even when null, so that an earlier program's stages don't stay active.
    if (m_layout) c->SetInputLayout(m_layout);
    if (m_vertex) c->SetShader(gfx::ShaderStage::Vertex, m_vertex);
    c->SetShader(gfx::ShaderStage::Geometry, m_geometry);
    c->SetShader(gfx::ShaderStage::Pixel, m_pixel);
}

void CShader::UpdateUniformBuffer(CContext& context, const void* data, uint32_t block)
{
    // Goes from block number to list index to register. For a program whose only block is
    // UniformBuffer, block 2 gives index 0, and the buffer binds at register 2.
    const int32_t index = GetUniformSlot(block);
    if (index >= 0 && static_cast<std::size_t>(index) < m_uniformBuffers.size()) {
        CBuffer& buffer = *m_uniformBuffers[index];
        buffer.Update(context, data, static_cast<uint32_t>(buffer.m_slot));
    }
}

// Here the index is both list position and register, and neither the slot map nor the buffer's own
// m_slot is used. Pick this or UpdateUniformBuffer to suit the registers the shader declares.
void CShader::UpdateUniformBufferAt(CContext& context, const void* data, uint32_t index)
{
    if (index < m_uniformBuffers.size()) {
        m_uniformBuffers[index]->Update(context, data, index);
    }
}

// The offset counts from the start of the variable's own block, and the result doesn't say which
// block that is. If two blocks share a variable name, the one created first wins.
int32_t CShader::FindUniform(const std::string& name) const
{
    for (const UniformBlock& b : m_uniformBlocks) {
        for (const UniformVariable& v : b.variables) {
            if (v.name == name) return static_cast<int32_t>(v.offset);
        }
    }
    return -1;
}

int32_t CShader::GetUniformSlot(uint32_t block) const { return block < 3 ? m_slotMap[block] : -1; }

uint32_t CShader::FindSamplerSlot(const std::string& name) const
{
    for (const ResourceBinding& b : m_samplerBindings) {
        if (b.name == name) return b.bindPoint;
    }
    // Zero is also a real bind point, so a caller can't tell a missing sampler from one at slot 0.
    return 0;
}

// The stages argument is a sum of bits: 3 reads the vertex and pixel objects and leaves geometry
// alone. Only the vertex outcome reaches the result; the other two creations are not checked.
gfx::HResult LoadShaderProgram(CShader& program, const std::string& base, int stages,
                               const gfx::InputElementDesc* elements, uint32_t count)
{
    gfx::HResult result = gfx::kFalse;
    struct Stage {
        int bit;
        const char* ending;
    };
    // Vertex comes first, so its failure ends the load before the other objects are read.
    for (const Stage& s : {Stage{1, "_vs.fxo"}, Stage{2, "_ps.fxo"}, Stage{4, "_gs.fxo"}}) {
        if (!(stages & s.bit)) continue;
        uint32_t size = 0;
        uint8_t* data = ReadResourceFile(base + s.ending, &size, true);
        if (!data) continue; // a missing object leaves the stage null
        if (s.bit == 1) {
            result = program.CreateVertexStage(data, size, elements, count);
        } else if (s.bit == 2) {
            program.CreatePixelStage(data, size);
        } else {
            program.CreateGeometryStage(data, size);
        }
        // Freed before the failure check, so the early return does not leak the file data.
        FreeResourceBuffer(data);
        if (s.bit == 1 && gfx::Failed(result)) return result;
    }
    program.SetName(base);
    return result;
}

CShader* FindShader(const std::string& name)
{
    const uint64_t key = ShaderNameKey(name);
    for (CShader* s : Registry()) {
        // Comparing keys first rejects nearly all entries cheaply; the name check then rules out
        // two names with the same hash.
        if (s->m_nameKey == key && s->m_name == name) {
            return s;
        }
    }
    return nullptr;
}

// Programs are freed with delete, so each one registered at this point must have been made with
// new. Pointers obtained earlier from FindShader, such as those kept by the anti-aliasing passes,
// are dangling afterwards.
void DeleteAllShaders()
{
    // Each destructor takes itself out of the list.
    while (!Registry().empty()) {
        delete Registry().front();
    }
}

std::size_t ShaderCount() { return Registry().size(); }

} // namespace pel
