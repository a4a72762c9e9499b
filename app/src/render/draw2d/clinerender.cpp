// Coloured 3-D line segments kept in a CPU block and drawn as one list, widened when asked.
#include "render/draw2d/clinerender.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "geom/mathkit.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"

namespace pel {

// Each 2-D drawer compiles a program of its own; their stage structs read alike.
const char kLineProgramSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uWorldViewProjection;
    float4 uColor;
    float2 uWidth;
    float uDepthOffset;
};

struct VsIn
{
    float4 position : POSITION;
    float4 color : COLOR;
};

struct PsIn
{
    float4 position : SV_POSITION;
    float4 color : COLOR;
};

PsIn vs_main(VsIn input)
{
    PsIn output;
    float4 clip = mul(uWorldViewProjection, float4(input.position.xyz, 1.0));
    clip.z += uDepthOffset / clip.w;
    output.position = clip;
    output.color = input.color * uColor;
    return output;
}

[maxvertexcount(6)]
void gs_main(line PsIn input[2], inout TriangleStream<PsIn> stream)
{
    float4 pa = input[0].position;
    float4 pb = input[1].position;
    float2 d = normalize(pb.xy / pb.w - pa.xy / pa.w);
    float4 offset = float4(-d.y * uWidth.x, d.x * uWidth.y, 0.0, 0.0);
    float4 offA = offset * pa.w;
    float4 offB = offset * pb.w;
    PsIn v;
    v.position = pa + offA; v.color = input[0].color; stream.Append(v);
    v.position = pb + offB; v.color = input[1].color; stream.Append(v);
    v.position = pa - offA; v.color = input[0].color; stream.Append(v);
    stream.RestartStrip();
    v.position = pa - offA; v.color = input[0].color; stream.Append(v);
    v.position = pb + offB; v.color = input[1].color; stream.Append(v);
    v.position = pb - offB; v.color = input[1].color; stream.Append(v);
    stream.RestartStrip();
}

float4 ps_main(PsIn input) : SV_TARGET
{
    return input.color;
}
)";

namespace {

// Three floats and a packed colour make the 16 bytes that GetVertexStride reports and StoreLine
// writes for each end of a line.
const gfx::InputElementDesc kLineElements[2] = {
    {"POSITION", 0, gfx::Format::R32G32B32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
    {"COLOR", 0, gfx::Format::R8G8B8A8_Unorm, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
};

constexpr float kSixteenthTurn = 0.19634955f; // pi / 16
constexpr float kPi = 3.1415927f;

using Vec3 = Eigen::Vector3f;

Vec3 TransformPoint(const Vec3& p, const Eigen::Matrix4f& m)
{
    return (m * Eigen::Vector4f(p.x(), p.y(), p.z(), 1.0f)).head<3>();
}

// The basis of the axis (unit when it has a length) at o, and the same
// moved to o + v, each followed by m.
void CapsuleFrames(const Vec3& o, const Vec3& v, const Eigen::Matrix4f& m, Eigen::Matrix4f& start,
                   Eigen::Matrix4f& end)
{
    const float lengthSq = v.squaredNorm();
    // A zero v goes on as it is, since dividing it by its length would give NaN.
    const Vec3 d = lengthSq > 0.0f ? Vec3(v / std::sqrt(lengthSq)) : v;
    Eigen::Matrix4f b;
    geom::MakeBasisMatrix(d, b, o);
    start = m * b;
    b.col(3).head<3>() = o + v;
    end = m * b;
}

} // namespace

CLineRender::CLineRender(uint32_t capacity, float width) : CLineRender(capacity, width, true) {}

CLineRender::CLineRender(uint32_t capacity, float width, bool setUp)
{
    if (setUp) {
        Init(capacity, width);
    }
}

CLineRender::~CLineRender() = default;

// Rebuilds buffer, block and states and drops the stored lines. Matrix, colour and depth offset
// are reset too, so callers set them afterwards. The device must exist by now, since the screen
// matrix is read from it.
void CLineRender::Init(uint32_t n, float width)
{
    // An oversized request becomes 0 rather than letting n * 32 wrap in 32 bits; the largest
    // accepted value, 134217727, gives 4294967264 bytes.
    if (n > kMaxCapacity) {
        n = 0;
    }
    const uint32_t stride = GetVertexStride();
    m_vertexBuffer.reset();
    if (n > 0) {
        m_vertexBuffer = std::make_unique<CBuffer>(CBuffer::kVertex, gfx::Usage::Default, n * 32, stride, nullptr);
    }
    m_capacity = n;
    m_count.store(0, std::memory_order_release);
    m_width = width;
    SelectShader();
    m_block.reset(n > 0 ? new uint8_t[std::size_t{n} * 32]() : nullptr);
    m_matrix = GetDevice()->m_screenMatrix;
    m_color = Color4f{};

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    rd.cullingOn = 0;
    m_rasterizer.Create(rd);
    DepthDesc dd;
    dd.depthTest = 1;
    dd.depthWrite = 1;
    dd.depthCompare = 2; // LESS_EQUAL
    dd.stencilTest = 0;
    dd.frontCompare = 7; // ALWAYS; the operations are KEEP (0)
    dd.backCompare = 7;
    dd.stencilRef = 0;
    m_depthState.Create(dd);
    m_uploadPending.store(1, std::memory_order_relaxed);
    m_depthOffset = 0.0f;
}

void CLineRender::SelectShader()
{
    // The comparison is exact: 1.0 gets the program without a geometry stage, while other widths,
    // 0.5 or 1.001 alike, get gs_main, which turns each line into two triangles.
    const bool plain = m_width == 1.0f;
    const char* name = plain ? "DrawLineShader" : "DrawLineShaderWidth";
    m_shader = FindShader(name);
    if (!m_shader) {
        m_shader = new CShader(kLineProgramSource, "vs_main", plain ? nullptr : "gs_main", "ps_main", kLineElements,
                               static_cast<uint32_t>(std::size(kLineElements)));
        m_shader->SetName(name);
    }
}

void CLineRender::SetWidth(float width)
{
    m_width = width;
    SelectShader();
}

// Claims slots with a compare-and-swap loop. A failed swap reloads c, so the room is checked again
// against the count another thread has just set. With capacity 10 and count 9, n = 1 gets slot 9
// and the next call is refused.
bool CLineRender::Reserve(uint64_t n, uint64_t spare, uint32_t& first)
{
    uint32_t c = m_count.load(std::memory_order_relaxed);
    do {
        if (uint64_t{c} + n + spare > m_capacity) {
            return false;
        }
    } while (!m_count.compare_exchange_weak(c, static_cast<uint32_t>(c + n), std::memory_order_acq_rel,
                                            std::memory_order_relaxed));
    first = c;
    return true;
}

// Writes both ends into the 32 bytes of the slot; slot 3 starts at byte 96. The slot must come
// from Reserve: no bounds check is made here, and the exclusive claim is what lets threads write
// without a lock.
void CLineRender::StoreLine(uint32_t slot, const Vec3& p0, const Vec3& p1, uint32_t k0, uint32_t k1)
{
    const LineVertex v[2] = {{p0.x(), p0.y(), p0.z(), k0}, {p1.x(), p1.y(), p1.z(), k1}};
    std::memcpy(m_block.get() + std::size_t{slot} * 32, v, sizeof v);
    m_uploadPending.store(1, std::memory_order_relaxed);
}

bool CLineRender::AddLine(const Vec3& p0, const Vec3& p1, const Color4f& c0, const Color4f& c1)
{
    uint32_t slot = 0;
    if (!Reserve(1, 0, slot)) {
        return false;
    }
    StoreLine(slot, p0, p1, PackColorRGBA8(c0), PackColorRGBA8(c1));
    return true;
}

bool CLineRender::AddLineOneColor(const Vec3& p0, const Vec3& p1, const Color4f& color)
{
    return AddLine(p0, p1, color, color);
}

bool CLineRender::AddLineTransformed(const Vec3& p0, const Vec3& p1, const Color4f& c0, const Color4f& c1,
                                     const Eigen::Matrix4f& m)
{
    return AddLine(TransformPoint(p0, m), TransformPoint(p1, m), c0, c1);
}

// Steps round the centre in the two axes other than the given one, then joins neighbours. For axis
// 0, k = 8 is a quarter turn and gives (c.x, c.y, c.z + r) up to rounding. When room runs out, the
// lines already stored stay.
bool CLineRender::AddCircle(int axis, const Vec3& c, float r, const Color4f& color, const Eigen::Matrix4f* m)
{
    Vec3 points[33];
    for (int k = 0; k <= 32; ++k) {
        float s = 0.0f;
        float co = 0.0f;
        ScalarSinCos(s, co, static_cast<float>(k) * kSixteenthTurn);
        const float rc = r * co;
        const float rs = r * s;
        switch (axis) {
        case 0: points[k] = Vec3(c.x(), c.y() + rc, c.z() + rs); break;
        case 1: points[k] = Vec3(c.x() + rc, c.y(), c.z() + rs); break;
        default: points[k] = Vec3(c.x() + rc, c.y() + rs, c.z()); break;
        }
    }
    for (int k = 0; k < 32; ++k) {
        const bool stored = m ? AddLineTransformed(points[k], points[k + 1], color, color, *m)
                              : AddLine(points[k], points[k + 1], color, color);
        if (!stored) {
            return false;
        }
    }
    return true;
}

bool CLineRender::AddCircleX(const Vec3& c, float r, const Color4f& color) { return AddCircle(0, c, r, color, nullptr); }
bool CLineRender::AddCircleY(const Vec3& c, float r, const Color4f& color) { return AddCircle(1, c, r, color, nullptr); }
bool CLineRender::AddCircleZ(const Vec3& c, float r, const Color4f& color) { return AddCircle(2, c, r, color, nullptr); }

bool CLineRender::AddCircleX(const Vec3& c, float r, const Color4f& color, const Eigen::Matrix4f& m)
{
    return AddCircle(0, c, r, color, &m);
}
bool CLineRender::AddCircleY(const Vec3& c, float r, const Color4f& color, const Eigen::Matrix4f& m)
{
    return AddCircle(1, c, r, color, &m);
}
bool CLineRender::AddCircleZ(const Vec3& c, float r, const Color4f& color, const Eigen::Matrix4f& m)
{
    return AddCircle(2, c, r, color, &m);
}

bool CLineRender::AddHalfCircle(bool yz, const Vec3& c, float r, bool upper, const Color4f& color,
                                const Eigen::Matrix4f& m)
{
    // From 0 to pi the sine is not negative, from pi to 2 pi not positive, so z stays on one side
    // of the centre.
    const float start = upper ? 0.0f : kPi;
    Vec3 previous;
    for (int k = 0; k <= 16; ++k) {
        float s = 0.0f;
        float co = 0.0f;
        ScalarSinCos(s, co, start + static_cast<float>(k) * kSixteenthTurn);
        const Vec3 p = yz ? Vec3(c.x(), c.y() + r * co, c.z() + r * s) : Vec3(c.x() + r * co, c.y(), c.z() + r * s);
        if (k > 0 && !AddLineTransformed(previous, p, color, color, m)) {
            return false;
        }
        previous = p;
    }
    return true;
}

bool CLineRender::AddHalfCircleXZ(const Vec3& c, float r, bool upper, const Color4f& color, const Eigen::Matrix4f& m)
{
    return AddHalfCircle(false, c, r, upper, color, m);
}

bool CLineRender::AddHalfCircleYZ(const Vec3& c, float r, bool upper, const Color4f& color, const Eigen::Matrix4f& m)
{
    return AddHalfCircle(true, c, r, upper, color, m);
}

void CLineRender::AddAxes(const Vec3& c, float r, const Color4f& color)
{
    // The results are ignored. With 40 slots free, the X circle takes 32, the Y circle stores its
    // first 8 lines and the Z circle none.
    AddCircleX(c, r, color);
    AddCircleY(c, r, color);
    AddCircleZ(c, r, color);
}

void CLineRender::AddAxes(const Vec3& c, float r, const Color4f& color, const Eigen::Matrix4f& m)
{
    AddCircleX(c, r, color, m);
    AddCircleY(c, r, color, m);
    AddCircleZ(c, r, color, m);
}

void CLineRender::AddAxes(const geom::Sphere& sphere, const Color4f& color)
{
    AddAxes(sphere.centre, sphere.radius, color);
}

void CLineRender::AddAxes(const geom::Sphere& sphere, const Color4f& color, const Eigen::Matrix4f& m)
{
    AddAxes(sphere.centre, sphere.radius, color, m);
}

// Works in local frames that treat z as the axis direction, t at the start and t2 at the end.
// Rings, half circles and four side lines come to 132 lines; rejected ones are skipped silently,
// so a full renderer leaves a partial shape.
void CLineRender::AddCapsule(const Vec3& o, const Vec3& v, float r, const Color4f& color, const Eigen::Matrix4f& m)
{
    Eigen::Matrix4f t;
    Eigen::Matrix4f t2;
    CapsuleFrames(o, v, m, t, t2);
    const Vec3 zero = Vec3::Zero();
    AddCircleZ(zero, r, color, t);
    // The lower halves have z <= 0 and so bulge back from the start; the far end takes the upper
    // halves.
    AddHalfCircleXZ(zero, r, false, color, t);
    AddHalfCircleYZ(zero, r, false, color, t);
    const Vec3 sides[4] = {Vec3(r, 0.0f, 0.0f), Vec3(-r, 0.0f, 0.0f), Vec3(0.0f, r, 0.0f), Vec3(0.0f, -r, 0.0f)};
    for (const Vec3& q : sides) {
        AddLine(TransformPoint(q, t), TransformPoint(q, t2), color, color);
    }
    AddCircleZ(zero, r, color, t2);
    AddHalfCircleXZ(zero, r, true, color, t2);
    AddHalfCircleYZ(zero, r, true, color, t2);
}

void CLineRender::AddCapsule(const geom::Capsule& capsule, const Color4f& color)
{
    AddCapsule(capsule.axis.origin, capsule.axis.delta, capsule.radius, color, Eigen::Matrix4f::Identity());
}

void CLineRender::AddCapsule(const geom::Capsule& capsule, const Color4f& color, const Eigen::Matrix4f& m)
{
    AddCapsule(capsule.axis.origin, capsule.axis.delta, capsule.radius, color, m);
}

// Draws a closed outline in the local xz and yz planes, with the far end at z = length in the
// start frame, then a ring at each end. That is 2 x 66 outline lines and 2 x 32 ring lines, 196 in
// all.
void CLineRender::AddTaperedCapsule(const Vec3& o, const Vec3& v, float r0, float r1, const Color4f& color,
                                    const Eigen::Matrix4f& m)
{
    Eigen::Matrix4f t;
    Eigen::Matrix4f t2;
    CapsuleFrames(o, v, m, t, t2);
    const float length = v.norm();
    // Kept in this order: the rounding of the sums is part of the shape.
    const float e = ((r1 - r0) + length) - length;
    const float f = ((r0 - r1) + length) - length;
    for (int plane = 0; plane < 2; ++plane) {
        Vec3 points[66];
        for (int j = 0; j <= 32; ++j) {
            const float theta = static_cast<float>(j) * kPi * 0.03125f;
            const float s = std::sin(theta);
            const float c = std::cos(theta);
            // k scales the cap with the taper. With r0 = 1, r1 = 2 and length 4 it is 1 at the
            // rim, where s = 0, and 4 / 5 = 0.8 at the tip, so the start cap reaches z = -0.8.
            // Equal radii give 1 throughout, a plain half circle.
            const float k = length / (s * e + length);
            const float across = r0 * c * k;
            const float z = -(r0 * s * k);
            points[j] = plane == 0 ? Vec3(across, 0.0f, z) : Vec3(0.0f, across, z);
        }
        for (int j = 0; j <= 32; ++j) {
            const float theta = static_cast<float>(j + 32) * kPi * 0.03125f;
            const float s = std::sin(theta);
            const float c = std::cos(theta);
            // The angle now runs from pi to 2 pi, so s is not positive. In the same example f =
            // -1, and at the tip, s = -1, k is 4 / 3 and z reaches about 6.67.
            const float k = length / (length - s * f);
            const float across = r1 * c * k;
            const float z = length - r1 * s * k;
            points[33 + j] = plane == 0 ? Vec3(across, 0.0f, z) : Vec3(0.0f, across, z);
        }
        // Step j = 32 joins the two caps with a straight side, from -r0 at z = 0 to -r1 at z =
        // length; the line after the loop closes the other side.
        for (int j = 0; j < 65; ++j) {
            AddLineTransformed(points[j], points[j + 1], color, color, t);
        }
        AddLineTransformed(points[0], points[65], color, color, t);
    }
    AddCircleZ(Vec3::Zero(), r0, color, t);
    AddCircleZ(Vec3::Zero(), r1, color, t2);
}

void CLineRender::AddTaperedCapsule(const geom::TaperedCapsule& capsule, const Color4f& color)
{
    AddTaperedCapsule(capsule, color, Eigen::Matrix4f::Identity());
}

void CLineRender::AddTaperedCapsule(const geom::TaperedCapsule& capsule, const Color4f& color,
                                    const Eigen::Matrix4f& m)
{
    AddTaperedCapsule(capsule.axis.origin, capsule.axis.delta, capsule.radius, capsule.endRadius, color, m);
}

bool CLineRender::AddBox(const geom::Aabb& box, const Color4f& color)
{
    return AddBox(box, color, Eigen::Matrix4f::Identity());
}

bool CLineRender::AddBox(const geom::Aabb& box, const Color4f& color, const Eigen::Matrix4f& m)
{
    const Vec3& lo = box.min;
    const Vec3& hi = box.max;
    // A-D on the lower face, E-H the same on the upper one.
    const Vec3 corners[8] = {{lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {lo.x(), lo.y(), hi.z()},
                             {hi.x(), lo.y(), hi.z()}, {lo.x(), hi.y(), lo.z()}, {hi.x(), hi.y(), lo.z()},
                             {lo.x(), hi.y(), hi.z()}, {hi.x(), hi.y(), hi.z()}};
    // Bit 0 of a corner index picks the high x, bit 1 the high z and bit 2 the high y. Each edge
    // joins two indices that differ in one bit: 5 and 7 share x and y and differ in z.
    static constexpr int kEdges[12][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {4, 5}, {4, 6},
                                          {5, 7}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) {
        if (!AddLineTransformed(corners[edge[0]], corners[edge[1]], color, color, m)) {
            return false;
        }
    }
    return true;
}

bool CLineRender::Prepare(CContext& context, const void* lastUniform)
{
    if (!m_shader || !m_vertexBuffer) {
        return false;
    }
    const CDevice* device = GetDevice();
    // Clip space spans 2 units and gs_main moves each side by this amount, so width 4 on a target
    // 800 wide gives 0.005, or 2 pixels per side.
    const float width[2] = {m_width / device->m_widthF, m_width / device->m_heightF};
    // The offsets must match the cbuffer: matrix at 0, colour at 64, width at 80, last value at
    // 88. The final 4 bytes stay zero and round the size up to the multiple of 16 that constant
    // buffers need.
    uint8_t block[kBlockBytes] = {};
    std::memcpy(block, m_matrix.data(), 64);
    std::memcpy(block + 64, &m_color, 16);
    std::memcpy(block + 80, width, 8);
    std::memcpy(block + 88, lastUniform, 4);
    m_shader->Bind(context);
    m_rasterizer.Apply(context);
    m_depthState.Apply(context);
    m_shader->UpdateUniformBufferAt(context, block, 0);
    ApplyBlendState(1, context);
    // Unchanged lines are drawn again without another upload. The flag is cleared after the copy,
    // so an append in between would lose its request, which is one reason appends must not overlap
    // drawing.
    if (m_uploadPending.load(std::memory_order_relaxed)) {
        m_vertexBuffer->Update(context, m_block.get(), 0);
        m_uploadPending.store(0, std::memory_order_relaxed);
    } else {
        m_vertexBuffer->BindByKind(context, 0, 1, nullptr);
    }
    return true;
}

void CLineRender::Draw(CContext& context)
{
    const uint32_t count = Count();
    if (count == 0) {
        return;
    }
    DrawRange(context, 0, count * 2);
}

// The range is in vertices, two per line, and is not checked against the count. An odd firstVertex
// would pair the end of one line with the start of the next.
void CLineRender::DrawRange(CContext& context, uint32_t firstVertex, uint32_t vertexCount)
{
    if (!Prepare(context, &m_depthOffset)) {
        return;
    }
    context.GetContext()->SetPrimitiveTopology(ToD3DTopology(1));
    context.GetContext()->Draw(vertexCount, firstVertex);
}

uint32_t CLineRender::DrawAndReset(CContext& context)
{
    Draw(context);
    // Empties the renderer even when nothing could be drawn. The block keeps its old bytes, which
    // later appends overwrite from slot 0.
    const uint32_t old = m_count.exchange(0, std::memory_order_acq_rel);
    m_uploadPending.store(1, std::memory_order_relaxed);
    return old;
}

CBSplineRender::CBSplineRender(uint32_t capacity, float width) : CLineRender(capacity, width, true)
{
    // Again, now with this class's vertex stride.
    Init(capacity, width);
    m_segments = 20;
    // Init has just picked a line program, because its call to the non-virtual SelectShader stays
    // in the base class; this replaces it.
    SelectShader();
    // From here on the capacity counts 20-byte vertices: 1000 becomes 800, which need 16000 of the
    // block's 32000 bytes.
    m_capacity = static_cast<uint32_t>(uint64_t{m_capacity} * 16 / 20);
}

void CBSplineRender::SelectShader()
{
    m_shader = FindShader(m_width == 1.0f ? "BSplineShader" : "BSplineShaderBold");
}

void CBSplineRender::SetWidth(float width)
{
    m_width = width;
    SelectShader();
}

void CBSplineRender::SetSegments(int32_t segments)
{
    // The limit depends on the width at the time of the call: 40 becomes 21 at width 1 and 32 at
    // other widths.
    const int32_t most = m_width == 1.0f ? 21 : 32;
    m_segments = segments < 1 ? 1 : (segments > most ? most : segments);
}

bool CBSplineRender::AddCurve(const Vec3* points, std::size_t n, const Color4f& color)
{
    uint32_t first = 0;
    // n is tested alone first, so that n + 5 cannot wrap. The spare vertex must be free but is not
    // taken: 4 points use 9 slots and need 10.
    if (!points || n == 0 || n > m_capacity || !Reserve(uint64_t{n} + 5, 1, first)) {
        return false;
    }
    const uint32_t k = PackColorRGBA8(color);
    for (std::size_t i = 0; i < n + 5; ++i) {
        // For n = 4 the source index runs 0, 0, 0, 0, 1, 2, 3, 3, 3.
        const std::size_t at = i < 3 ? 0 : (i - 3 < n ? i - 3 : n - 1);
        const Vec3& p = points[at];
        BSplineVertex v;
        v.x = p.x();
        v.y = p.y();
        v.z = p.z();
        v.color = k;
        // Numbers the vertices 255, 0, 1, 2 and so on, modulo 256, so i = 257 gives 0 again.
        v.sequence = static_cast<uint8_t>(i + 255);
        std::memcpy(m_block.get() + (std::size_t{first} + i) * sizeof v, &v, sizeof v);
    }
    m_uploadPending.store(1, std::memory_order_relaxed);
    return true;
}

void CBSplineRender::Draw(CContext& context)
{
    const uint32_t count = Count();
    if (count == 0 || !Prepare(context, &m_segments)) {
        return;
    }
    context.GetContext()->SetPrimitiveTopology(ToD3DTopology(6));
    // A slot here is one vertex, so the count is not doubled as it is for lines.
    context.GetContext()->Draw(count, 0);
}

} // namespace pel
