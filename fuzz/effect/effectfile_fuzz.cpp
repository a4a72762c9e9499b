// Effect files from any bytes, loaded over a texture cache holding the
// writer's sample textures: no input may read outside the image. Every
// node's curve is evaluated at a few times, and the emitter, force and mask
// records take the node's constant parameters as an instance would. An
// instance of each effect takes them as its channels and lives a few frames,
// and so does one that trails the effect's belt; every node is evaluated
// and every scheduled command run once more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "effect/ceffectmng.h"
#include "effect/ceffectrecords.h"
#include "effect/ctpeater.h"
#include "effect/ctpeaterbelt.h"
#include "render/texture/ctexture.h"

namespace {

struct Cache {
    Cache()
    {
        pel::RegisterTextureName(&first, "fx_tex_0");
        pel::RegisterTextureName(&second, "fx_tex_1");
    }
    pel::CTexture first;
    pel::CTexture second;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Cache cache;
    CEffectMng mng(std::span<const uint8_t>(data, size));
    const CEffectTexture* texture = mng.GetTextures().empty() ? nullptr : mng.GetTextures()[0].get();
    volatile float sink = 0.0f;
    for (const auto& effect : mng.GetEffects()) {
        pel::CTPeater instance(effect.get());
        pel::CTPeater child(effect.get(), nullptr, &instance);
        pel::CTPeater trail(effect.get());
        trail.SetChannel(35, 10.0f, 0);
        for (const CEffectNode& node : effect->GetNodes()) {
            for (float t : {-1.0f, 0.0f, 7.5f, 1e9f, INFINITY, NAN}) sink = sink + node.EvaluateCurve(t, 2.0f);
            CEffectEmitter emitter(&node);
            CEffectForce force(&node);
            CEffectMask mask(&node, texture);
            for (const CEffectParameter& p : node.GetParameters()) {
                const float value = p.sourceId == 0 ? p.value : node.EvaluateCurve(p.value, 1.0f);
                emitter.SetChannel(p.channel, value);
                force.SetChannel(p.channel, value);
                mask.SetChannel(p.channel, value, mng);
                instance.SetChannel(p.channel, value, p.mode);
                child.SetChannel(p.channel, value, p.mode);
                trail.SetChannel(p.channel, value, p.mode);
            }
            emitter.RebuildMatrix();
            emitter.SyncCount(25.0f, 2.0f);
            mask.UpdateUv();
            sink = sink + emitter.localMatrix(0, 0) + mask.uvRect[0];
        }
        for (float dt : {0.0f, 1.0f, 3.5f, 1e30f, NAN}) {
            instance.Advance(dt);
            child.Advance(dt, 9);
            trail.Advance(dt);
        }
        sink = sink + instance.worldMatrix(0, 0) + instance.drawKey + instance.uvRect[0] + child.drawKey;
        if (trail.belt != nullptr) sink = sink + trail.belt->GetVertexBuffer().Vertices()[0].width;
        for (const CEffectNode& node : effect->GetNodes()) sink = sink + instance.EvaluateNode(node.GetId());
        instance.RunSchedule(instance.time, true, false);
        for (const CEffectCommand& c : effect->GetSchedule()) {
            sink = sink + (instance.ExecuteCommand(c) ? 1.0f : 0.0f);
            for (uint16_t i = 0; i < c.GetOperandCount(); ++i) sink = sink + float(c.GetOperand(i) & 1);
        }
    }
    return 0;
}
