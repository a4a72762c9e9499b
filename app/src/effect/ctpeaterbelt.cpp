// Dynamic vertex buffers and the belt trail drawn behind a belt instance.
#include "effect/ctpeaterbelt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effect/ceffectresource.h"
#include "effect/ceffectshadertable.h"
#include "effect/ctpeater.h"
#include "effect/effectdraw.h"
#include "render/camera/camera.h"
#include "render/device/ccontext.h"
#include "render/shader/cshader.h"

namespace pel {

// Builds a trail of points behind an effect instance, keeps a vertex copy of it in memory and
// draws it as one line strip. Make sizes every array from the effect's belt data and starts all
// points at the owner's position. Update then moves the points, derives a fade per segment,
// rewrites the whole vertex copy and marks it dirty. Draw fills two constant blocks, and binding
// the buffer uploads the copy if it is marked. The belt keeps a plain pointer to its owner, which
// must outlive it.
template <class T>
CDynamicVertexBuffer<T>::CDynamicVertexBuffer(uint32_t count) : m_count(count)
{
    // Raw aligned storage, zeroed without running constructors, so T must be a plain data type.
    // The destructor has to release it with the same alignment.
    m_copy = static_cast<T*>(::operator new[](sizeof(T) * count, std::align_val_t(32)));
    std::memset(static_cast<void*>(m_copy), 0, sizeof(T) * count);
    m_buffer = std::make_unique<CBuffer>(CBuffer::kVertex, gfx::Usage::Dynamic, static_cast<uint32_t>(sizeof(T) * count),
                                         static_cast<uint32_t>(sizeof(T)), nullptr);
}

template <class T>
CDynamicVertexBuffer<T>::~CDynamicVertexBuffer()
{
    ::operator delete[](static_cast<void*>(m_copy), std::align_val_t(32));
    m_copy = nullptr;
    m_buffer.reset();
}

template <class T>
void CDynamicVertexBuffer<T>::Bind(CContext& context)
{
    if (!m_buffer || !m_buffer->m_buffer) return;
    gfx::Context* c = context.GetContext();
    // WriteDiscard drops the old contents, so the full copy is written each time. The flag is
    // cleared only after a successful map; a failed one is tried again at the next bind.
    if (m_dirty) {
        gfx::MappedSubresource mapped;
        if (c->Map(m_buffer->m_buffer, 0, gfx::MapType::WriteDiscard, 0, &mapped) == gfx::kOk && mapped.data) {
            std::memcpy(mapped.data, m_copy, sizeof(T) * m_count);
            c->Unmap(m_buffer->m_buffer, 0);
            m_dirty = false;
        }
    }
    m_buffer->BindByKind(context, 0, 1, nullptr);
}

// The template bodies live in this source file, so another vertex type needs its own instantiation
// here to link.
template class CDynamicVertexBuffer<CTPeaterBeltPrim::PeaterBeltVertex>;

std::unique_ptr<CTPeaterBeltPrim> CTPeaterBeltPrim::Make(CTPeater& owner)
{
    const CEffectResource* effect = owner.GetResource();
    const CEffectBelt* source = effect != nullptr ? effect->GetBelt() : nullptr;
    // A trail of fewer than two points has no segment to draw, and its
    // last fade would read before the first.
    if (source == nullptr || source->pointCount < 2) return nullptr;
    std::unique_ptr<CTPeaterBeltPrim> belt(new CTPeaterBeltPrim());
    CTPeaterBeltPrim& b = *belt;
    b.m_owner = &owner;
    b.m_pointCount = std::min<int32_t>(source->pointCount, kMaxPoints);
    b.m_mode = source->mode;
    b.m_spacing = source->spacing;
    b.m_width = source->width;
    b.m_textureMode = source->textureMode;
    const Eigen::Vector3f at = owner.worldMatrix.col(3);
    b.m_points.assign(static_cast<std::size_t>(b.m_pointCount), at);
    b.m_values.assign(static_cast<std::size_t>(b.m_pointCount), PointValue{});
    b.m_fades.assign(static_cast<std::size_t>(b.m_pointCount), 1.0f);
    if (b.m_mode == 0) {
        // A time of 0 marks an entry as not yet recorded, and its position is the place where the
        // belt was made.
        for (HistoryEntry& e : b.m_history) e = HistoryEntry{at, 0.0f};
    }
    b.m_ringPosition = 0;
    b.m_accumulated = 0.0f;
    // Two extra vertices at each end. At 252 points this gives 256 vertices, whose last number,
    // 255, still fits the vertex byte.
    b.m_vertexCount = b.m_pointCount + 4;
    b.m_buffer = std::make_unique<CDynamicVertexBuffer<PeaterBeltVertex>>(static_cast<uint32_t>(b.m_vertexCount));
    b.m_programSlot = BeltProgramSlot(owner.blendMode == 0, effectdraw::HasDrawableMask(owner), owner.soft != 0);
    b.m_segmentLimit = b.TableLimit();
    b.m_active = true;
    return belt;
}

int32_t CTPeaterBeltPrim::TableLimit() const
{
    const bool mask = effectdraw::HasDrawableMask(*m_owner);
    const bool soft = m_owner->soft != 0;
    if (mask && soft) return 12;
    if (soft) return 14;
    if (mask) return 17;
    return 20;
}

void CTPeaterBeltPrim::SetSegmentLimit(int32_t n)
{
    const int32_t table = TableLimit();
    m_segmentLimit = n <= 0 ? table : std::min(n, table);
}

// Walks from the newest entry to older ones. With stored times of 0.5 each and a target of 1.0,
// the second newest entry is returned.
int32_t CTPeaterBeltPrim::WalkHistory(float target) const
{
    int32_t at = m_ringPosition;
    if (m_history[static_cast<std::size_t>(at)].time == 0.0f) return at;
    float sum = 0.0f;
    // A target never reached (large spacing, NaN) stops after one turn.
    for (int32_t n = 0; n < kHistory; ++n) {
        sum += m_history[static_cast<std::size_t>(at)].time;
        if (sum >= target) break;
        const int32_t before = at == 0 ? kHistory - 1 : at - 1;
        // After a full turn the walk stays on the oldest entry; one more step would wrap to the
        // newest.
        if (n + 1 == kHistory) break;
        at = before;
        // Stops on the unrecorded entry itself, so points beyond the recorded history rest at the
        // belt's starting place.
        if (m_history[static_cast<std::size_t>(at)].time == 0.0f) break;
    }
    return at;
}

void CTPeaterBeltPrim::Update(float dt)
{
    const CTPeater& owner = *m_owner;
    m_points[0] = owner.worldMatrix.col(3);
    if (m_mode == 0) {
        m_accumulated += dt;
        // Recorded times are thus above 0.25 and cannot be mistaken for the unrecorded mark. Steps
        // of 0.1 record 0.3 on the third call.
        if (m_accumulated > 0.25f) {
            m_ringPosition = m_ringPosition == kHistory - 1 ? 0 : m_ringPosition + 1;
            m_history[static_cast<std::size_t>(m_ringPosition)] = HistoryEntry{m_points[0], m_accumulated};
            m_accumulated = 0.0f;
        }
    }
    const float length = owner.frameScale.y();
    float step = length * m_spacing;
    const float w = m_width * owner.frameScale.x();
    const int32_t count = m_pointCount;
    // Runs front to back because each rope point is pulled towards its predecessor's new position.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (!m_active) {
            m_fades[static_cast<std::size_t>(i)] = 1.0f;
            continue;
        }
        Eigen::Vector3f& from = m_points[static_cast<std::size_t>(i)];
        Eigen::Vector3f& to = m_points[static_cast<std::size_t>(i + 1)];
        float d = (to - from).norm();
        if (m_mode == 1) {
            // The rope only pulls, never pushes: with a step of 2, a point 5 away moves to 2 away
            // and gets fade 1, while one 1 away stays and gets 0.5.
            if (d >= step) {
                Eigen::Vector3f dir = to - from;
                if (d > 0.0f) dir /= d;
                to = from + dir * step;
                d = step;
            }
        } else {
            // For spacing 0.5 and length 2, point 3 looks 3 units of time back.
            const float target = static_cast<float>(i + 1) * m_spacing * length;
            to = m_history[static_cast<std::size_t>(WalkHistory(target))].position;
            step = w * m_values[static_cast<std::size_t>(i + 1)].width;
        }
        // A zero step leaves a still segment unfaded and a moving one whole.
        const float fade = step > 0.0f ? d / step : (d > 0.0f ? 1.0f : 0.0f);
        // The NaN test comes first because clamp would pass a NaN through.
        m_fades[static_cast<std::size_t>(i)] = std::isnan(fade) ? 0.0f : std::clamp(fade, 0.0f, 1.0f);
    }
    // The last point starts no segment, so its fade continues the line of the two before it: 0.6
    // and 0.4 give 0.2.
    const float before = count >= 3 ? m_fades[static_cast<std::size_t>(count - 3)] : 0.0f;
    m_fades[static_cast<std::size_t>(count - 1)] =
        std::max(0.0f, 2.0f * m_fades[static_cast<std::size_t>(count - 2)] - before);

    PeaterBeltVertex* v = m_buffer->Vertices();
    for (int32_t j = 0; j < m_vertexCount; ++j) {
        // Repeats the end points: four points fill eight vertices as 0, 0, 0, 1, 2, 3, 3, 3.
        const auto n = static_cast<std::size_t>(std::clamp(j - 2, 0, count - 1));
        const Eigen::Vector3f& p = m_points[n];
        PeaterBeltVertex& out = v[j];
        out.x = p.x();
        out.y = p.y();
        out.z = p.z();
        out.width = m_fades[n] * m_values[n].width * w;
        out.alpha = m_fades[n] * m_values[n].alpha;
        out.vertex = static_cast<uint8_t>(j);
        out.point = static_cast<uint8_t>(n);
        out.unused[0] = out.unused[1] = 0;
    }
    m_buffer->MarkDirty();
}

void CTPeaterBeltPrim::Draw(CContext& context, float factor)
{
    CEffectShaderTable* table = GetEffectShaderTable();
    CShader* program = table != nullptr ? table->GetProgram(m_programSlot) : nullptr;
    if (program == nullptr) return;
    const CTPeater& owner = *m_owner;
    const geom::Camera& camera = effectdraw::CameraOf(owner);
    program->Bind(context);

    effectdraw::Block block0(180);
    block0.Matrix(0, camera.m_viewProjection);
    effectdraw::FillEntries(block0, owner, factor, effectdraw::kBeltEntries);
    if (effectdraw::HasDrawableMask(owner)) {
        effectdraw::BindMask(context, owner);
        const float* r = owner.mask->uvRect;
        block0.Floats(112, {r[0], r[1], r[2], r[3]});
    }
    effectdraw::WriteBlock(context, *program, 0, block0);

    Eigen::Matrix4f turn = effectdraw::World4(owner);
    // The vertices already hold world positions, so only the rotation and scale part of the
    // owner's matrix is kept.
    turn.col(3).head<3>().setZero();
    const Eigen::Matrix4f viewTurn = camera.m_view * turn;
    effectdraw::Block block1(208);
    block1.Matrix(0, viewTurn);
    block1.Matrix(64, viewTurn.transpose());
    block1.Matrix(128, camera.m_projection);
    block1.Ints(192, {m_segmentLimit, m_pointCount - 1, m_zero, m_textureMode});
    effectdraw::WriteBlock(context, *program, 1, block1);

    m_buffer->Bind(context);
    gfx::Context* c = context.GetContext();
    // In this topology the outermost vertices serve only as neighbours, which is why the end
    // points are repeated.
    c->SetPrimitiveTopology(gfx::Topology::LineStripAdj);
    c->SetIndexBuffer(nullptr, gfx::Format::R16_Uint, 0);
    c->Draw(static_cast<uint32_t>(m_vertexCount), 0);
}

} // namespace pel
