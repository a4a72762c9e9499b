#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"

// The container of compiled shader objects: a "DXBC" header with the total
// size and a table of chunk offsets, each chunk a four-character code, a
// byte count and its bytes. Reflection reads two chunks: the resource
// definitions "RDEF" (constant buffers with their variables, bound
// resources) and the input signature "ISGN" (or "ISG1"). Objects are
// content: every offset, count and string is checked against the blob.
namespace pel::gfx {

constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Program types of the resource definitions and the program chunk.
inline constexpr uint32_t kProgramPixel = 0xFFFF, kProgramVertex = 0xFFFE, kProgramGeometry = 0x4753;
// Bound-resource kinds.
inline constexpr uint32_t kInputConstantBuffer = 0, kInputTextureBuffer = 1, kInputTexture = 2, kInputSampler = 3;
// Constant-buffer kinds; bind-info buffers describe resources, not blocks.
inline constexpr uint32_t kBlockConstants = 0, kBlockTextureBuffer = 1, kBlockInterfaces = 2, kBlockBindInfo = 3;
// Component types of signature parameters.
inline constexpr uint32_t kComponentUnknown = 0, kComponentUint = 1, kComponentSint = 2, kComponentFloat = 3;

struct ReflectedVariable {
    std::string name;
    uint32_t startOffset = 0;
    uint32_t size = 0;
    uint32_t flags = 0;
};

struct ReflectedBlock {
    std::string name;
    uint32_t type = kBlockConstants;
    uint32_t size = 0;
    uint32_t flags = 0;
    std::vector<ReflectedVariable> variables;
};

struct ReflectedBinding {
    std::string name;
    uint32_t type = kInputConstantBuffer;
    uint32_t returnType = 0;
    uint32_t dimension = 0;
    uint32_t sampleCount = 0;
    uint32_t bindPoint = 0;
    uint32_t bindCount = 1;
    uint32_t flags = 0;
};

struct SignatureParameter {
    std::string semanticName;
    uint32_t semanticIndex = 0;
    uint32_t systemValue = 0;
    uint32_t componentType = kComponentUnknown;
    uint32_t reg = 0;
    uint8_t mask = 0;
    uint8_t readWriteMask = 0;
};

struct ShaderReflection {
    uint32_t programType = kProgramVertex;
    uint8_t majorVersion = 5;
    uint8_t minorVersion = 0;
    std::vector<ReflectedBlock> blocks;     // in declaration order
    std::vector<ReflectedBinding> bindings; // bound resources
    std::vector<SignatureParameter> inputs; // in signature order
};

struct ContainerChunk {
    uint32_t code = 0;
    const uint8_t* data = nullptr; // into the blob
    uint32_t size = 0;
};

// The chunks of a container, in table order; kInvalidArg when the header,
// the table or a chunk does not fit the blob.
HResult ReadShaderContainer(const void* blob, std::size_t size, std::vector<ContainerChunk>* chunks);
// The first chunk of that code, or null.
const ContainerChunk* FindChunk(const std::vector<ContainerChunk>& chunks, uint32_t code);

// The reflection of a compiled object: kInvalidArg for a container or
// chunk that does not parse, kFail when it has no resource definitions.
// A missing input signature reads as none.
HResult ReflectShader(const void* blob, std::size_t size, ShaderReflection* out);
// The stage of an object from its resource definitions, else its program
// chunk; false when it names none.
bool ShaderObjectStage(const std::vector<ContainerChunk>& chunks, ShaderStage* stage);

// Whether every resource a program declares lies on a register both back
// ends bind: b0-b13, t0-t15, s0-s15; false with `why` set otherwise. An
// object without a program chunk declares none.
bool ProgramRegistersFit(const std::vector<ContainerChunk>& chunks, std::string* why);

// Chunk builders: the resource definitions and the input signature of a
// reflection, and a container of chunks (checksum left zero).
std::vector<uint8_t> WriteResourceChunk(const ShaderReflection& reflection, const std::string& creator);
std::vector<uint8_t> WriteSignatureChunk(const std::vector<SignatureParameter>& parameters);
struct ChunkData {
    uint32_t code = 0;
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> WriteShaderContainer(const std::vector<ChunkData>& chunks);

} // namespace pel::gfx
