// Compiled shader object containers: chunk lookup and reflection of "RDEF" and "ISGN".
#include "platform/gfx/shadercontainer.h"

#include <algorithm>
#include <cstring>

namespace pel::gfx {

namespace {

// Four bytes of signature, sixteen of checksum, then version, total size and chunk count at four
// bytes each. The table of chunk offsets follows directly.
constexpr uint32_t kHeaderBytes = 32;
// Seven 32-bit fields, in the order in which WriteResourceChunk puts them.
constexpr uint32_t kResourceHeaderBytes = 28;
constexpr uint32_t kResourceExtensionBytes = 32; // "RD11" and the record sizes
constexpr uint32_t kBlockBytes = 24;
constexpr uint32_t kBindingBytes = 32;
// The 32-byte record plus two more words. Readers take the common fields from the front and skip
// the rest through the stride.
constexpr uint32_t kBindingBytes51 = 40;
constexpr uint32_t kVariableBytes4 = 24;
constexpr uint32_t kVariableBytes5 = 40;
constexpr uint32_t kParameterBytes = 24;
constexpr uint32_t kParameterBytes1 = 32; // with stream and precision

// Builds the value byte by byte, lowest first, so neither the alignment of the data nor the byte
// order of the machine matters. It checks no bounds; the caller must have done so.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A bounded view of one chunk.
struct Span {
    // Borrowed from the caller's blob, which must stay alive while the view is used.
    const uint8_t* data;
    uint32_t size;

    // Written without adding the two values, so nothing can overflow, and the subtraction runs
    // only once the offset is known to be within the size. In 100 bytes, four bytes at 96 fit and
    // four at 97 do not.
    bool Has(uint64_t offset, uint64_t bytes) const { return offset <= size && bytes <= size - offset; }
    bool Read(uint64_t offset, uint32_t* v) const
    {
        if (!Has(offset, 4)) return false;
        *v = U32(data + offset);
        return true;
    }
    // A NUL-terminated string inside the chunk.
    bool String(uint32_t offset, std::string* out) const
    {
        // The search for the terminator stops at the end of the chunk. A string that runs up to
        // the end without one is refused, not cut.
        if (offset >= size) return false;
        const void* end = std::memchr(data + offset, 0, size - offset);
        if (!end) return false;
        out->assign(reinterpret_cast<const char*>(data + offset), static_cast<const uint8_t*>(end) - (data + offset));
        return true;
    }
    // `count` records of `stride` bytes from `offset`.
    bool Table(uint32_t offset, uint32_t count, uint32_t stride) const
    {
        // The product is taken in 64 bits: 0x08000000 records of 32 bytes would wrap to 0 in 32
        // bits and seem to fit.
        return Has(offset, uint64_t(count) * stride);
    }
};

// Older and newer records begin with the same four fields, so one loop serves both and only the
// stride differs.
bool ReadVariables(const Span& s, uint32_t offset, uint32_t count, uint32_t stride, ReflectedBlock* block)
{
    if (!s.Table(offset, count, stride)) return false;
    // Follows the table check on purpose: the count comes from the blob, and by now it is known
    // that the chunk can hold that many records.
    block->variables.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = s.data + offset + uint64_t(i) * stride;
        ReflectedVariable& v = block->variables[i];
        if (!s.String(U32(r), &v.name)) return false;
        v.startOffset = U32(r + 4);
        v.size = U32(r + 8);
        v.flags = U32(r + 12);
    }
    return true;
}

// A failure can leave the result half filled; ReflectShader clears it in that case.
bool ReadResources(const Span& s, ShaderReflection* out)
{
    if (!s.Has(0, kResourceHeaderBytes)) return false;
    const uint32_t blockCount = U32(s.data), blockOffset = U32(s.data + 4);
    const uint32_t bindCount = U32(s.data + 8), bindOffset = U32(s.data + 12);
    // The lowest byte is the minor version, the next the major, and the upper half the program
    // type. It has to be decoded first, because the record sizes below depend on it.
    const uint32_t version = U32(s.data + 16);
    out->minorVersion = uint8_t(version);
    out->majorVersion = uint8_t(version >> 8);
    out->programType = version >> 16;
    const uint32_t variableBytes = out->majorVersion >= 5 ? kVariableBytes5 : kVariableBytes4;
    const uint32_t bindingBytes = out->majorVersion == 5 && out->minorVersion >= 1 ? kBindingBytes51 : kBindingBytes;

    if (!s.Table(blockOffset, blockCount, kBlockBytes) || !s.Table(bindOffset, bindCount, bindingBytes)) return false;
    out->blocks.resize(blockCount);
    for (uint32_t i = 0; i < blockCount; ++i) {
        const uint8_t* r = s.data + blockOffset + uint64_t(i) * kBlockBytes;
        ReflectedBlock& b = out->blocks[i];
        if (!s.String(U32(r), &b.name)) return false;
        b.size = U32(r + 12);
        b.flags = U32(r + 16);
        b.type = U32(r + 20);
        // The record stores the variable count before the table offset, while the function takes
        // the offset first.
        if (!ReadVariables(s, U32(r + 8), U32(r + 4), variableBytes, &b)) return false;
    }
    out->bindings.resize(bindCount);
    for (uint32_t i = 0; i < bindCount; ++i) {
        const uint8_t* r = s.data + bindOffset + uint64_t(i) * bindingBytes;
        ReflectedBinding& b = out->bindings[i];
        if (!s.String(U32(r), &b.name)) return false;
        b.type = U32(r + 4);
        b.returnType = U32(r + 8);
        b.dimension = U32(r + 12);
        b.sampleCount = U32(r + 16);
        b.bindPoint = U32(r + 20);
        b.bindCount = U32(r + 24);
        b.flags = U32(r + 28);
    }
    return true;
}

// Reads both forms of the signature chunk; they differ in the record size and in one word at the
// front.
bool ReadSignature(const Span& s, bool withStream, std::vector<SignatureParameter>* out)
{
    uint32_t count = 0, offset = 0;
    if (!s.Read(0, &count) || !s.Read(4, &offset)) return false;
    const uint32_t stride = withStream ? kParameterBytes1 : kParameterBytes;
    if (!s.Table(offset, count, stride)) return false;
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The longer record starts with an extra word. Stepping over it puts the remaining fields
        // at the same positions in both forms.
        const uint8_t* r = s.data + offset + uint64_t(i) * stride + (withStream ? 4 : 0);
        SignatureParameter& p = (*out)[i];
        if (!s.String(U32(r), &p.semanticName)) return false;
        p.semanticIndex = U32(r + 4);
        p.systemValue = U32(r + 8);
        p.componentType = U32(r + 12);
        p.reg = U32(r + 16);
        p.mask = r[20];
        p.readWriteMask = r[21];
    }
    return true;
}

void Put(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Overwrites four bytes that are already there, so the place must have been reserved with Put or
// resize.
void PutAt(std::vector<uint8_t>& out, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Strings after the records; offsets are patched in as they are placed.
struct StringPool {
    // Each entry pairs the position of an offset field with the text that it must point to.
    std::vector<std::pair<std::size_t, std::string>> pending;
    void Add(std::size_t at, const std::string& s) { pending.emplace_back(at, s); }
    void Place(std::vector<uint8_t>& out)
    {
        // The offsets count from the start of the given vector, which is the start of the chunk.
        // Place must therefore run on the chunk's own buffer after the last record, before the
        // chunk goes into a container.
        for (const auto& [at, s] : pending) {
            PutAt(out, at, uint32_t(out.size()));
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
        while (out.size() % 4) out.push_back(0);
    }
};

} // namespace

// The chunks found point into the blob and copy nothing, so the blob must outlive them. After a
// failure the list may hold the chunks read so far; go by the result.
HResult ReadShaderContainer(const void* blob, std::size_t size, std::vector<ContainerChunk>* chunks)
{
    chunks->clear();
    const auto* b = static_cast<const uint8_t*>(blob);
    if (!b || size < kHeaderBytes || std::memcmp(b, "DXBC", 4) != 0) return kInvalidArg;
    const uint32_t total = U32(b + 24);
    const uint32_t count = U32(b + 28);
    // The blob may be longer than the container says. From here on the stated size is the bound,
    // so bytes behind it are ignored.
    if (total < kHeaderBytes || total > size) return kInvalidArg;
    const Span all{b, total};
    if (!all.Table(kHeaderBytes, count, 4)) return kInvalidArg;
    chunks->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = U32(b + kHeaderBytes + 4 * i);
        // A chunk begins with its code and byte count. Those eight bytes must be inside before the
        // count is read, and the count is then checked against what is left.
        if (!all.Has(at, 8)) return kInvalidArg;
        const uint32_t bytes = U32(b + at + 4);
        if (!all.Has(uint64_t(at) + 8, bytes)) return kInvalidArg;
        chunks->push_back({U32(b + at), b + at + 8, bytes});
    }
    return kOk;
}

// Gives the first chunk with that code, or null. The pointer goes into the vector and is lost when
// the vector changes.
const ContainerChunk* FindChunk(const std::vector<ContainerChunk>& chunks, uint32_t code)
{
    for (const ContainerChunk& c : chunks) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

// A malformed container or chunk gives kInvalidArg, while a sound container without resource
// definitions gives kFail. After a failure the result is in its default state.
HResult ReflectShader(const void* blob, std::size_t size, ShaderReflection* out)
{
    *out = ShaderReflection{};
    std::vector<ContainerChunk> chunks;
    if (Failed(ReadShaderContainer(blob, size, &chunks))) return kInvalidArg;
    const ContainerChunk* resources = FindChunk(chunks, FourCC("RDEF"));
    if (!resources) return kFail;
    if (!ReadResources({resources->data, resources->size}, out)) {
        *out = ShaderReflection{};
        return kInvalidArg;
    }
    const ContainerChunk* inputs = FindChunk(chunks, FourCC("ISGN"));
    bool withStream = false;
    if (!inputs) {
        // The longer form is looked for only when the plain one is absent. With neither, the
        // inputs stay empty and the call still succeeds.
        inputs = FindChunk(chunks, FourCC("ISG1"));
        withStream = inputs != nullptr;
    }
    if (inputs && !ReadSignature({inputs->data, inputs->size}, withStream, &out->inputs)) {
        *out = ShaderReflection{};
        return kInvalidArg;
    }
    return kOk;
}

// Takes the program type from the resource definitions when they are long enough to hold their
// header, otherwise from the program chunk. The stage is written only when the result is true.
bool ShaderObjectStage(const std::vector<ContainerChunk>& chunks, ShaderStage* stage)
{
    uint32_t type = 0;
    if (const ContainerChunk* r = FindChunk(chunks, FourCC("RDEF")); r && r->size >= kResourceHeaderBytes) {
        type = U32(r->data + 16) >> 16;
    } else {
        const ContainerChunk* p = FindChunk(chunks, FourCC("SHEX"));
        if (!p) p = FindChunk(chunks, FourCC("SHDR"));
        if (!p || p->size < 4) return false;
        // The version token: 0 pixel, 1 vertex, 2 geometry.
        const uint32_t kinds[] = {kProgramPixel, kProgramVertex, kProgramGeometry};
        const uint32_t kind = U32(p->data) >> 16;
        // Keeps the index within the table of three.
        if (kind > 2) return false;
        type = kinds[kind];
    }
    switch (type) {
    case kProgramVertex: *stage = ShaderStage::Vertex; return true;
    case kProgramPixel: *stage = ShaderStage::Pixel; return true;
    case kProgramGeometry: *stage = ShaderStage::Geometry; return true;
    default: return false;
    }
}

// Walks the instructions and looks at register declarations only. False means that a register
// beyond the limit was found; a program that is absent, too short or cannot be walked gives true.
bool ProgramRegistersFit(const std::vector<ContainerChunk>& chunks, std::string* why)
{
    const ContainerChunk* p = FindChunk(chunks, FourCC("SHEX"));
    if (!p) p = FindChunk(chunks, FourCC("SHDR"));
    if (!p || p->size < 8) return true;
    const std::size_t words = p->size / 4;
    // The program states its own length in words. The smaller of that and the chunk's real length
    // bounds the walk.
    const std::size_t end = std::min<std::size_t>(words, U32(p->data + 4));
    auto word = [&](std::size_t i) { return U32(p->data + 4 * i); };
    // The first two words are the version and the length, so instructions start at index 2.
    for (std::size_t at = 2; at < end;) {
        const uint32_t token = word(at);
        const uint32_t opcode = token & 0x7FF;
        std::size_t length = (token >> 24) & 0x7F;
        // Ordinary instructions hold their length in the token itself; a data block holds it in
        // the next word. Either way the length includes the token.
        if (opcode == 0x35) length = at + 1 < end ? word(at + 1) : 0; // a data block
        if (length == 0 || length > end - at) return true;            // the translator refuses it
        struct Kind {
            uint32_t opcode;
            char letter;
            uint32_t count;
        };
        static constexpr Kind kinds[] = {{0x58, 't', kMaxProgramTextures},   {0xA1, 't', kMaxProgramTextures},
                                         {0xA2, 't', kMaxProgramTextures},   {0x59, 'b', kMaxConstantBuffers},
                                         {0x5A, 's', kMaxSamplers}};
        for (const Kind& k : kinds) {
            if (opcode != k.opcode) continue;
            // The operand, its extension tokens, then its first index.
            std::size_t i = at + 1;
            while (i < at + length && (word(i) & 0x80000000u)) ++i;
            // Steps from the last operand token to the index. If the instruction ends before that,
            // only the search through the kinds stops and the walk goes on with the next
            // instruction.
            if (++i >= at + length) break;
            const uint32_t reg = word(i);
            // Registers count from zero, so a register equal to the count is already one too far;
            // the message names count - 1 as the last one allowed.
            if (reg >= k.count) {
                if (why) *why = std::string("register ") + k.letter + std::to_string(reg) + " beyond " + k.letter +
                                std::to_string(k.count - 1);
                return false;
            }
        }
        at += length;
    }
    return true;
}

// Writes what ReadResources reads back: header, bindings, blocks, variables, then the strings.
// Offsets not yet known are written as zero and patched once their target is reached.
std::vector<uint8_t> WriteResourceChunk(const ShaderReflection& r, const std::string& creator)
{
    const bool five = r.majorVersion >= 5;
    const uint32_t variableBytes = five ? kVariableBytes5 : kVariableBytes4;
    const uint32_t bindingBytes = r.majorVersion == 5 && r.minorVersion >= 1 ? kBindingBytes51 : kBindingBytes;
    std::vector<uint8_t> out;
    StringPool strings;
    Put(out, uint32_t(r.blocks.size()));
    Put(out, 0); // block table, patched below
    Put(out, uint32_t(r.bindings.size()));
    Put(out, 0); // binding table
    Put(out, uint32_t(r.minorVersion) | uint32_t(r.majorVersion) << 8 | r.programType << 16);
    Put(out, 0x100); // flags: no preshader
    strings.Add(out.size(), creator);
    Put(out, 0);
    if (five) {
        Put(out, FourCC("RD11"));
        for (uint32_t v : {kResourceHeaderBytes + kResourceExtensionBytes, kBlockBytes, variableBytes, 36u, 12u,
                           bindingBytes, 0u})
            Put(out, v);
    }

    // Byte 12 is the fourth header word, reserved above for the binding table.
    PutAt(out, 12, uint32_t(out.size()));
    for (const ReflectedBinding& b : r.bindings) {
        strings.Add(out.size(), b.name);
        Put(out, 0);
        for (uint32_t v : {b.type, b.returnType, b.dimension, b.sampleCount, b.bindPoint, b.bindCount, b.flags})
            Put(out, v);
        if (bindingBytes == kBindingBytes51) {
            Put(out, 0); // register space
            Put(out, 0); // range id
        }
    }
    PutAt(out, 4, uint32_t(out.size()));
    // Where each block record keeps the offset of its variables. The block records must lie side
    // by side, so the variables follow in a second pass and these places are filled then.
    std::vector<std::size_t> variableTables;
    for (const ReflectedBlock& b : r.blocks) {
        strings.Add(out.size(), b.name);
        Put(out, 0);
        Put(out, uint32_t(b.variables.size()));
        variableTables.push_back(out.size());
        Put(out, 0);
        Put(out, b.size);
        Put(out, b.flags);
        Put(out, b.type);
    }
    for (std::size_t i = 0; i < r.blocks.size(); ++i) {
        PutAt(out, variableTables[i], uint32_t(out.size()));
        for (const ReflectedVariable& v : r.blocks[i].variables) {
            strings.Add(out.size(), v.name);
            Put(out, 0);
            Put(out, v.startOffset);
            Put(out, v.size);
            Put(out, v.flags);
            Put(out, 0); // no type record
            Put(out, 0); // no default value
            // These four words bring the record from 24 to the 40 bytes that readers step by from
            // major version 5 on.
            if (five) {
                for (int k = 0; k < 2; ++k) {
                    Put(out, 0xFFFFFFFFu); // no texture or sampler range
                    Put(out, 0);
                }
            }
        }
    }
    // Has to be last, as the strings go behind everything written so far. It also pads the chunk
    // to a multiple of four bytes.
    strings.Place(out);
    return out;
}

std::vector<uint8_t> WriteSignatureChunk(const std::vector<SignatureParameter>& parameters)
{
    std::vector<uint8_t> out;
    StringPool strings;
    Put(out, uint32_t(parameters.size()));
    // The records start right behind the two header words.
    Put(out, 8);
    for (const SignatureParameter& p : parameters) {
        strings.Add(out.size(), p.semanticName);
        Put(out, 0);
        for (uint32_t v : {p.semanticIndex, p.systemValue, p.componentType, p.reg}) Put(out, v);
        // Puts the mask in byte 20 of the record and the read-write mask in byte 21, where
        // ReadSignature looks for them.
        Put(out, uint32_t(p.mask) | uint32_t(p.readWriteMask) << 8);
    }
    strings.Place(out);
    return out;
}

// With three chunks the offset table takes 12 bytes after the 32-byte header, so the first chunk
// starts at 44.
std::vector<uint8_t> WriteShaderContainer(const std::vector<ChunkData>& chunks)
{
    std::vector<uint8_t> out = {'D', 'X', 'B', 'C'};
    out.resize(20, 0); // checksum
    Put(out, 1);       // container version
    Put(out, 0);       // total size, patched below
    Put(out, uint32_t(chunks.size()));
    const std::size_t table = out.size();
    out.resize(table + 4 * chunks.size(), 0);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        PutAt(out, table + 4 * i, uint32_t(out.size()));
        Put(out, chunks[i].code);
        // The size is written before the padding is added, so a reader gets the chunk's exact
        // bytes without the filler.
        Put(out, uint32_t(chunks[i].bytes.size()));
        out.insert(out.end(), chunks[i].bytes.begin(), chunks[i].bytes.end());
        while (out.size() % 4) out.push_back(0);
    }
    // Byte 24 follows the signature, the checksum and the version. The total is known only now
    // that the last chunk and its padding are in place.
    PutAt(out, 24, uint32_t(out.size()));
    return out;
}

} // namespace pel::gfx
