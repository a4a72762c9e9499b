#include "render/texture/ctexture.h"

#include <new>

namespace pel {

CTexture* CreateTextureFromFile(const std::string& fileName)
{
    return new (std::nothrow) CTexture(CTexture::Source::File, fileName);
}

CTexture* CreateTextureFromPng(const void* /*bytes*/, uint32_t /*size*/, const char* name)
{
    return new (std::nothrow) CTexture(CTexture::Source::Png, name ? name : "");
}

CTexture* CreateTextureFromDds(const void* /*bytes*/, uint32_t /*size*/, const char* name)
{
    return new (std::nothrow) CTexture(CTexture::Source::Dds, name ? name : "");
}

} // namespace pel
