// The holder of the running minigame, through which the main game's passes reach it.
#include "game/minigame/cminigamemng.h"

#include "game/minigame/cminigame.h"
#include "game/talk/cmentaliconscene.h"

namespace {

// Passes the main game's draw calls and questions on to the game it holds, and draws nothing or
// answers false or null while that pointer is null. The constructor makes the object the global
// instance and gives the mood icons a finder that goes through it; the destructor takes both back.
CMinigameMng* g_minigameMng = nullptr;

void SetFinder(CMentalIconScene::CharaFinder finder)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->SetCharaFinder(std::move(finder));
}

} // namespace

CMinigameMng::CMinigameMng(CMinigame* game) : m_game(game)
{
    g_minigameMng = this;
    // The finder captures nothing and asks for the instance at each call, so it holds no pointer
    // that could outlive the manager.
    SetFinder([](int32_t id) -> CCharaBase* {
        const CMinigameMng* mng = GetInstance();
        return mng != nullptr ? mng->FindByCharaId(id) : nullptr;
    });
}

CMinigameMng::~CMinigameMng()
{
    // If a newer manager has taken the global over, the pointer and the finder belong to it and
    // stay.
    if (g_minigameMng == this) {
        g_minigameMng = nullptr;
        SetFinder({});
    }
}

CMinigameMng* CMinigameMng::GetInstance() { return g_minigameMng; }

void CMinigameMng::DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view)
{
    if (m_game != nullptr) m_game->DrawScene(context, viewProjection, view);
}

void CMinigameMng::DrawShadow(pel::CContext& context)
{
    if (m_game != nullptr) m_game->DrawShadow(context);
}

void CMinigameMng::DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    if (m_game != nullptr) m_game->DrawUI(context, viewProjection);
}

bool CMinigameMng::IsActive() const { return m_game != nullptr && m_game->IsTutorialOpen(); }

bool CMinigameMng::IsModalOpen() const { return m_game != nullptr && m_game->IsModalOpen(); }

CCharaBase* CMinigameMng::FindByCharaId(int32_t id) const
{
    return m_game != nullptr ? m_game->FindCharaByLookupId(id) : nullptr;
}
