#pragma once

#include <cstdint>

#include <Eigen/Core>

class CCharaBase;
class CMinigame;
namespace pel {
class CContext;
}

// The holder of the running minigame: the main game's passes, its pointer
// binding and the mood icons reach the game only through it. It lives
// from the first game's construction until that game gives the field back;
// while it lives the mood icons find characters here.
class CMinigameMng {
public:
    explicit CMinigameMng(CMinigame* game);
    ~CMinigameMng();
    CMinigameMng(const CMinigameMng&) = delete;
    CMinigameMng& operator=(const CMinigameMng&) = delete;

    // Null pointer: no manager.
    static CMinigameMng* GetInstance();

    CMinigame* GetGame() const { return m_game; }
    void SetGame(CMinigame* game) { m_game = game; }

    // Each does nothing without a running game.
    void DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view);
    void DrawShadow(pel::CContext& context);
    void DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection);

    // A running game shows its tutorial window.
    bool IsActive() const;
    bool IsModalOpen() const;
    // The first of the game's characters added with this lookup id.
    CCharaBase* FindByCharaId(int32_t id) const;

private:
    CMinigame* m_game = nullptr;
};
