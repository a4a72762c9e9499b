#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "game/talk/cmentaliconscene.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CBone;
class CMaterial;
class CUIShopModel;
} // namespace pel

class CMentalIconSceneImpl;

// One balloon icon over one character.
struct MoodIcon {
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CMentalIconSceneImpl* owner = nullptr;
    pel::CUIShopModel* model = nullptr;
    // The whole icon, hidden when it ends.
    pel::CBone* node0 = nullptr;
    // Material slot 1 holds the picture sheet, slot 0 the balloon.
    pel::CMaterial* sheet = nullptr;
    pel::CMaterial* balloon = nullptr;

    int32_t charaId = 0;
    int32_t type = 0;
    int32_t charaCode = 0;

    int32_t frameCount = 1;
    int32_t frame = 0;
    float frameClock = 0.0f;
    float frameLength = 1.0f;

    Eigen::Vector3f screen = Eigen::Vector3f::Zero();
    Eigen::Vector3f offset = Eigen::Vector3f::Zero();

    float timeout = 0.0f;
    float elapsed = 0.0f;
    float clockStep = 1.0f;

    bool loop = false;
    bool active = false;
    // Stands at `screen` and follows no character.
    bool fixed = false;
    bool silent = false;
};

// The mood icon scene the main game owns: a UI scene with one
// "blooming.zem" model per character that ever showed an icon until the
// next Clear. Icons step once per update whatever the frame time, follow
// their character on the screen and end by themselves.
class CMentalIconSceneImpl : public CMentalIconScene, public CRUIBaseScene {
public:
    static constexpr const char* kModelName = "blooming.zem";

    // A sheet's texture name (types 9 and 10 carry "_LANG"), frame length
    // in frames and frame count (0: by language).
    struct TypeRow {
        const char* sheet;
        float frameLength;
        int32_t frameCount;
    };
    static const TypeRow& GetTypeRow(int32_t type);
    // Frames of types 9 and 10 in a message store language.
    static int32_t GetLanguageFrameCount(int32_t type, int32_t language);
    static const char* GetBalloonName(int32_t type);
    // Added to the character's root position.
    static Eigen::Vector3f GetHeightOffset(int32_t charaCode);

    CMentalIconSceneImpl();
    ~CMentalIconSceneImpl() override;

    // The base scene's update, then one step of every active icon.
    void Update(float seconds) override;
    void DrawOverlay(pel::CContext& context, const Eigen::Matrix4f& viewProjection) override;
    void Clear() override;

    MoodIcon* ShowIcon(int32_t charaCode, int32_t charaId, int32_t type, bool loop, float timeoutFrames,
                       bool silent) override;
    void HideIcon(int32_t charaId) override;
    void SetIconOffset(int32_t charaId, float x, float y, float z) override;
    MoodIcon* ShowCharaIcon(const CCharaBase* chara, int32_t type, bool loop, float timeoutFrames,
                            bool silent) override;
    void HideCharaIcon(const CCharaBase* chara) override;
    void SetCharaFinder(CharaFinder finder) override { m_finder = std::move(finder); }

    // In creation order.
    const std::vector<std::unique_ptr<MoodIcon>>& GetIcons() const { return m_icons; }
    MoodIcon* FindIcon(int32_t charaId) const;

private:
    // Sheet, balloon, node 1, frame table entries of the icon's type.
    void SetUpSheet(MoodIcon& icon);
    void Step(MoodIcon& icon);
    void Deactivate(MoodIcon& icon);
    void UpdatePosition(MoodIcon& icon);
    void PlaySound(const MoodIcon& icon);
    CCharaBase* FindChara(int32_t charaId) const;

    std::vector<std::unique_ptr<MoodIcon>> m_icons;
    CharaFinder m_finder;
};
