#pragma once

#include <cstdint>
#include <string>

namespace pel {

// A texture object. The graphics side (decoding, the device texture, the
// texture cache) is not here yet: a texture carries its name and the kind
// of source it was made from.
class CTexture {
public:
    enum class Source { File, Png, Dds };

    CTexture(Source source, std::string name) : m_source(source), m_name(std::move(name)) {}
    virtual ~CTexture() = default;

    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    Source GetSource() const { return m_source; }
    const std::string& GetName() const { return m_name; }

private:
    Source m_source;
    std::string m_name;
};

// Each returns a new texture (null only when memory runs out); the caller
// owns it and destroys it through its virtual destructor.
CTexture* CreateTextureFromFile(const std::string& fileName);
CTexture* CreateTextureFromPng(const void* bytes, uint32_t size, const char* name);
CTexture* CreateTextureFromDds(const void* bytes, uint32_t size, const char* name);

} // namespace pel
