#include "game/field/cenvsoundmng.h"

#include <cstring>

using namespace scenedata;

namespace {
CEnvSoundMng* g_envSound = nullptr;
}

CEnvSoundMng* CEnvSoundMng::GetInstance() { return g_envSound; }
void CEnvSoundMng::SetInstance(CEnvSoundMng* mng) { g_envSound = mng; }

std::unique_ptr<SoundArea> SoundArea::Create(Bytes payload, const RecordName& name)
{
    if (payload.size() < kRead) return nullptr;
    auto s = std::make_unique<SoundArea>();
    std::memcpy(s->m_payload.data(), payload.data(), kCopy);
    s->m_name = name;
    s->m_soundKind = I32At(payload, 32);
    s->m_invHalfX = 1.0f / F32At(payload, 16);
    s->m_invHalfZ = 1.0f / F32At(payload, 20);
    return s;
}

bool SoundArea::Contains(const WorldPos& p, float yaw, float tolerance) const
{
    const Bytes b(m_payload);
    const Zone zone{{F32At(b, 0), F32At(b, 4), F32At(b, 8)}, F32At(b, 16), F32At(b, 20), m_invHalfX, m_invHalfZ,
                    I16At(b, 24)};
    return ZoneContains(zone, p, yaw, tolerance);
}
