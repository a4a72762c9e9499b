// An emotion playing over a conversation picture: appear, repeat and leave.
#include "game/talk/cemotioneffect.h"

#include <span>
#include <string>
#include <vector>

#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "ui/cuishopmodel.h"

namespace {


// These names must match the clips in an emotion's table row, because the steps below find and
// start clips by name.
constexpr const char* kAppear = "Appear";
constexpr const char* kRepeat = "Repeat";
constexpr const char* kLeave = "Leave";
// A clip this near its end counts as done.
constexpr float kClipDone = 0.99f;

// Returns a new model the caller must release, or null when there is no archive manager or the
// entry is missing or empty.
pel::CUIShopModel* BuildModel(std::string_view name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>{};
    if (image.empty()) return nullptr;
    return new pel::CUIShopModel(pel::zem::Bytes(image.data(), image.size()));
}

// A clip the model lacks counts as done, so an emotion without an Appear or Leave clip moves on in
// the same step instead of waiting for good.
bool ClipDone(pel::CUIShopModel& model, const char* name)
{
    const pel::UIClipState* clip = model.FindClip(name);
    return clip == nullptr || !clip->running || model.GetClipProgress(name) > kClipDone;
}

void StartClip(pel::CUIShopModel& model, const char* name)
{
    model.PlayClip(name);
    model.SetClipActive(name, true);
}

} // namespace

// The table is indexed by the kind itself, so its entry 0 is never handed out. The range test
// comes before the cast, as a negative kind would become a huge index.
const EmotionEffectRow* CEmotionEffect::GetKindRow(int32_t kind)
{
    return kind >= 1 && kind <= kKindCount ? &EmotionEffectTable[size_t(kind)] : nullptr;
}

CEmotionEffect::CEmotionEffect(int32_t side) : m_side(side) {}

CEmotionEffect::~CEmotionEffect() { ReleaseModels(); }

// Clearing both pointers makes IsRunning() false at once, even though the models themselves go
// later. Update relies on this to notice that a step has ended the emotion.
void CEmotionEffect::ReleaseModels()
{
    // Released models may still be drawn this frame; the release waits.
    pel::ReleaseDeferred(m_model);
    pel::ReleaseDeferred(m_anchor);
    m_model = nullptr;
    m_anchor = nullptr;
    m_state = State::None;
}

// An unknown kind returns before anything is released, so the emotion already playing goes on. A
// known kind replaces it. `tint` is kept as a pointer and read again on later frames, so the
// colour must outlive the models.
void CEmotionEffect::Play(int32_t kind, const pel::Color4f* tint, const CAdvScene::EmotionOffset* offset)
{
    const EmotionEffectRow* row = GetKindRow(kind);
    if (row == nullptr) return;
    ReleaseModels();
    m_anchor = BuildModel(kAnchorModel);
    m_model = m_anchor != nullptr ? BuildModel(row->modelFile) : nullptr;
    if (m_model == nullptr) {
        ReleaseModels();
        return;
    }

    // Only sides 0 and 1 have an anchor node; with another side the model stays at its own root.
    // The first node's translation is zeroed so that the anchor and the offset alone decide the
    // place.
    if (m_side == 0 || m_side == 1) {
        pel::geom::AddChildNode(m_anchor->GetNode(size_t(m_side)), &m_model->m_root);
        if (pel::CBone* first = m_model->GetNode(0)) first->m_translation.setZero();
    }
    // Offsets are in hundredths: x = 50 adds 0.5, y = 50 subtracts 0.5, and scale = 150 multiplies
    // by 1.5. A scale of 0 means unchanged.
    if (offset != nullptr) {
        m_model->m_root.m_translation.x() += offset->x / 100.0f;
        if (kind != kKindBehind) m_model->m_root.m_translation.y() -= offset->y / 100.0f;
        if (offset->scale != 0.0f) {
            m_model->m_root.m_scale.x() *= offset->scale / 100.0f;
            m_model->m_root.m_scale.y() *= offset->scale / 100.0f;
        }
    }
    m_tint = tint;
    if (tint != nullptr) m_model->m_alphaQuery = [tint] { return tint->a; };

    // The names outlive the table install: the model copies them.
    std::vector<std::string> names;
    std::vector<pel::UIClipDef> clips;
    // All names are stored before any c_str() is taken, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (const PresentationClip& c : row->clips) names.emplace_back(c.name);
    for (size_t i = 0; i < row->clips.size(); ++i) {
        const PresentationClip& c = row->clips[i];
        clips.push_back({names[i].c_str(), c.start, c.end, uint8_t(c.loop ? 1 : 0), 0, ""});
    }
    m_model->SetClipTable(clips.data(), int(clips.size()));
    m_state = State::Appear;
    m_firstCall = true;
    if (row->seId != -1) PlaySe(uint32_t(row->seId), 1, 0);
    m_kind = kind;
}

// Without `immediately` the models stay until the Leave clip ends, so Update must keep being
// called; GetKind() reports no kind from here on.
void CEmotionEffect::Stop(bool immediately)
{
    m_kind = kNoKind;
    if (!IsRunning()) return;
    if (immediately) {
        ReleaseModels();
        return;
    }
    m_state = State::Leave;
    m_firstCall = true;
}

void CEmotionEffect::StepAppear()
{
    if (m_firstCall) StartClip(*m_model, kAppear);
    if (!ClipDone(*m_model, kAppear)) return;
    // A Repeat clip that is missing or spans 0 to 0 marks a one-shot emotion, which ends right
    // after Appear.
    const pel::UIClipState* repeat = m_model->FindClip(kRepeat);
    if (repeat == nullptr || (repeat->start == 0.0f && repeat->end == 0.0f)) {
        ReleaseModels();
        return;
    }
    StartClip(*m_model, kRepeat);
    m_state = State::None;
}

void CEmotionEffect::StepLeave()
{
    if (m_firstCall) StartClip(*m_model, kLeave);
    if (ClipDone(*m_model, kLeave)) ReleaseModels();
}

void CEmotionEffect::Update(float seconds)
{
    if (!IsRunning()) return;
    switch (m_state) {
    case State::Appear: StepAppear(); break;
    case State::Leave: StepLeave(); break;
    case State::None: break;
    }
    m_firstCall = false;
    // The step above may have released the models, so they are tested again before being animated.
    if (!IsRunning()) return;
    m_anchor->UpdateAnim(seconds);
    m_model->UpdateAnim(seconds);
}

void CEmotionEffect::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!IsRunning()) return;
    if (m_tint != nullptr) {
        // Colour is written into the materials each draw, so changes to the picture's tint show at
        // once; alpha goes through the query set in Play. Materials without a base colour
        // parameter have null entries and are skipped.
        for (const auto& params : m_model->m_materialParams) {
            const float rgb[3] = {m_tint->r, m_tint->g, m_tint->b};
            for (int i = 0; i < 3; ++i) {
                if (float* c = params[size_t(pel::CUIShopModel::kBaseR + i)]) *c = rgb[i];
            }
        }
    }
    m_anchor->Draw(context, camera);
    m_model->Draw(context, camera);
}
