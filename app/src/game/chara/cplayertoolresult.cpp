// After a tool use that found a tool or earned a skill level: the player
// holds it up while the notice shows, one notice at a time.

#include <cmath>
#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/rucksack.h"
#include "render/model/cappmodel.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Plays the pose after a tool use as a small step machine that moves on by at most one step per
// call. Step 0 saves the facing and starts the motion, step 1 turns the player and waits for the
// right frame, step 100 holds the pose while a notice is open, and step 2 turns back and leaves
// the state. The two pending flags choose the path; with both set, outside event mode, the state
// runs twice, the found tool first.
constexpr int32_t kToolMotion = 11;
constexpr int32_t kResultItemMotion = 12;
constexpr int32_t kFoundToolNotice = 5;
constexpr int32_t kSkillLevelNotice = 6;
constexpr float kNoticeFrame = 10.0f;
constexpr float kItemShowFrom = 16.0f;
constexpr float kItemShowUntil = 27.0f;

struct ResultWork {
    int16_t step;
    // These two latch the showing and hiding of the item on the path without a notice, so each
    // happens once per pass.
    uint8_t shown;
    uint8_t hidden;
    int32_t motion;
};
// The work is copied to and from the state buffer with memcpy, so it must fit there and stay
// trivially copyable.
static_assert(sizeof(ResultWork) <= CCharaBase::kStateWorkSize);

// Items rather than tools are held up by motion 12.
bool IsHeldUpItem(int32_t id) { return (id >= 48 && id <= 80) || id > 84; }

} // namespace

void CPlayer::ToolResultState()
{
    ResultWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    // Does nothing for motion 11, so the steps can call it without asking which motion runs.
    const auto showItemNode = [&](bool on) {
        if (w.motion != kResultItemMotion) return;
        if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = on;
    };
    switch (w.step) {
    case 0: {
        // Saved before step 1 turns the player towards yaw 0.
        m_savedRotation = m_orientation;
        w.motion = IsHeldUpItem(m_activeToolId) ? kResultItemMotion : kToolMotion;
        PlayMotionEx(w.motion, false, 0.0f);
        SetMotionSpeed(1.0f);
        if (m_activeToolId != kNoTool) AttachToolModel(m_activeToolId);
        if (!IsEventMode()) SetStateBit(kBitToolInUse);
        const bool found = m_toolFoundPending != 0;
        const bool skill = m_skillLevelPending != 0;
        if (skill) PlaySe(SE_SKILL_LEVEL, 1, 0);
        else if (!found) PlaySe(SE_SUCCESS, 1, 0);
        if ((TestStateBit(kBitCarrying) && skill) || found) ClearHeldItemModels();
        w.step = 1;
        break;
    }
    case 1: {
        // Closes 30% of the remaining angle per call: yaw 1.0 becomes 0.7, then 0.49.
        SetYaw(GetYaw() + 0.3f * (0.0f - GetYaw()));
        const float frame = GetMotionFrameOf(w.motion);
        const bool ended = !IsMotionPlaying(w.motion);
        if (m_toolFoundPending == 0 && m_skillLevelPending == 0) {
            if (w.motion == kResultItemMotion && w.shown == 0 && frame >= kItemShowFrom) {
                SetMotionSpeed(0.5f);
                showItemNode(true);
                w.shown = 1;
            }
            // If one call jumps from frame 15 to 28, both blocks run in order, so the item ends
            // hidden and the speed at 1.0.
            if (w.motion == kResultItemMotion && w.hidden == 0 && frame >= kItemShowUntil) {
                SetMotionSpeed(1.0f);
                showItemNode(false);
                w.hidden = 1;
            }
            if (ended) w.step = 2;
            break;
        }
        // A motion shorter than the notice's frame still shows it.
        if (frame < kNoticeFrame && !ended) break;
        // One flag is cleared per pass; a skill level still pending is picked up in step 2.
        if (m_toolFoundPending != 0) {
            m_toolFoundPending = 0;
            hud->StartErrorScene(kFoundToolNotice, m_activeToolId);
        } else {
            m_skillLevelPending = 0;
            hud->StartErrorScene(kSkillLevelNotice, m_activeToolId);
        }
        showItemNode(true);
        SetMotionSpeed(0.0f);
        w.step = 100;
        break;
    }
    case 100:
        if (hud->IsNoticeOpen()) break;
        SetMotionSpeed(1.0f);
        showItemNode(false);
        w.step = 2;
        break;
    case 2: {
        if (!TurnBackToSavedYaw()) break;
        m_activeToolId = kNoTool;
        DetachToolModels();
        const auto emptyHands = [&] {
            ClearStateBit(kBitCarrying);
            ClearStateBit(kBitToolInUse);
            rucksack->EmptyHands();
            rucksack->ClearRucksackSelection();
            ClearHeldItemModels();
        };
        if (IsEventMode()) {
            RequestAction(&CPlayer::EventMoveAction);
            PlayIdleMotion(0.1f);
            ClearStateBit(kBitToolInUse);
            // The free state resumes idle once the event lets go.
            ChangePlayerState(&CPlayer::IdleState);
            // Leaves without the final memcpy, which would put this finished work over the buffer
            // after the state change.
            return;
        }
        if (m_skillLevelPending != 0) {
            // The found tool came first; now the skill level's notice.
            emptyHands();
            // The id was reset above, and step 0 of the next pass picks its motion and model by
            // it.
            m_activeToolId = rucksack->GetEquippedToolId();
            ChangePlayerState(&CPlayer::ToolResultState);
            return;
        }
        if (TestStateBit(kBitCarrying)) {
            // Step 0 may have cleared the held models, so a player still carrying gets the item
            // shown again.
            ShowHeldItemModel(rucksack->GetSelectedItemId(), rucksack->GetSelectedItemFlag(), false);
        } else {
            emptyHands();
        }
        // The tool is put away on every exit.
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        return;
    }
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
