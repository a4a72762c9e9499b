#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace pel {
class CTexture;
}

// A texture an effect file names ("TXPR"), with the effect sampler its
// addressing bytes choose. It views the file image.
class CEffectTexture {
public:
    // Null when the payload is malformed (the addressing bytes or the name
    // do not end inside it) or the texture is not loaded: the texture cache
    // answers its placeholder for a name it does not hold.
    static std::unique_ptr<CEffectTexture> Read(std::span<const uint8_t> payload);

    // Addressing kind, flag A (repeat along U), flag B (repeat along V).
    const uint8_t* GetAddressing() const { return m_addressing; }
    std::string_view GetName() const { return m_name; }
    pel::CTexture* GetTexture() const { return m_texture; }
    // One of the nine effect samplers.
    int32_t GetSampler() const { return m_sampler; }
    std::span<const uint8_t> GetChunkPayload() const { return m_payload; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }

private:
    CEffectTexture() = default;

    const uint8_t* m_addressing = nullptr;
    std::string_view m_name;
    pel::CTexture* m_texture = nullptr;
    int32_t m_sampler = -1;
    std::span<const uint8_t> m_payload;
    int32_t m_index = -1;
};
