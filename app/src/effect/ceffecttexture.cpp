// A texture an effect file names, with the sampler its addressing bytes choose.
#include "effect/ceffecttexture.h"

#include <string>

#include "effect/ceffectresource.h"
#include "effect/ctpeatersampler.h"
#include "render/model/zem2.h"
#include "render/texture/ctexture.h"

std::unique_ptr<CEffectTexture> CEffectTexture::Read(std::span<const uint8_t> payload)
{
    constexpr size_t kNameAt = 8;
    if (payload.size() < kNameAt) return nullptr;
    // Held in 64 bits so that the sum below cannot wrap: in 32 bits an offset of 0xFFFFFFFE plus 3
    // would become 1 and pass the check.
    const uint64_t at = pel::zem::ReadU32(payload.data() + 4);
    if (at + 3 > payload.size()) return nullptr;
    const std::optional<std::string_view> name = ReadEffectName(payload.subspan(kNameAt));
    if (!name) return nullptr;
    pel::CTexture* texture = pel::FindTexture(std::string(*name));
    if (texture == nullptr || texture == pel::GetTextureFallback()) return nullptr;

    // The constructor is private, which rules out make_unique. Every check comes before this, so a
    // failure has nothing to undo.
    std::unique_ptr<CEffectTexture> record(new CEffectTexture());
    // Points into the payload, like the name, so the payload's bytes must outlive the record.
    record->m_addressing = payload.data() + at;
    record->m_name = *name;
    record->m_texture = texture;
    record->m_sampler = pel::CTPeaterSampler::Get(record->m_addressing[0], record->m_addressing[1] != 0,
                                                     record->m_addressing[2] != 0);
    record->m_payload = payload;
    return record;
}
