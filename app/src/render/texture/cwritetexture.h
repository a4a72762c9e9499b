#pragma once

#include <cstdint>

#include "render/texture/ctexture.h"

namespace pel {

// A texture made empty at a size and format chosen at run time and then
// rewritten whole from CPU memory (CTexture::UpdateContents), as a movie's
// frames are.
class CWriteTexture : public CTexture {
public:
    CWriteTexture() = default;
    ~CWriteTexture() override = default;

    // The height comes first. One mip, shader-readable, no contents.
    gfx::HResult Create(uint32_t height, uint32_t width, uint32_t format, const char* name)
    {
        return CreatePlain(width, height, format, name);
    }
};

} // namespace pel
