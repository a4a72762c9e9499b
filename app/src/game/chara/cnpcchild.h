#pragma once

#include <cstdint>

#include "game/chara/cnpcbase.h"

// The player's child: a swaddled baby in its cradle for its first 60 days,
// then a crawling or a walking child.
class CNpcChild : public CNpcBase {
public:
    enum GrowthForm : int32_t { kCradle = 0, kCrawling = 1, kWalking = 2 };

    CNpcChild(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);

    void ActionRequest7() override;
    void ActionRequest9() override;
    void ActionRequest49() override;
    void ActionRequest50() override;
    void SetRestPose() override;
    void IdleState() override;
    void WalkState() override;
    void TalkFaceState() override;
    bool StartTalk(const CCharaBase* speaker) override;

    void CradleState();
    void PlayChildIdle();
    void PlayChildWalk();

    int32_t GetGrowthForm() const { return m_growthForm; }
    int32_t GetChildIdleMotion() const { return m_childIdleMotion; }
    int32_t GetChildWalkMotion() const { return m_childWalkMotion; }
    int32_t GetChildRestMotion() const { return m_childRestMotion; }

private:
    void StartChildMotion(int32_t motion, float speed);
    // The idle and the walk are one routine.
    void FollowRoutine();
    void EnterCradle(int32_t motion);
    bool IsCradleAge() const;

    int32_t m_growthForm = kWalking;
    int32_t m_childIdleMotion = 0;
    int32_t m_childWalkMotion = 1;
    int32_t m_childRestMotion = 4;
};
