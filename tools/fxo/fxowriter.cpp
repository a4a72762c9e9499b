#include "fxo/fxowriter.h"

#include <algorithm>
#include <fstream>

namespace pel::fxo {

gfx::ReflectedBlock Block(const std::string& name, const std::vector<gfx::ReflectedVariable>& variables,
                          uint32_t type)
{
    gfx::ReflectedBlock b;
    b.name = name;
    b.type = type;
    b.variables = variables;
    uint32_t end = 0;
    for (gfx::ReflectedVariable& v : b.variables) {
        v.flags = 2;
        end = std::max(end, v.startOffset + v.size);
    }
    b.size = (end + 15) / 16 * 16;
    return b;
}

gfx::ReflectedBinding Texture(const std::string& name, uint32_t bindPoint)
{
    return {name, gfx::kInputTexture, 5, 4, 0xFFFFFFFFu, bindPoint, 1, 0x0C};
}

gfx::ReflectedBinding Sampler(const std::string& name, uint32_t bindPoint)
{
    return {name, gfx::kInputSampler, 0, 0, 0, bindPoint, 1, 0};
}

gfx::ReflectedBinding BlockBinding(const std::string& name, uint32_t bindPoint)
{
    return {name, gfx::kInputConstantBuffer, 0, 0, 0, bindPoint, 1, 0};
}

gfx::SignatureParameter Input(const std::string& semantic, uint32_t index, uint8_t mask, uint32_t componentType)
{
    gfx::SignatureParameter p;
    p.semanticName = semantic;
    p.semanticIndex = index;
    p.componentType = componentType;
    p.mask = p.readWriteMask = mask;
    return p;
}

std::vector<uint8_t> Build(const Object& object)
{
    gfx::ShaderReflection r;
    uint32_t kind = 1; // the program token's stage: 0 pixel, 1 vertex, 2 geometry
    switch (object.stage) {
    case gfx::ShaderStage::Vertex: r.programType = gfx::kProgramVertex; break;
    case gfx::ShaderStage::Pixel:
        r.programType = gfx::kProgramPixel;
        kind = 0;
        break;
    case gfx::ShaderStage::Geometry:
        r.programType = gfx::kProgramGeometry;
        kind = 2;
        break;
    }
    r.blocks = object.blocks;
    r.bindings = object.bindings;
    r.inputs = object.inputs;
    for (std::size_t i = 0; i < r.inputs.size(); ++i) r.inputs[i].reg = uint32_t(i);

    std::vector<gfx::ChunkData> chunks;
    if (object.resources) chunks.push_back({gfx::FourCC("RDEF"), gfx::WriteResourceChunk(r, "pel-fxo")});
    chunks.push_back({gfx::FourCC("ISGN"), gfx::WriteSignatureChunk(r.inputs)});
    chunks.push_back({gfx::FourCC("OSGN"), gfx::WriteSignatureChunk({})});
    std::vector<uint8_t> body;
    // Version token (shader model 5.0), length in words, "ret".
    for (uint32_t word : {kind << 16 | 0x50u, 3u, 0x0100003Eu}) {
        for (int i = 0; i < 4; ++i) body.push_back(uint8_t(word >> (8 * i)));
    }
    chunks.push_back({gfx::FourCC("SHEX"), std::move(body)});
    return gfx::WriteShaderContainer(chunks);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace pel::fxo
