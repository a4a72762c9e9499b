#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldsweep.h"
#include "geom/collision/ctcollider.h"
#include "geom/mathkit.h"
#include "peb/pebwriter.h"
#include "render/camera/cappcamera.h"
#include "render/model/cmaterial.h"
#include "render/model/zem2.h"
#include "zem/zemwriter.h"

// What the field's weather and sky shows are tested over: effects of the
// field's effect manager written by the effect-file writer, a main game
// that holds them and a field camera, the player, the sweep and the
// generator, each scripted.
namespace skytest {

// An effect of that name: endless without a life; with one, it ends once
// that many frames have passed. `register0` sets register 0's x when it
// starts.
struct EffectSpec {
    std::string name;
    std::optional<int32_t> life = std::nullopt;
    std::optional<float> register0 = std::nullopt;
};

inline pel::pebw::Bytes EffectFile(const std::vector<EffectSpec>& specs)
{
    namespace pw = pel::pebw;
    std::vector<pw::Chunk> chunks;
    for (const EffectSpec& s : specs) {
        pw::Effect e;
        e.name = s.name;
        e.nodes = {pw::MakeNode(1, 2, 0, {{0, 78, 0, static_cast<float>(s.life.value_or(-1))}})};
        if (s.register0) e.schedule = {pw::MakeCommand(0, 0, 0, 5, {pw::Register(0, 1), pw::Literal(*s.register0)}, true)};
        chunks.push_back(pw::EffectChunk(e));
    }
    return pw::File(chunks);
}

// A main game as the shows reach it: its common effect manager over the
// effects and its field camera. Registered while it lives.
class FieldGame : public CTaskMainGame {
public:
    explicit FieldGame(const std::vector<EffectSpec>& specs) : image(EffectFile(specs)), mng(image)
    {
        mng.m_camera = &camera;
        CTaskMainGame::SetInstance(this);
    }
    ~FieldGame() override
    {
        if (CTaskMainGame::GetInstance() == this) CTaskMainGame::SetInstance(nullptr);
    }
    FieldGame(const FieldGame&) = delete;
    FieldGame& operator=(const FieldGame&) = delete;

    CEffectMng* GetCommonEffectMng() const override { return const_cast<CEffectMng*>(&mng); }
    CAppCamera* GetFieldView() override { return &camera; }

    // The live instances of that effect, finished or not.
    std::vector<pel::CTPeater*> Live(std::string_view name) const
    {
        std::vector<pel::CTPeater*> out;
        for (const auto& e : mng.GetLiveEffects()) {
            if (e->GetResource() != nullptr && e->GetResource()->GetName() == name) out.push_back(e.get());
        }
        return out;
    }
    // Those of them not finished.
    size_t Running(std::string_view name) const
    {
        size_t n = 0;
        for (const pel::CTPeater* e : Live(name)) n += e->finished == 0 ? 1 : 0;
        return n;
    }

    pel::pebw::Bytes image;
    CEffectMng mng;
    CAppCamera camera;
};

// The active player with a first material whose "BaseColor" (key 1) is
// `rgb`, when given.
class ColouredPlayer {
public:
    ColouredPlayer()
        : m_matrBytes(pel::zemw::Write(pel::zemw::Chunk("MATR", {}, {pel::zemw::String("NAME", "skin")})))
    {
        const pel::zem::Chunk matr = *pel::zem::ChunkSequence(pel::zem::Bytes(m_matrBytes)).begin();
        m_player->m_materials.push_back(std::make_unique<pel::CMaterial>(matr));
    }
    CPlayer& operator*() const { return *m_player; }
    CPlayer* operator->() const { return m_player.get(); }

    void GiveBaseColour(float r, float g, float b)
    {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
        pel::MaterialParameter p;
        p.name = "BaseColor";
        p.variant = 1;
        p.value = rgb;
        p.count = 3;
        m_player->GetMaterial(0)->m_parameters.push_back(p);
    }
    void Place(float x, float y, float z) { m_player->SetPosition(CharaVector{x, y, z, 1.0f}); }

    float rgb[3] = {0.0f, 0.0f, 0.0f};

private:
    pel::zemw::Bytes m_matrBytes;
    charatest::ActivePlayer<CPlayer> m_player;
};

// The generator answers the scripted values in order, then values of a
// full-period sequence, all distinct: a draw repeated for ever would keep
// the sky shows' column loops turning.
class ScriptedRandom {
public:
    ScriptedRandom()
    {
        SetRandomSource([this]() -> uint32_t {
            ++drawn;
            if (values.empty()) {
                m_next = m_next * 1664525u + 1013904223u;
                return m_next;
            }
            const uint32_t v = values.front();
            values.pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { SetRandomSource({}); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // The draw that gives `value` as a float in [1, 2) or [2, 4): its
    // mantissa in the top 23 bits.
    static uint32_t Mantissa(float value) { return (std::bit_cast<uint32_t>(value) & 0x7FFFFFu) << 9; }
    // The draw that gives `k` of n as (value * n) >> 32.
    static uint32_t Below(uint32_t k, uint32_t n)
    {
        return static_cast<uint32_t>(((uint64_t{k} << 32) + n - 1) / n);
    }

    std::deque<uint32_t> values;
    int drawn = 0;

private:
    uint32_t m_next = 12345u;
};

// The field sweep noted and answered: ground at `ground` when set.
class ScriptedGround {
public:
    struct Sweep {
        uint32_t query = 0;
        int mode = 0;
        uint32_t groups = 0;
        Eigen::Vector4f start = Eigen::Vector4f::Zero();
        Eigen::Vector4f delta = Eigen::Vector4f::Zero();
        float radius = 0.0f;
    };

    ScriptedGround()
    {
        SetFieldSweep([this](uint32_t query, pel::CTCollider& shape, int mode, uint32_t groups) -> CHit* {
            Sweep s{query, mode, groups};
            if (shape.GetType() == pel::kCTCapsule) {
                const auto* c = static_cast<pel::CTCapsule*>(shape.GetWorldShape());
                s.start = c->axis.start;
                s.delta = c->axis.delta;
                s.radius = c->radius;
            }
            sweeps.push_back(s);
            if (!ground) return nullptr;
            shape.GetHitResult().point = pel::CTVector(s.start.x(), *ground, s.start.z(), 1.0f);
            return &m_hit;
        });
    }
    ~ScriptedGround() { SetFieldSweep({}); }
    ScriptedGround(const ScriptedGround&) = delete;
    ScriptedGround& operator=(const ScriptedGround&) = delete;

    std::optional<float> ground;
    std::vector<Sweep> sweeps;

private:
    CHit m_hit{0};
};

} // namespace skytest
