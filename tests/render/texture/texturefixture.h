#pragma once

#include <lodepng.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/texture/ctexture.h"

namespace texturetest {

using TexturePtr = std::unique_ptr<pel::CTexture>;

// The CPU image of one subresource of a texture on the headless device.
inline std::vector<uint8_t> ReadBack(const pel::CTexture& t, uint32_t sub = 0)
{
    std::vector<uint8_t> bytes;
    if (t.m_texture) pel::gfx::headless::ReadSubresource(t.m_texture, sub, &bytes, nullptr);
    return bytes;
}

// A PNG of `channels` 8-bit channels per pixel in LodePNG's colour type.
inline std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& pixels, unsigned w, unsigned h, LodePNGColorType type)
{
    std::vector<uint8_t> png;
    lodepng::encode(png, pixels, w, h, type, 8);
    return png;
}

} // namespace texturetest
