// Drawing an effect node: sprites, revolved primitives and models, with their blocks and states.
#include <Eigen/Geometry>
#include <Eigen/LU>

#include "effect/ceffectmng.h"
#include "effect/ceffectresource.h"
#include "effect/ceffectshadertable.h"
#include "effect/ceffecttexture.h"
#include "effect/ctpeater.h"
#include "effect/ctpeaterbelt.h"
#include "effect/ctpeatersampler.h"
#include "effect/effectdraw.h"
#include "render/camera/camera.h"
#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/model/canimation.h"
#include "render/model/cmeshdraw.h"
#include "render/shader/cshader.h"

namespace pel {

namespace {

// Draws one effect node, choosing the path by drawableKind: 0 to 8 are sprites, 10 a belt, 11 a
// revolved primitive, 12 and 13 models. Draw sets the blend state and the sampler number for
// whichever path follows, then hands models off early, since they set up their own transforms. The
// other kinds share one transform and the node's rasterizer and depth states, which are fetched
// when first needed and kept in the node. Sprites, primitives and kind 12 fill a constant block
// and write it to the program they have bound.
constexpr int kBackCulled = 2;

// The block of programs that light by normals: transform, normal matrix,
// world, a point, then the shared entries.
void FillNormalBlock(effectdraw::Block& b, const CTPeater& e, float factor, const Eigen::Matrix4f& transform,
                     const Eigen::Matrix4f& world, const Eigen::Vector3f& point)
{
    b.Matrix(0, transform);
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale: a
    // world scale of (2, 1, 1) gives (0.5, 1, 1) here.
    b.Matrix(64, world.inverse().transpose());
    b.Matrix(128, world);
    b.Floats(192, {point.x(), point.y(), point.z()});
    effectdraw::FillEntries(b, e, factor, effectdraw::kLitEntries);
}

void ApplyStates(CContext& context, const CTPeater& e)
{
    if (e.rasterizerState != nullptr) e.rasterizerState->Apply(context);
    if (e.renderState != nullptr) e.renderState->Apply(context);
}

void ApplyBackCulled(CContext& context)
{
    if (const CEffectShaderTable* table = GetEffectShaderTable()) {
        if (CRasterizerState* state = table->GetFixedState(kBackCulled)) state->Apply(context);
    }
}

} // namespace

// Draw calls this only while the pointer is null, so a state already fetched stays in use when
// cullMode changes, until this is called again. Without a table the pointer is left as it was.
void CTPeater::BindRasterizerState()
{
    if (const CEffectShaderTable* table = GetEffectShaderTable()) rasterizerState = table->GetRasterizerState(cullMode);
}

void CTPeater::BindRenderState()
{
    if (CEffectShaderTable* table = GetEffectShaderTable()) renderState = table->GetDepthState(EffectDepthDesc(*this));
}

void CTPeater::MakeBelt()
{
    // The old belt goes before Make runs, so Make sees a node without one and the two never exist
    // together.
    belt.reset();
    belt = CTPeaterBeltPrim::Make(*this);
}

void CTPeater::Draw(CContext& context, float factor)
{
    if (drawableKind == 9 || texture == nullptr || texture->GetTexture() == nullptr) return;
    ApplyBlendState(EffectBlendState(blendMode), context);
    // Commands 37 and 38 of the schedule set the override; kind 0 with repeat along U alone picks
    // sampler 3.
    if (samplerOverride != 0) {
        sampler = CTPeaterSampler::Get(samplerOverrideKind, samplerOverrideRepeat[0] != 0, samplerOverrideRepeat[1] != 0);
    }
    // A node of kind 12 or 13 without a model falls through and draws nothing, as no later branch
    // takes those kinds.
    if (model != nullptr && (drawableKind == 12 || drawableKind == 13)) {
        if (drawableKind == 12) {
            DrawModelInParticleSpace(context, factor);
        } else {
            DrawModelAnimated(context);
        }
        return;
    }
    if (rasterizerState == nullptr) BindRasterizerState();
    if (renderState == nullptr) BindRenderState();
    ApplyStates(context, *this);

    const Eigen::Matrix4f world = effectdraw::World4(*this);
    Eigen::Matrix4f transform;
    if (rotationMode != 2) {
        transform = effectdraw::CameraOf(*this).m_viewProjection * world;
    } else {
        constexpr float kScreenScale = 1.0f;
        Eigen::Matrix4f screen = HasDevice() ? GetDevice()->m_screenMatrix : Eigen::Matrix4f::Identity();
        screen(0, 0) *= kScreenScale;
        // Negating the Y scale turns the screen's Y axis over for nodes in rotation mode 2.
        screen(1, 1) = -screen(1, 1) * kScreenScale;
        if (manager != nullptr && manager->m_screenRotation != 0.0f) {
            Eigen::Matrix4f turn = Eigen::Matrix4f::Identity();
            turn.topLeftCorner<3, 3>() = Eigen::AngleAxisf(manager->m_screenRotation, Eigen::Vector3f::UnitZ()).toRotationMatrix();
            // The turn stands between screen and world, so it swings the already placed node
            // around the origin, not around the node's own centre.
            screen = screen * turn;
        }
        transform = screen * world;
    }

    CEffectShaderTable* table = GetEffectShaderTable();
    if (drawableKind == 10) {
        if (belt == nullptr) return;
        effectdraw::BindInstanceTextures(context, *this);
        belt->Draw(context, factor);
        return;
    }
    if (drawableKind == 11) {
        // Resource and primitive are checked here because DrawRevolvedPrimitive dereferences both
        // without a test.
        const CEffectPrimitive* primitive = resource != nullptr ? resource->GetPrimitive() : nullptr;
        CShader* program =
            table != nullptr && primitive != nullptr ? table->GetProgram(RevolvedProgramSlot(primitive->hasNormals, soft != 0)) : nullptr;
        if (program == nullptr) return;
        program->Bind(context);
        effectdraw::BindInstanceTextures(context, *this);
        DrawRevolvedPrimitive(context, *program, transform, factor);
        return;
    }
    if (drawableKind >= 0 && drawableKind <= 8) DrawSprite(context, transform, factor);
}

void CTPeater::DrawSprite(CContext& context, const Eigen::Matrix4f& transform, float factor)
{
    CEffectShaderTable* table = GetEffectShaderTable();
    const bool masked = effectdraw::HasDrawableMask(*this);
    CShader* program = table != nullptr ? table->GetProgram(SpriteProgramSlot(blendMode == 0, masked, soft != 0)) : nullptr;
    // A program implies a table, so the table is used below without another test.
    if (program == nullptr) return;
    program->Bind(context);
    effectdraw::BindInstanceTextures(context, *this);
    effectdraw::Block block(180);
    if (masked) {
        effectdraw::BindMask(context, *this);
        const float* r = mask->uvRect;
        // The mask's rectangle takes bytes 112 to 127 and its turn bytes 160 to 175, both inside
        // the 180 byte block.
        block.Floats(112, {r[0], r[1], r[2], r[3]});
        const Eigen::Vector4f turn = effectdraw::RotationEntry(mask->rotation);
        block.Floats(160, {turn[0], turn[1], turn[2], turn[3]});
    }
    effectdraw::FillEntries(block, *this, factor, effectdraw::kSpriteEntries);
    block.Matrix(0, transform);
    effectdraw::WriteBlock(context, *program, 0, block);
    table->DrawPivotQuad(context, drawableKind);
}

void CTPeater::DrawRevolvedPrimitive(CContext& context, CShader& program, const Eigen::Matrix4f& transform, float factor)
{
    const CEffectPrimitive& primitive = *resource->GetPrimitive();
    const CVertexBuffer* vertices = resource->GetPrimitiveBuffer();
    const Eigen::Matrix4f world = effectdraw::World4(*this);
    effectdraw::Block block(primitive.hasNormals ? 320 : 180);
    if (primitive.hasNormals) {
        const Eigen::Vector3f p = world.col(3).head<3>();
        // The point handed to the block lies cameraDistance past the node on the line from the
        // eye: eye (0, 0, -10), node at the origin and distance 5 give (0, 0, 5). With the eye on
        // the node, d stays zero and the point is the node's own position.
        Eigen::Vector3f d = p - effectdraw::EyeOf(effectdraw::CameraOf(*this));
        const float length = d.norm();
        if (length > 0.0f) d /= length;
        FillNormalBlock(block, *this, factor, transform, world, p + d * primitive.cameraDistance);
    } else {
        effectdraw::FillEntries(block, *this, factor, effectdraw::kSpriteEntries);
        block.Matrix(0, transform);
    }
    effectdraw::WriteBlock(context, program, 0, block);
    if (vertices == nullptr || !vertices->m_buffer) return;
    vertices->m_buffer->BindByKind(context, 0, 1, nullptr);
    gfx::Context* c = context.GetContext();
    c->SetPrimitiveTopology(gfx::Topology::TriangleList);
    c->SetIndexBuffer(nullptr, gfx::Format::R16_Uint, 0);
    c->Draw(primitive.vertexCount, 0);
    if (cullMode == 3) {
        // Inner faces first, then the outer ones over them.
        ApplyBackCulled(context);
        c->Draw(primitive.vertexCount, 0);
    }
}

void CTPeater::DrawModelInParticleSpace(CContext& context, float factor)
{
    CEffectShaderTable* table = GetEffectShaderTable();
    if (table == nullptr || model->m_meshes.empty()) return;
    CShader* program = table->GetProgram(ModelProgramSlot(model->m_vertexKind, soft != 0));
    if (program == nullptr) return;
    program->Bind(context);
    const geom::Camera& camera = effectdraw::CameraOf(*this);
    const Eigen::Matrix4f world = effectdraw::World4(*this) * model->m_baseMatrix;
    const Eigen::Matrix4f transform = camera.m_viewProjection * world;
    effectdraw::Block block(model->m_hasNormals ? 320 : 180);
    if (model->m_hasNormals) {
        FillNormalBlock(block, *this, factor, transform, world, effectdraw::EyeOf(camera));
    } else {
        effectdraw::FillEntries(block, *this, factor, effectdraw::kSpriteEntries);
        block.Matrix(0, transform);
    }
    effectdraw::WriteBlock(context, *program, 0, block);
    effectdraw::BindInstanceTextures(context, *this);
    // Draw returns for models before it binds any states, so this path has to fetch and apply them
    // itself.
    if (rasterizerState == nullptr) BindRasterizerState();
    if (renderState == nullptr) BindRenderState();
    ApplyStates(context, *this);
    // Only the first mesh is used here; the empty test above makes front() valid.
    CMeshDraw& mesh = *model->m_meshes.front();
    mesh.BindVertexBuffer(context);
    if (cullMode == 3) {
        ApplyBackCulled(context);
        mesh.BindVertexBuffer(context);
    }
}

void CTPeater::DrawModelAnimated(CContext& context)
{
    // The model is the manager's, posed here for this one draw.
    auto* posed = const_cast<CTPeaterModel*>(model);
    if (posed->m_meshes.empty()) return;
    const geom::Camera& camera = effectdraw::CameraOf(*this);
    posed->m_root.m_local = effectdraw::World4(*this);
    posed->m_root.m_world = posed->m_root.m_local;
    // The order matters: the pose changes the transforms, the transforms feed the skin matrices,
    // and only then can the model be drawn. Another node sharing this model must pose it anew
    // before its own draw.
    if (CAnimation* animation = posed->GetAnimation(0)) animation->Apply(time, 1.0f);
    posed->UpdateTransforms(&camera, false);
    posed->UpdateSkinMatrices();
    posed->Draw(context, camera);
}

} // namespace pel
