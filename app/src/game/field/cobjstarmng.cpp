// The night sky's shooting stars and the manager that launches them at random.
#include "game/field/cobjstarmng.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldrandom.h"

namespace {

// Owns the manager. Create, SetInstance and DeleteStarManager change it, and the destructor resets
// it.
CObjStarMng* g_starMng = nullptr;

// The fifth column is 8, as the sky has always had it.
constexpr std::array<float, CObjStarMng::kColumns> kStarColumns{-240.0f, -160.0f, -80.0f, 0.0f,
                                                                8.0f,    160.0f,  240.0f};
const Eigen::Vector3f kStarBase(239.5f, 170.0f, -620.0f);

CEffectMng* StarEffects()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetCommonEffectMng() : nullptr;
}

pel::CTPeater* FindStarEffect(const std::optional<int32_t>& id)
{
    // The effect is looked up afresh by id, since it can end on its own; a star that never got an
    // effect has no id and yields null.
    return id ? FindEffectById(StarEffects(), *id) : nullptr;
}

} // namespace

// ---- one star ----

CObjStarBase::CObjStarBase(const Eigen::Vector3f& launch, int32_t index)
    : m_launchDelay(8 * index + RandomBelow(5)), m_launch(launch), m_glideStart(launch)
{
}

void CObjStarBase::Update()
{
    if (m_state == kWaiting) {
        // A delay of n lets n updates pass and launches on the next: 0 launches at once, 3 on the
        // fourth update.
        if (--m_launchDelay >= 0) return;
        CEffectMng* mng = StarEffects();
        pel::CTPeater* effect = CreateEffect(mng, FindEffectResource(mng, kEffect));
        if (effect != nullptr) {
            effect->basePosition = m_launch;
            effect->worldScale *= kScale;
            effect->rotation.z() += kTilt;
            effect->colour.r = effect->colour.g = effect->colour.b = 1.0f;
            StartEffect(mng, effect);
            m_effectId = effect->id;
        }
        m_glideStart = m_launch;
        // The star starts gliding even when no effect could be made; the next update then finds
        // none and marks it finished.
        m_state = kGliding;
        return;
    }
    // The first six gliding updates hold the star still; the seventh moves it by 1/110, and about
    // 110 such steps complete the glide. It then waits at the end point until its effect is gone.
    if (m_framesGliding++ >= kStillFrames) m_progress = std::min(1.0f, m_progress + kGlideSpeed);
    pel::CTPeater* effect = FindStarEffect(m_effectId);
    if (effect == nullptr) {
        m_finished = true;
        return;
    }
    // Worked out from the start point each time, so rounding errors in the position do not build
    // up.
    effect->basePosition = m_glideStart + m_progress * GlideVector();
}

// ---- the manager ----

CObjStarMng* CObjStarMng::GetInstance() { return g_starMng; }

void CObjStarMng::Create()
{
    // If the allocation fails the pointer stays null, as when there is no manager.
    if (g_starMng == nullptr) g_starMng = new (std::nothrow) CObjStarMng;
}

void CObjStarMng::SetInstance(CObjStarMng* mng)
{
    // Installing the current manager again must not delete it. Passing null removes the manager.
    if (g_starMng != mng) {
        delete g_starMng;
        g_starMng = mng;
    }
}

CObjStarMng::~CObjStarMng()
{
    for (const std::shared_ptr<CObjStarBase>& s : m_stars) {
        // The effects belong to the effect manager and would outlive the stars, so they are ended
        // here.
        if (pel::CTPeater* effect = FindStarEffect(s->GetEffectId())) KillEffect(StarEffects(), effect);
    }
    // A manager that was never installed must leave the global pointer alone.
    if (g_starMng == this) g_starMng = nullptr;
}

Eigen::Vector3f CObjStarMng::NextLaunchPosition()
{
    // Only the very first star starts at the base point, which relies on Update raising the count
    // after each launch.
    if (m_launchedCount == 0) return kStarBase;
    return NextShowLaunch(kStarBase, kStarColumns, m_lastColumn, Eigen::Vector3f(30.0f, 40.0f, 60.0f));
}

void CObjStarMng::Update(float /*dt*/)
{
    // The decrement comes before the test, so the starting delay of 30 fires on the 31st update.
    // Later delays are 120 to 239.
    if (--m_volleyDelay < 0) {
        m_volleyDelay = RandomBelow(120) + 120;
        // The first volley is a single star. After that a draw of 1.5 gives 3 * 0.5 + 1 = 2.5, cut
        // to 2 stars.
        const int32_t count =
            m_launchedCount == 0 ? 1 : static_cast<int32_t>(3.0f * (RandomOneToTwo() - 1.0f) + 1.0f);
        for (int32_t i = 0; i < count; ++i) {
            m_launchPosition = NextLaunchPosition();
            m_stars.push_back(std::make_shared<CObjStarBase>(m_launchPosition, i));
            ++m_launchedCount;
        }
    }
    // New stars get their first update in the same frame. Finished ones are erased after the loop,
    // so the list does not change while it is walked.
    for (const std::shared_ptr<CObjStarBase>& s : m_stars) {
        if (!s->IsFinished()) s->Update();
    }
    std::erase_if(m_stars, [](const std::shared_ptr<CObjStarBase>& s) { return s->IsFinished(); });
}

void DeleteStarManager()
{
    delete g_starMng;
    g_starMng = nullptr;
}
