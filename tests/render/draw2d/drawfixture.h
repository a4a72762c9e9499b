#pragma once

#include <cstring>
#include <vector>

#include <Eigen/Core>

#include "platform/gfx/headless.h"
#include "render/device/cbuffer.h"
#include "render/devicefixture.h"
#include "render/shader/cshader.h"

namespace rendertest {

// The CPU image of a device buffer (what the last draw read, when nothing
// wrote it since).
inline std::vector<uint8_t> ImageOf(const pel::gfx::Ref<pel::gfx::Buffer>& buffer)
{
    std::vector<uint8_t> bytes;
    pel::gfx::headless::ReadSubresource(buffer, 0, &bytes, nullptr);
    return bytes;
}

template <class T>
T ReadAt(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

// The program's block 0 as recorded: its matrix in the first 64 bytes.
inline Eigen::Matrix4f MatrixAt(const std::vector<uint8_t>& block)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Zero();
    if (block.size() >= 64) std::memcpy(m.data(), block.data(), 64);
    return m;
}

inline uint64_t IdOf(const pel::gfx::Ref<pel::gfx::Buffer>& b) { return b ? b->GetId() : 0; }

// The uniform buffer a draw's vertex stage read at register 0.
inline uint64_t VertexConstantAt0(const pel::gfx::headless::DrawCall& d)
{
    const auto& cb = d.pipeline.stages[static_cast<int>(pel::gfx::ShaderStage::Vertex)].constantBuffers;
    return cb.empty() ? 0 : cb[0];
}

} // namespace rendertest
