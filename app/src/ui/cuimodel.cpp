// The model of every UI layout: named clips, node colour, gauge and glyph operations, box tests.
#include "ui/cuimodel.h"

#include <algorithm>
#include <cmath>

#include "render/camera/cuicamera.h"
#include "render/model/cmeshdraw.h"
#include "ui/ckeyiconmng.h"

namespace pel {

namespace {

// FindNodeUpward counts the starting node as step 0, so it tests up to 11 nodes: the node itself
// and ten ancestors.
constexpr int kMarkerAncestors = 10;

// A null node or one that is not a CBone gives null, so callers may pass the result of a failed
// lookup straight in.
CMeshDraw* FirstMesh(const geom::Transform* node)
{
    const auto* bone = dynamic_cast<const CBone*>(node);
    return bone && !bone->m_meshes.empty() ? bone->m_meshes.front() : nullptr;
}

CMaterial* FirstMaterial(const CBone* node)
{
    const CMeshDraw* mesh = FirstMesh(node);
    return mesh ? mesh->m_material : nullptr;
}

// The first mesh's corners on the screen; false for a node without meshes.
bool ProjectedBox(const geom::Transform* node, Eigen::Vector2f& a, Eigen::Vector2f& b)
{
    const CMeshDraw* mesh = FirstMesh(node);
    if (!mesh) return false;
    // Without a UI camera the box stays in the mesh's own coordinates, and the point is compared
    // with those.
    if (!currentUICamera) {
        a = mesh->min.head<2>();
        b = mesh->max.head<2>();
        return true;
    }
    // The mesh's own node places the box when it has one; otherwise the node that was asked about
    // does.
    const Eigen::Matrix4f& world = mesh->m_node ? mesh->m_node->m_world : node->m_world;
    Eigen::Vector4f s;
    currentUICamera->LocalPointToScreen(s, world, mesh->min);
    a = s.head<2>();
    currentUICamera->LocalPointToScreen(s, world, mesh->max);
    b = s.head<2>();
    return true;
}

} // namespace

void CUIModel::DrawWithMatrices(CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view)
{
    CModel::DrawWithMatrices(context, viewProjection, view);
}

// Clips are frame ranges of one animation, the one on the newest motion track. Without a track or
// an animation there is nothing for them to play.
CAnimation* CUIModel::ClipAnimation() const
{
    if (m_motionTracks.empty() || m_animations.empty()) return nullptr;
    const int32_t index = m_motionTracks.back().animIndex;
    return index >= 0 ? GetAnimation(size_t(index)) : nullptr;
}

// Needs a motion to be playing: without a track the old table stays as it is. With one, a null
// table or a count of 0 just empties the list. Pointers that FindClip gave out earlier are invalid
// afterwards.
void CUIModel::SetClipTable(const UIClipDef* definitions, int count)
{
    if (m_motionTracks.empty()) return;
    m_clips.clear();
    if (!definitions || count <= 0) return;
    m_clips.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const UIClipDef& d = definitions[i];
        UIClipState& c = m_clips.emplace_back();
        // Current, start and restart frame begin equal, so a looping clip returns to its start
        // unless SetClipLoopFrame picks another frame.
        c.current = c.start = c.restartFrame = d.start;
        c.end = d.end;
        c.loop = d.loop;
        c.auxValue = d.auxValue;
        if (d.auxText) c.auxText = d.auxText;
        if (d.name) c.name = d.name;
    }
}

// If names repeat, the first clip wins. The pointer leads into m_clips and lasts only until the
// next SetClipTable.
UIClipState* CUIModel::FindClip(std::string_view name)
{
    for (UIClipState& c : m_clips) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Rewinds the clip but does not start it: the pose is applied here only if SetClipActive has
// already set it running. A step of 0 seconds leaves the other running clips where they are.
void CUIModel::PlayClip(std::string_view name)
{
    UIClipState* c = FindClip(name);
    if (!c) return;
    c->current = c->start;
    UpdateClips(0.0f);
    UpdateTransformsFromParent(true);
}

void CUIModel::JumpClipToEnd(std::string_view name)
{
    UIClipState* c = FindClip(name);
    if (!c) return;
    // UpdateClips skips clips that are not running, so the clip is switched on just long enough to
    // have its pose applied.
    c->running = 1;
    c->current = c->end;
    UpdateClips(0.0f);
    c->running = 0;
}

UIClipState* CUIModel::SetClipActive(std::string_view name, bool running)
{
    UIClipState* c = FindClip(name);
    if (c) c->running = running ? 1 : 0;
    return c;
}

void CUIModel::SetClipSpeed(std::string_view name, float speed)
{
    if (UIClipState* c = FindClip(name)) c->speed = speed;
}

UIClipState* CUIModel::SetClipLoopFrame(std::string_view name, float frame)
{
    UIClipState* c = FindClip(name);
    if (c) c->restartFrame = frame;
    return c;
}

UIClipState* CUIModel::SetClipReverse(std::string_view name, bool reverse)
{
    if (!ClipAnimation()) return nullptr;
    UIClipState* c = FindClip(name);
    if (c) c->reverse = reverse ? 1 : 0;
    return c;
}

// Progress is measured from the start frame even in reverse, where it falls from 1 to 0. A clip
// from 20 to 60 at frame 30 gives 0.25. An unknown or zero-length clip counts as finished, which
// also avoids dividing by zero.
float CUIModel::GetClipProgress(std::string_view name)
{
    const UIClipState* c = FindClip(name);
    if (!c || c->start == c->end) return 1.0f;
    return (c->current - c->start) / (c->end - c->start);
}

void CUIModel::StopAllClips()
{
    for (UIClipState& c : m_clips) c.running = 0;
}

bool CUIModel::AreClipsStopped() const
{
    return std::none_of(m_clips.begin(), m_clips.end(), [](const UIClipState& c) { return c.running != 0; });
}

// Moves each running clip by seconds, frame rate and speed multiplied together. With a rate of 30
// and speed 2, 0.1 seconds is 6 frames: a clip from 10 to 40 standing at 38 reaches 44 and is set
// back to 40 and stopped, or goes to its restart frame if it loops. The overshoot is dropped.
void CUIModel::UpdateClips(float seconds)
{
    CAnimation* animation = ClipAnimation();
    if (!animation) return;
    const std::optional<zem::AnimationHeader>& header = animation->GetHeader();
    const float rate = AnimFrameRate(header ? header->rateCode : 0);
    for (UIClipState& c : m_clips) {
        if (!c.running) continue;
        const float step = seconds * rate * c.speed;
        bool arrived = false;
        if (c.reverse) {
            c.current -= step;
            arrived = c.current <= c.start;
        } else {
            c.current += step;
            arrived = c.current >= c.end;
        }
        if (arrived) {
            if (c.loop) {
                c.current = c.restartFrame;
            } else {
                c.current = c.reverse ? c.start : c.end;
                c.running = 0;
            }
        }
        // Runs after the stop as well, so a clip that has just ended still shows its last frame.
        animation->Apply(c.current, 1.0f);
    }
}

void CUIModel::PlayMotion(int animation, float blendSeconds) { PlayMotionEx(animation, true, blendSeconds); }

// Starts a motion, either at once or by blending. A blend of 0.25 seconds gives the old tracks a
// weight rate of -4 and the new one 4.
void CUIModel::PlayMotionEx(int animation, bool loop, float blendSeconds)
{
    // A blend time that is no number cuts as 0 does.
    const bool cut = !(blendSeconds > 0.0f);
    if (cut) {
        m_motionTracks.clear();
    } else {
        for (MotionTrack& t : m_motionTracks) {
            t.weightRate = -(1.0f / blendSeconds);
            t.active = false;
        }
    }
    MotionTrack t;
    t.animIndex = animation;
    t.weightRate = cut ? 1.0f : 1.0f / blendSeconds;
    t.loop = loop;
    t.active = true;
    // The new track goes last, and ClipAnimation reads the last one, so named clips now play on
    // this motion's animation.
    m_motionTracks.push_back(t);
}

// Changes nothing unless the material has both parameters, so a colour is never set without its
// alpha.
void CUIModel::SetNodeColor(int node, const UIColor& color)
{
    // The sign is checked before the cast, since -1 would turn into a huge index.
    CMaterial* m = node >= 0 ? FirstMaterial(GetNode(size_t(node))) : nullptr;
    if (!m || !FindNamedParameter(m, "BaseColor", -1) || !FindNamedParameter(m, "BaseAlpha", -1)) return;
    // The material's setters keep within each entry's room.
    m->SetParameterComponent("BaseColor", 0, color.r);
    m->SetParameterComponent("BaseColor", 1, color.g);
    m->SetParameterComponent("BaseColor", 2, color.b);
    m->SetParameter("BaseAlpha", color.a);
}

void CUIModel::SetNodeAlpha(int node, float alpha)
{
    if (CMaterial* m = node >= 0 ? FirstMaterial(GetNode(size_t(node))) : nullptr) m->SetParameter("BaseAlpha", alpha);
}

// Only the x scale changes, so the bar shrinks along its width. A value of 30 out of 120 gives
// 0.25, 150 out of 100 stops at 1, and a negative value gives 0.
CBone* CUIModel::SetNodeGauge(int node, float value, float maximum)
{
    CBone* bone = node >= 0 ? GetNode(size_t(node)) : nullptr;
    if (!bone) return nullptr;
    float fill = value / maximum;
    // A maximum of 0 gives no number or an infinite one: an empty or a full
    // gauge, never a scale that is no number.
    if (!(fill >= 0.0f)) fill = 0.0f;
    bone->m_scale.x() = std::min(fill, 1.0f);
    return bone;
}

// Moves the pivot by half the width of the first mesh: a box from -20 to 60 gives 40, or -40 with
// `negative`. A missing node also ends at the mesh check, so `bone` is valid below it.
void CUIModel::AlignNodeHalfWidth(int node, bool negative)
{
    CBone* bone = node >= 0 ? GetNode(size_t(node)) : nullptr;
    const CMeshDraw* mesh = FirstMesh(bone);
    if (!mesh) return;
    const float half = (mesh->max.x() - mesh->min.x()) * 0.5f;
    bone->m_pivot.x() = negative ? -half : half;
}

void CUIModel::SetNodeKeyGlyph(int node, int button, float padScale, float keyScale)
{
    CBone* bone = node >= 0 ? GetNode(size_t(node)) : nullptr;
    if (!bone) return;
    // Recorded even when there is no icon manager yet, so that ReapplyKeyGlyphs can set the glyph
    // later. Calls add up, and since they are replayed in order, the last one for a node is
    // applied last.
    m_keyGlyphs.push_back({node, button, padScale, keyScale});
    if (CKeyIconMng* icons = CKeyIconMng::GetInstance()) icons->SetGlyph(bone, button, padScale, keyScale);
}

void CUIModel::ReapplyKeyGlyphs()
{
    CKeyIconMng* icons = CKeyIconMng::GetInstance();
    if (!icons) return;
    for (const UIKeyGlyph& g : m_keyGlyphs) {
        if (CBone* bone = GetNode(size_t(g.node))) icons->SetGlyph(bone, g.button, g.padScale, g.keyScale);
    }
}

// Matches part of a name and returns the nearest hit, starting with the node itself. The climb
// stops at the edge of this model, so a marker in a model it hangs on is not found.
geom::Transform* CUIModel::FindNodeUpward(geom::Transform* node, std::string_view text) const
{
    for (int i = 0; node && i <= kMarkerAncestors; ++i) {
        if (node->GetName().find(text) != std::string::npos) return node;
        geom::Transform* parent = node->GetParent();
        // The top of this model's tree: the root, or a node of a model it
        // hangs on.
        node = parent && IsOwnNode(parent) ? parent : nullptr;
    }
    return nullptr;
}

// Follows parents all the way up, across model borders too. With `walk` off only the node itself
// counts.
bool CUIModel::IsNodeOrAncestor(const geom::Transform* node, const geom::Transform* candidate, bool walk)
{
    if (!node || !candidate) return false;
    if (node == candidate) return true;
    if (!walk) return false;
    for (const geom::Transform* p = node->GetParent(); p; p = p->GetParent()) {
        if (p == candidate) return true;
    }
    return false;
}

// Expects the box's minimum corner at the lower left of the screen, where y grows downwards.
// Corners at (100, 300) and (200, 250) accept x from 100 to 200 and y from 250 to 300, edges
// included. A box mirrored on the screen accepts nothing here; HitTestNodeProjectedAnyOrder sorts
// the corners first.
bool CUIModel::HitTestNodeProjected(const geom::Transform* node, float x, float y)
{
    Eigen::Vector2f lo, hi;
    if (!ProjectedBox(node, lo, hi)) return false;
    return lo.x() <= x && x <= hi.x() && hi.y() <= y && y <= lo.y();
}

bool CUIModel::HitTestNodeProjectedAnyOrder(const geom::Transform* node, float x, float y)
{
    Eigen::Vector2f a, b;
    if (!ProjectedBox(node, a, b)) return false;
    return std::min(a.x(), b.x()) <= x && x <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= y &&
           y <= std::max(a.y(), b.y());
}

// The maker gets the bindings in table order; a count of 0 or less makes no labels.
void CUIModel::BindTextLabels(const UITextLabelMaker& make, const UITextLabelBinding* bindings, int count)
{
    if (!make || !bindings) return;
    for (int i = 0; i < count; ++i) make(*this, bindings[i]);
}

void CUIModel::BindPosTxtLabels(const UITextLabelMaker& make, int align)
{
    constexpr int32_t kPlaceholderMessage = 28000001;
    if (!make) return;
    // Only the layout's own nodes, as they were before the first label.
    const size_t count = m_nodes.size();
    // Nodes are fetched by index on each round, so nodes added by the maker cannot upset the walk,
    // and the fixed count keeps them from getting labels themselves.
    for (size_t i = 0; i < count; ++i) {
        const CBone* node = GetNode(i);
        if (node && node->GetName().find("pos_txt") != std::string::npos) {
            make(*this, {static_cast<int32_t>(i), align, kPlaceholderMessage});
        }
    }
}

} // namespace pel
