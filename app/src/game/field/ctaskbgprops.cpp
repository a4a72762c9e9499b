// A stage's prop animations: loading, playing, speed, frame and end of each animation.
#include <array>
#include <string_view>
#include <vector>

#include "game/field/ctaskbg.h"
#include "geom/mathkit.h"
#include "render/model/canimation.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

namespace {

constexpr uint16_t kLastRateCode = 11;

struct PropFile {
    std::string_view name;
    bool loop;
};
struct StageProps {
    int32_t stage;
    std::vector<PropFile> files;
};

// Built on the first call and shared afterwards. The order of files within a stage matters:
// LoadStagePropAnimations appends them in this order, and the position in m_bgAnims is the index
// that the SetBgAnim methods take. For stage 41, when all four files load, the bed is 0 and the
// toolbox 3.
const std::array<StageProps, 13>& PropTable()
{
    static const std::array<StageProps, 13> table = {{
        {0, {{"mo_farm_myhouse_toolbox.zem", false}, {"mo_farm_shipment.zem", false}, {"mo_farm_bell.zem", false}}},
        {1, {{"mo_farm_myhouse_toolbox.zem", false}, {"mo_farm_shipment.zem", false}, {"mo_farm_bell.zem", false}}},
        {36, {{"mo_farm_hencoop_shipment.zem", false}}},
        {37,
         {{"mo_farm_hencoop_shipment.zem", false},
          {"mo_farm_hencoop_maker1.zem", false},
          {"mo_farm_hencoop_maker2.zem", false}}},
        {38, {{"mo_farm_animal_shed_shipment.zem", false}}},
        {39,
         {{"mo_farm_animal_shed_shipment.zem", false},
          {"mo_farm_animal_shed_maker1.zem", false},
          {"mo_farm_animal_shed_maker2.zem", false},
          {"mo_farm_animal_shed_maker3.zem", false}}},
        {41,
         {{"mo_farm_myhouse_bed.zem", false},
          {"mo_farm_myhouse_record_board_loop.zem", true},
          {"mo_farm_myhouse_record_hari.zem", false},
          {"mo_farm_myhouse_toolbox.zem", false}}},
        {42,
         {{"mo_farm_myhouse_m_bed.zem", false},
          {"mo_farm_myhouse_m_record_board_loop.zem", true},
          {"mo_farm_myhouse_m_record_hari.zem", false},
          {"mo_farm_myhouse_m_toolbox.zem", false}}},
        {43,
         {{"mo_farm_myhouse_l_bed.zem", false},
          {"mo_farm_myhouse_l_record_board_loop.zem", true},
          {"mo_farm_myhouse_l_record_hari.zem", false},
          {"mo_farm_myhouse_l_toolbox.zem", false},
          {"mo_farm_myhouse_l_maker.zem", false}}},
        {53, {{"mo_backhill_hillcottage_bed.zem", false}}},
        {54, {{"mo_beach_seacottage_bed.zem", false}}},
        {55, {{"mo_southtown_towncottage_bed.zem", false}}},
    }};
    return table;
}

} // namespace

// The frame range and rate of one animation, read afresh from its header by ClipOf; the pointer is
// borrowed from the main model.
struct CTaskBG::Clip {
    pel::CAnimation* animation = nullptr;
    float start = 0.0f;
    float end = 0.0f;
    float rate = 0.0f;
};

// Returns true only when the animation exists, has a header and a rate code of at most 11. On
// false the clip may be partly filled and must not be used. The code is checked before
// AnimFrameRate is asked for its rate.
bool CTaskBG::ClipOf(const BgAnimEntry& entry, Clip& clip) const
{
    if (m_mainModel == nullptr || entry.animation < 0) return false;
    clip.animation = m_mainModel->GetAnimation(size_t(entry.animation));
    if (clip.animation == nullptr || !clip.animation->GetHeader()) return false;
    const pel::zem::AnimationHeader& h = *clip.animation->GetHeader();
    if (h.rateCode > kLastRateCode) return false;
    clip.start = float(h.firstFrame);
    clip.end = float(h.lastFrame);
    clip.rate = pel::AnimFrameRate(h.rateCode);
    return true;
}

void CTaskBG::SetBgAnimPlaying(int index, bool playing)
{
    if (index >= 0 && size_t(index) < m_bgAnims.size()) m_bgAnims[size_t(index)].playing = playing;
}

void CTaskBG::SetBgAnimSpeed(int index, float speed)
{
    if (index >= 0 && size_t(index) < m_bgAnims.size()) m_bgAnims[size_t(index)].speed = speed;
}

// Stores the frame even when there is no animation to pose, then applies it at once with full
// weight, so a paused entry is posed too. The value is not clamped here.
void CTaskBG::SetBgAnimFrame(int index, float frame)
{
    if (index < 0 || size_t(index) >= m_bgAnims.size()) return;
    BgAnimEntry& e = m_bgAnims[size_t(index)];
    e.frame = frame;
    if (m_mainModel == nullptr || e.seekAnimation < 0) return;
    if (pel::CAnimation* seek = m_mainModel->GetAnimation(size_t(e.seekAnimation))) seek->Apply(frame, 1.0f);
}

// Predicts the next step with the formula of UpdateBgAnimations and changes nothing. With end 30,
// frame 28, rate 30 and speed 1, 0.1 seconds gives 31 and true; landing exactly on 30 gives false.
// A zero or negative speed tests against the start instead.
bool CTaskBG::BgAnimReachesEnd(int index, float seconds) const
{
    if (index < 0 || size_t(index) >= m_bgAnims.size()) return false;
    const BgAnimEntry& e = m_bgAnims[size_t(index)];
    Clip clip;
    if (!ClipOf(e, clip)) return false;
    const float next = e.frame + seconds * clip.rate * e.speed;
    return e.speed > 0.0f ? next > clip.end : next < clip.start;
}

void CTaskBG::UpdateBgAnimations(float seconds)
{
    for (BgAnimEntry& e : m_bgAnims) {
        Clip clip;
        if (!e.playing || !ClipOf(e, clip)) continue;
        // A non-looping entry is held at the limit it passes but keeps its playing flag, so its
        // pose is applied again on later frames. With start 0 and end 30, frame 31.5 becomes 1.5
        // in a loop and 30 otherwise.
        e.frame += seconds * clip.rate * e.speed;
        // The wrap moves by the end frame, not by the clip's length.
        if (e.frame > clip.end) e.frame = e.loop ? e.frame - clip.end : clip.end;
        if (e.frame < clip.start) e.frame = e.loop ? e.frame + clip.end : clip.start;
        clip.animation->Apply(e.frame, EaseInOutQuad(e.weight));
    }
}

void CTaskBG::LoadStagePropAnimations(int32_t stageId)
{
    for (const StageProps& s : PropTable()) {
        if (s.stage != stageId) continue;
        // Appends to m_bgAnims, which LoadScene has emptied through ReleaseStage. A file that
        // fails gets no entry, so the ones after it take lower indexes.
        for (const PropFile& f : s.files) AddBgAnimation(f.name, f.loop);
    }
}

bool CTaskBG::AddBgAnimation(std::string_view file, bool loop)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs ? arcs->FindEntry(file) : std::span<const uint8_t>();
    return !image.empty() && AddBgAnimationImage(image, loop);
}

bool CTaskBG::AddBgAnimationImage(std::span<const uint8_t> image, bool loop)
{
    if (m_mainModel == nullptr) return false;
    // The count before loading is the index of the first animation this file adds; the entry uses
    // that one for both playing and seeking.
    const int32_t first = int32_t(m_mainModel->m_animations.size());
    if (m_mainModel->LoadZemAnimations(image) < first) return false;
    BgAnimEntry entry;
    entry.animation = entry.seekAnimation = first;
    entry.loop = loop;
    Clip clip;
    if (!ClipOf(entry, clip)) {
        pel::log::Line("stage", "prop animation without a clip of a known rate; its entry is left out");
        return false;
    }
    m_bgAnims.push_back(entry);
    return true;
}
