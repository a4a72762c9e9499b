#pragma once

#include <cstdint>

#include "rules/map/aobanimator.h"
#include "rules/map/mapobjects.h"
#include "rules/state/playerrecord.h"

class CCharaBase;

namespace FARMMAIN::MAP {

// A map object that faces a direction, plays a sprite animation, walks
// where an event script sends it and steers a 3-D twin of the character
// registry. The map object is the authority; the twin only shows it, and
// is touched only while the registry still holds it.
class CharacterObject : public MapObject {
public:
    static constexpr int32_t kDirectionDown = 0;
    static constexpr int32_t kDirectionUp = 1;
    static constexpr int32_t kDirectionLeft = 2;
    static constexpr int32_t kDirectionRight = 3;
    static constexpr int32_t kDirectionFree = 4;
    static constexpr int32_t kDummyCharaType = 9;

    // The base of every character's display object: the body sprite over
    // sprite file 0 and the balloon over file 4. While it lives the twin
    // is shown; its destruction lets go of the twin.
    class DisplayObject : public MapObject::DisplayObject {
    public:
        static constexpr int32_t kNotDrawn = -1;

        // The three animator values go to the body sprite.
        DisplayObject(CharacterObject* owner, int32_t spriteLayer, uint8_t kind, bool repeat, int32_t drawMode,
                      int32_t keptA, int32_t keptB);
        ~DisplayObject() override;

        void Update(const MapObjectContext* context) override;
        // The handheld display is never presented: the screen place is
        // worked out and kept, nothing is drawn.
        void Draw(const MapObjectContext* context) override;

        AOBAnimator& GetBody() { return m_body; }
        AOBAnimator& GetBalloonAnimator() { return m_balloonAnimator; }
        int32_t GetDrawMode() const { return m_drawMode; }
        void SetDrawMode(int32_t mode) { m_drawMode = mode; }
        int32_t GetVerticalOffset() const { return m_verticalOffset; }
        void SetVerticalOffset(int32_t offset) { m_verticalOffset = offset; }
        // 0 none, else the balloon kind + 1.
        uint8_t GetBalloon() const { return m_balloon; }
        void SetBalloon(uint8_t balloon) { m_balloon = balloon; }
        int32_t GetKeptA() const { return m_keptA; }
        int32_t GetKeptB() const { return m_keptB; }
        void SetKeptA(int32_t value) { m_keptA = value; }
        void SetKeptB(int32_t value) { m_keptB = value; }
        // Layer 0, 1 or 2 of the draw mode, or kNotDrawn.
        int32_t GetLayer() const;
        int32_t GetScreenX() const { return m_screenX; }
        int32_t GetScreenY() const { return m_screenY; }

    protected:
        CharacterObject* Owner() const;

    private:
        AOBAnimator m_body;
        AOBAnimator m_balloonAnimator;
        int32_t m_drawMode;
        int32_t m_verticalOffset = 0;
        uint8_t m_balloon = 0;
        int32_t m_keptA;
        int32_t m_keptB;
        int32_t m_screenX = 0;
        int32_t m_screenY = 0;
    };

    CharacterObject(MapManager* manager, const MapLocation& location, uint8_t kind, uint16_t animationBase);
    ~CharacterObject() override;

    MapRect GetRectSmall() const override;
    MapRect GetRectMedium() const override;
    MapRect GetRectLarge() const override;
    void Update(const MapObjectContext* context) override;
    void StopEventMove() override { m_walkSpeed = 0; }
    void UpdateEventControlled(const MapObjectContext* context) override;

    // An event's handheld animation as an action of the twin; without a
    // twin some animations bring a dummy character.
    virtual void PlayAnimation(int32_t animation);
    virtual bool IsActionDone() const;
    virtual int32_t GetTalkId() const { return 0; }
    virtual void SetTalkId(int32_t /*value*/) {}
    virtual void Reserved() {}
    // Before an event places the character.
    virtual void ResetForEvent() {}

    void GetLocation(MapLocation& out) const;
    void SetLocation(const MapLocation& location);
    // Restarts the sprite animation, also for the current direction.
    void SetDirection(int32_t direction);
    int32_t GetDirection() const { return m_direction; }
    void SetAnimationBase(uint16_t base);
    uint16_t GetAnimationBase() const { return m_animationBase; }
    // Base + direction; a direction from a script may be anything, so the
    // sum wraps instead of overflowing.
    uint32_t CurrentAnimation() const { return uint32_t{m_animationBase} + static_cast<uint32_t>(m_direction); }
    void SetSpriteAnimation(uint32_t animation);
    uint16_t GetAnimationCountdown() const { return m_animationCountdown; }
    uint16_t GetAnimationLength() const { return m_animationLength; }
    // The scripted walk along one axis to a whole pixel; the sign of the
    // speed is ignored.
    void StartEventMoveX(int32_t target, int32_t speed) { StartEventMove(0, target, speed); }
    void StartEventMoveY(int32_t target, int32_t speed) { StartEventMove(1, target, speed); }
    bool IsEventMoveDone() const { return m_walkSpeed == 0; }
    int32_t GetWalkSpeed() const { return m_walkSpeed; }
    void ShowBalloon(int32_t icon, int32_t kind, int32_t extra);
    void HideBalloon();
    void SetDisplayMode(int32_t mode);
    // 0 off the farm; on it 1 inside the fields' block, else 2.
    static int32_t FarmAreaValue(int32_t mapId, int32_t x, int32_t y);

    uint8_t GetKind() const { return m_kind; }
    void SetKind(uint8_t kind) { m_kind = kind; }
    int32_t GetVelocityX() const { return m_velocityX; }
    int32_t GetVelocityY() const { return m_velocityY; }
    void SetVelocity(int32_t x, int32_t y)
    {
        m_velocityX = x;
        m_velocityY = y;
    }
    uint16_t GetSubclassWord() const { return m_subclassWord; }
    void SetSubclassWord(uint16_t value) { m_subclassWord = value; }
    bool GetHoldFlag() const { return m_hold; }
    void SetHoldFlag(bool on) { m_hold = on; }

    // The twin: bound by a display object, let go by its destruction.
    CCharaBase* GetTwin() const { return m_twin; }
    int32_t GetTwinId() const { return m_twinId; }
    void BindTwin(CCharaBase* twin);
    void UnbindTwin();
    // Hides the twin's mood icon, deletes the twin from the registry and
    // lets go of it; for displays that spawn a twin of their own.
    void DeleteTwin();
    // Whether the twin is set and still in the registry.
    bool IsTwinRegistered() const;

    // The character code of the dummy an animation brings, -1 for none;
    // the twin request of an animation, 0 for none.
    static int32_t DummyCodeFor(int32_t animation);
    static int32_t ActionRequestFor(int32_t animation);

protected:
    // The rectangle reaching the given pixels left, up, right and down of
    // the whole-pixel position.
    MapRect RectAround(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    DisplayObject* GetCharacterDisplay() const;
    void StepAnimationCountdown();

private:
    void StartEventMove(int32_t axis, int32_t target, int32_t speed);
    void StepWalk();

    int32_t m_velocityX = 0;
    int32_t m_velocityY = 0;
    int32_t m_direction;
    uint8_t m_kind;
    uint16_t m_animationBase;
    uint16_t m_animationCountdown = 0;
    uint16_t m_animationLength = 0;
    uint16_t m_subclassWord = 0;
    bool m_hold = false;
    int32_t m_walkSpeed = 0;
    int16_t m_walkTarget = 0;
    int32_t m_walkAxis = 0;
    CCharaBase* m_twin = nullptr; // the registry's
    int32_t m_twinId = 0;
    bool m_dummyTwin = false; // an event's dummy, deleted with the display
};

} // namespace FARMMAIN::MAP
