/*
 * Turns an Object into a sealed shader container. Build copies the description into a reflection
 * record, numbers the signature registers, writes the chunks in a fixed order and hands the
 * finished container to Seal. Seal runs the MD5 block function over everything after the first 20
 * bytes, with its own padding of the tail, and stores the result in bytes 4 to 19. The small
 * helpers before Build only fill in description entries for callers to put into an Object.
 */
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
    // Rounds up to a multiple of 16: an end of 80 stays 80, 84 becomes 96, and an empty list gives
    // 0. The end is the furthest one, so variables may come in any order.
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
    // The position in the list decides the register, overwriting any reg the caller set, so
    // reordering inputs or outputs changes the layout.
    for (std::size_t i = 0; i < r.inputs.size(); ++i) r.inputs[i].reg = uint32_t(i);
    std::vector<gfx::SignatureParameter> outputs = object.outputs;
    for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i].reg = uint32_t(i);

    std::vector<gfx::ChunkData> chunks;
    if (object.resources) chunks.push_back({gfx::FourCC("RDEF"), gfx::WriteResourceChunk(r, "pel-fxo")});
    chunks.push_back({gfx::FourCC("ISGN"), gfx::WriteSignatureChunk(r.inputs)});
    chunks.push_back({gfx::FourCC("OSGN"), gfx::WriteSignatureChunk(outputs)});
    std::vector<uint32_t> tokens = object.program;
    if (tokens.empty()) tokens = {0x0100003Eu}; // ret
    // Version token (shader model 5.0) and length in words.
    tokens.insert(tokens.begin(), {kind << 16 | 0x50u, uint32_t(tokens.size() + 2)});
    std::vector<uint8_t> body;
    for (uint32_t word : tokens) {
        for (int i = 0; i < 4; ++i) body.push_back(uint8_t(word >> (8 * i)));
    }
    chunks.push_back({gfx::FourCC("SHEX"), std::move(body)});
    std::vector<uint8_t> container = gfx::WriteShaderContainer(chunks);
    // Sealing comes last because the digest covers the chunk bytes; a change to the container
    // after this needs another Seal.
    Seal(container);
    return container;
}

namespace {

// c must stay within 1 to 31, as a shift by 32 is undefined; the amounts in kS run from 4 to 23.
uint32_t Rotl(uint32_t x, uint32_t c) { return (x << c) | (x >> (32 - c)); }

// One block of the message digest.
void Digest(uint32_t (&state)[4], const uint8_t* block)
{
    static const uint32_t kK[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const uint32_t kS[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f, g;
        // Each run of 16 steps has its own mixing function and its own order over the message
        // words: step 16 reads word 1, step 32 word 5 and step 48 word 0.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is kept because it becomes the new a, while the sum below still needs the old
        // a and b; moving these assignments around changes the digest.
        const uint32_t next = d;
        d = c;
        c = b;
        // Each run has four rotation amounts, used in turn: step 17 takes kS[1 * 4 + 1], which is
        // 9.
        b = b + Rotl(a + f + kK[i] + m[g], kS[(i / 16) * 4 + i % 4]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void PutWord(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

} // namespace

void Seal(std::vector<uint8_t>& container)
{
    if (container.size() < 20) return;
    const uint8_t* data = container.data() + 20;
    const std::size_t size = container.size() - 20;
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::size_t done = 0;
    for (; size - done >= 64; done += 64) Digest(state, data + done);
    // The last block holds the bit length first and twice the byte length
    // plus one last, the rest of the bytes and the end marker between.
    const std::size_t left = size - done;
    const uint32_t bits = uint32_t(size * 8);
    uint8_t block[64] = {};
    // The leading length word, the marker byte and the last word take 9 of the 64 bytes, so at
    // most 55 data bytes fit beside them. With 56 to 63 left, the data and marker get a block of
    // their own, and the lengths go into a second, otherwise zero block.
    if (left >= 56) {
        std::copy(data + done, data + size, block);
        block[left] = 0x80;
        Digest(state, block);
        std::fill(std::begin(block), std::end(block), uint8_t(0));
        PutWord(block, bits);
    } else {
        PutWord(block, bits);
        std::copy(data + done, data + size, block + 4);
        block[4 + left] = 0x80;
    }
    PutWord(block + 60, uint32_t(size * 2) | 1u);
    Digest(state, block);
    // The result lands before the hashed range, so sealing the same container twice gives the same
    // bytes.
    for (int i = 0; i < 4; ++i) PutWord(container.data() + 4 + 4 * i, state[i]);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace pel::fxo
