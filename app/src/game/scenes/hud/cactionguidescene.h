#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <Eigen/Core>

#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

class CAdvUILabel;

namespace pel {
class CContext;
class CMaterial;
class CUIShopModel;
} // namespace pel

// The speech balloon that names what the action button does where the
// player stands, with the button's glyph: three balloons of different
// widths, at most one asked for at a time, fading in and out. Reached
// through its global pointer, null while the main game has none; the main
// game updates and draws it, and it is no task.
class CActionGuideScene : public CRUIBaseScene, public pel::CSingleton<CActionGuideScene> {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int kBalloonCount = 3;
    static constexpr int kLabelCapacity = 150;
    static constexpr float kFadeFrames = 30.0f;
    static constexpr float kFadeStep = 2.0f;
    // A spot nearer than this to the last one keeps the fade going.
    static constexpr float kSameSpot = 0.1f;
    static constexpr int32_t kNoCharacter = -1;
    // The game button of the action, whose binding the glyph shows.
    static constexpr int kActionButton = 7;
    static constexpr float kKeyGlyphWidening = 1.3f;
    static constexpr const char* kGlyphMaterial = "mat_btn";
    static constexpr const char* kModelNames[kBalloonCount] = {"main_fukidasi_4.zem", "main_fukidasi_8.zem",
                                                               "main_fukidasi_13.zem"};
    static constexpr const char* kLabelNodes[kBalloonCount] = {"pos_txt_DEF_f_4", "pos_txt_DEF_f_8",
                                                               "pos_txt_DEF_f_13"};

    CActionGuideScene();
    ~CActionGuideScene() override;

    // A message over a world spot; a spot more than 0.1 from the last
    // restarts the fade.
    virtual void ShowAtPosition(int32_t message, const Eigen::Vector3f& at);
    // A message or a ready text over a character, which the balloon
    // follows; another character restarts the fade.
    virtual void ShowAtCharacter(int32_t message, int32_t character);
    virtual void ShowTextAtCharacter(const std::u16string& text, int32_t character);
    // The balloon fades out.
    virtual void Clear() { m_shown = false; }
    // Every balloon gone at once.
    virtual void HideNow();
    // The balloons' own picture (node 0) shown or not; the texts fade on.
    void ShowBalloons(bool show);

    // Fades, positions, the action button's glyph, then the scene.
    void Update(float seconds) override;
    // The field chain's overlay; the balloons stand in the scene's own UI
    // space.
    virtual void DrawOverlay(pel::CContext& context, const Eigen::Matrix4f& viewProjection);
    // The glyph of the device in use at once.
    void OnInputDeviceChanged() override;

    bool IsShown() const { return m_shown; }
    int32_t GetCurrent() const { return m_current; }
    int32_t GetCharacter() const { return m_character; }
    // Null for an index outside 0-2 (and for a balloon whose layout is
    // missing).
    pel::CUIShopModel* GetModel(int balloon) const;
    CAdvUILabel* GetLabel(int balloon) const;
    pel::CMaterial* GetGlyphMaterial(int balloon) const;
    float GetFadeTimer(int balloon) const;
    Eigen::Vector3f GetPosition(int balloon) const;
    int32_t GetLastPadButton() const { return m_lastPadButton; }
    int32_t GetLastKey() const { return m_lastKey; }

protected:
    bool m_shown = false;

private:
    struct Balloon {
        pel::CUIShopModel* model = nullptr;
        // Owned by the scene's control manager.
        CAdvUILabel* label = nullptr;
        pel::CMaterial* glyph = nullptr;
        Eigen::Vector3f position = Eigen::Vector3f::Zero();
        float fade = 0.0f;
    };

    void SetMessage(int32_t message);
    void SetText(std::u16string text);
    void StepFades();
    void ApplyAlpha(Balloon& balloon, float alpha);
    void UpdatePositions();
    void CheckGlyph();
    void ApplyPadGlyphs(uint32_t mask);
    void ApplyKeyGlyphs(int32_t key);
    void ApplyCurrentGlyphs();
    void Follow(int32_t character);

    std::array<Balloon, kBalloonCount> m_balloons;
    int32_t m_character = kNoCharacter;
    int32_t m_current = 0;
    int32_t m_lastPadButton = -1;
    int32_t m_lastKey = -1;
    bool m_links = false;
};
