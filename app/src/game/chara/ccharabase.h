#pragma once

#include <cstdint>

// A world position of a character; w is 1 for a point.
struct CharaVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// A 3-D character as the game rules reach it: where it stands and faces,
// its registry key, the flags the rules read, and the requests they send.
// The characters themselves come with the 3-D layer; until then every
// operation only keeps what it is given.
class CCharaBase {
public:
    // The action requests the rules can send, numbered in order.
    static constexpr int32_t kFirstActionRequest = 1;
    static constexpr int32_t kLastActionRequest = 52;

    CCharaBase() = default;
    virtual ~CCharaBase() = default;

    CCharaBase(const CCharaBase&) = delete;
    CCharaBase& operator=(const CCharaBase&) = delete;

    // The eye and face materials of expression n; 0 is the plain face.
    virtual void SetExpression(int32_t /*n*/) {}
    virtual void ResetExpression() { SetExpression(0); }
    // Expression n of the second material set.
    virtual void SetExpressionVariant(int32_t /*n*/) {}
    // Sets and clears the paused flag.
    virtual void Pause() { m_paused = true; }
    virtual void Resume() { m_paused = false; }

    // One frame of orientation, animation and transform; 0 after the rules
    // steered the character.
    virtual void Update(float /*dt*/) {}
    virtual void SetPosition(const CharaVector& position) { m_position = position; }
    // There at once with the yaw; the ground settles it.
    virtual void PlaceAt(const CharaVector& position, float yaw)
    {
        m_position = position;
        m_yaw = yaw;
    }
    virtual void PlaceOnGround(const CharaVector& position) { m_position = position; }
    // Targets of the character's own movement.
    virtual void MoveTo(const CharaVector& /*position*/, float /*yaw*/) {}
    virtual void SetTargetPosition(const CharaVector& /*position*/) {}
    virtual void SetTargetYaw(float /*yaw*/, bool /*atOnce*/) {}
    virtual void ReleaseTargetYaw() {}
    virtual void StopMoving() {}
    // Leaves the current action before an event moves the character.
    virtual void ResetForEvent() {}
    // A townsperson's one-shot work action; it also drops the target-yaw
    // and face-motion modes.
    virtual void RequestSpecialAction() { m_specialAction = true; }
    bool IsSpecialActionRequested() const { return m_specialAction; }
    void ClearSpecialAction() { m_specialAction = false; }
    // Requests kFirstActionRequest..kLastActionRequest; the base does
    // nothing for any.
    virtual void RequestAction(int32_t /*request*/) {}
    virtual bool IsActionMotionDone() const { return false; }
    // The held-item pose of the player and its end.
    virtual void BeginHeldItemPose() {}
    virtual void EndHeldItemPose() {}
    // Motion 137, the resting state and state bit 9.
    virtual void StartResting() {}
    // World position of the "root" bone; until characters have models, the
    // character's own position.
    virtual void GetRootPosition(CharaVector& out) const { out = m_position; }

    const CharaVector& GetPosition() const { return m_position; }
    float GetYaw() const { return m_yaw; }
    void SetYaw(float yaw) { m_yaw = yaw; }
    // The registry id; 0 before the registry gives one.
    int32_t GetCharaKey() const { return m_key; }
    void SetCharaKey(int32_t key) { m_key = key; }
    // The map object the character shows, by the index the rules give.
    int32_t GetMapObjectIndex() const { return m_mapObjectIndex; }
    void SetMapObjectIndex(int32_t index) { m_mapObjectIndex = index; }
    int32_t GetCharaCode() const { return m_code; }
    int32_t GetCharaType() const { return m_type; }
    void SetCharaCode(int32_t code, int32_t type)
    {
        m_code = code;
        m_type = type;
    }
    bool GetTalkFlag() const { return m_talk; }
    void SetTalkFlag(bool on) { m_talk = on; }
    bool IsPaused() const { return m_paused; }

    // The state the character is in.
    virtual bool IsIdle() const { return true; }
    virtual bool IsWalking() const { return false; }
    virtual bool IsRunning() const { return false; }
    // The y of the ground point its own ground probe last found.
    float GetGroundY() const { return m_groundY; }
    // Drawn and stepped only while shown.
    bool IsShown() const { return m_shown; }
    void SetShown(bool on) { m_shown = on; }

    // What the player's body reports when stamina is spent on it: the
    // fatigue percent before, whether its condition changed, and the
    // condition it is in now.
    struct BodyReport {
        int32_t fatiguePercent = 0;
        bool changed = false;
        int32_t condition = 0;
    };
    // The rules' player object, which keeps the body; none by default.
    using BodyHook = BodyReport (*)(int32_t stamina, int32_t fatigue);
    static void SetBodyHook(BodyHook hook);
    static constexpr int32_t kConditionExhausted = 42;
    static constexpr int32_t kConditionCollapsed = 43;
    // Spends stamina and adds fatigue on the player's body and keeps the
    // condition it reports for the reaction. True when the condition
    // changed or the fatigue already stood at 100 percent; false without a
    // body.
    virtual bool SpendStamina(int32_t stamina, int32_t fatigue);
    int32_t GetConditionCode() const { return m_condition; }

    // The model's scale on each axis.
    struct Scale {
        float x = 1.0f;
        float y = 1.0f;
        float z = 1.0f;
    };
    const Scale& GetScale() const { return m_scale; }
    void SetScale(const Scale& scale) { m_scale = scale; }
    // Kept for the town animals: where the twin started and its size.
    const CharaVector& GetStartPosition() const { return m_startPosition; }
    void SetStartPosition(const CharaVector& at) { m_startPosition = at; }
    float GetSizeValue() const { return m_sizeValue; }
    void SetSizeValue(float size) { m_sizeValue = size; }

protected:
    CharaVector m_position;
    float m_groundY = 0.0f;
    float m_yaw = 0.0f;
    int32_t m_key = 0;
    int32_t m_mapObjectIndex = -1;
    int32_t m_code = 0;
    int32_t m_type = 0;
    bool m_talk = false;
    bool m_paused = false;
    bool m_shown = false;
    int32_t m_condition = 0;
    Scale m_scale;
    CharaVector m_startPosition;
    float m_sizeValue = 0.0f;
    bool m_specialAction = false;
};

// The yaw of a map direction code: pi up, -pi/2 left, pi/2 right, else 0.
float DirectionAngle(int32_t direction);
// The direction bit of a yaw: 2 within 45 degrees of 0, 8 (positive) or 4
// (negative) within 135, else 1.
int32_t AngleToDirectionBits(float yaw);
// The direction code of a direction bit: 1 for 1, 2 for 4, 3 for 8, else 0.
int32_t DirectionCode(int32_t bits);
