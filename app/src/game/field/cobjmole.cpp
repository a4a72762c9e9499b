// A mole of the field: its three motions and the height and splash of coming out and digging in.
#include <algorithm>
#include <array>
#include <string_view>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/motionlist.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "render/model/cmaterial.h"

namespace {

constexpr std::array<std::string_view, 3> kMoleMotions = {"mo_024_00_deru", "mo_024_00_moguru",
                                                          "mo_024_00_tatakareru"};
constexpr int32_t kRiseMotion = 0;
constexpr int32_t kDigMotion = 1;
constexpr int32_t kStruckMotion = 2;
constexpr float kBlend = 0.1f;
constexpr float kLow = -5.0f;
constexpr float kDrop = 5.5f;
constexpr float kRiseFrames = 15.0f;
constexpr float kDigStandFrames = 26.0f;
constexpr float kStruckStandFrames = 135.0f;

// The newest track of the motion: a motion started again keeps its ended
// track, fading out, ahead of the new one for the blend time.
float FrameOf(const CObjMole& mole, int32_t motion)
{
    for (auto t = mole.motionTracks.rbegin(); t != mole.motionTracks.rend(); ++t) {
        if (t->animIndex == motion) return t->frame;
    }
    return 0.0f;
}

void SetHeight(CObjMole& mole, float y) { mole.m_root.m_translation.y() = y; }

const float* BaseColour(const CObjMole& mole)
{
    const pel::CMaterial* material = mole.GetMaterial(0);
    if (material == nullptr) return nullptr;
    for (const pel::MaterialParameter& p : material->m_parameters) {
        if (p.name == "BaseColor") return p.value != nullptr && p.count >= 3 ? p.value : nullptr;
    }
    return nullptr;
}

// The earth thrown up where the mole went under; the mole is hidden.
void Splash(CObjMole& mole)
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    CEffectMng* mng = game != nullptr ? game->GetCommonEffectMng() : nullptr;
    if (pel::CTPeater* effect = CreateEffect(mng, FindEffectResource(mng, CObjMole::kSplashEffect))) {
        effect->basePosition.x() = mole.m_root.m_translation.x();
        effect->basePosition.z() = mole.m_root.m_translation.z();
        if (const float* rgb = BaseColour(mole)) {
            effect->colour.r = rgb[0];
            effect->colour.g = rgb[1];
            effect->colour.b = rgb[2];
        }
        StartEffect(mng, effect);
    }
    mole.visible = false;
}

// Full height for `stand` frames, then down to the bottom by the motion's
// last frame; a motion no longer than that drops at once.
float Sinking(const CObjMole& mole, int32_t motion, float stand)
{
    const float last = mole.GetMotionLastFrame(motion);
    if (last <= stand) return kLow;
    return kLow + kDrop - std::max(0.0f, (FrameOf(mole, motion) - stand) / (last - stand)) * kDrop;
}

class Action_DigUp : public CMoleAction {
public:
    Action_DigUp() : CMoleAction(CObjMole::kDigUp) {}
    void Enter(CObjMole& mole) override
    {
        mole.visible = true;
        mole.PlayMotionEx(kRiseMotion, false, kBlend);
    }
    void Update(CObjMole& mole) override
    {
        SetHeight(mole, std::min(1.0f, FrameOf(mole, kRiseMotion) / kRiseFrames) * kDrop + kLow);
    }
};

class Action_Stop : public CMoleAction {
public:
    Action_Stop() : CMoleAction(CObjMole::kStop) {}
};

class Action_DigDown : public CMoleAction {
public:
    Action_DigDown() : CMoleAction(CObjMole::kDigDown) {}
    void Enter(CObjMole& mole) override { mole.PlayMotionEx(kDigMotion, false, kBlend); }
    void Update(CObjMole& mole) override { SetHeight(mole, Sinking(mole, kDigMotion, kDigStandFrames)); }
    void Leave(CObjMole& mole) override { Splash(mole); }
};

class Action_StrikeDown : public CMoleAction {
public:
    Action_StrikeDown() : CMoleAction(CObjMole::kStrikeDown) {}
    void Enter(CObjMole& mole) override { mole.PlayMotionEx(kStruckMotion, false, kBlend); }
    void Update(CObjMole& mole) override { SetHeight(mole, Sinking(mole, kStruckMotion, kStruckStandFrames)); }
    void Leave(CObjMole& mole) override { Splash(mole); }
};

} // namespace

CObjMole::CObjMole(pel::zem::Bytes image, bool registerColor) : CAppModel(image, registerColor)
{
    // A missing motion keeps its number empty; the others keep theirs.
    LoadMotionList(*this, std::span<const std::string_view>(kMoleMotions), "mole");
    AddAction(std::make_unique<Action_DigUp>());
    AddAction(std::make_unique<Action_Stop>());
    AddAction(std::make_unique<Action_DigDown>());
    AddAction(std::make_unique<Action_StrikeDown>());
    ChangeState(kStop);
}

void CObjMole::Update(float /*seconds*/) { m_machine.Update(*this); }
