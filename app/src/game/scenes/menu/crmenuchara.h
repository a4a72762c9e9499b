#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "game/chara/cnpcbase.h"

namespace pel {
class CCrossCThreadSync;
class CMaterial;
} // namespace pel

// Where a list puts a new menu model: a world position and a yaw in
// radians about the y axis.
struct SMenuCharaPose {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
};

// A townsperson, pet or farm animal posed inside a menu window rather than
// on the field. It is owned by the screen that shows it through a
// CRMenuCharaList and never registered with the character manager. Its
// materials use the menu character shader, which carries an alpha so the
// model can fade; its motions are its own list chosen by code, and a
// requested motion plays until it is nearly through, then the idle loop
// comes back.
class CRMenuChara : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    using MenuStateFn = void (CRMenuChara::*)();

    static constexpr const char* kMenuShader = "VESSIK_cha_constant_shadow_menuchara";
    static constexpr int32_t kRegistryType = 8;
    static constexpr float kContactRadius = 0.3f;
    static constexpr float kMotionBlend = 0.1f;
    // A requested motion gives way to the idle loop past this progress.
    static constexpr float kReturnProgress = 0.9f;

    // The pose's rotation (a turn about y) and translation place the model.
    CRMenuChara(int32_t charaCode, int32_t costume, const CharaSpawn& pose, int32_t handle);
    ~CRMenuChara() override;

    // The menu state when there is one, else the character's; never moves.
    bool ExecState() override;
    // Orientation, motion, transforms and skin matrices.
    void Update(float dt) override;
    void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view) override;
    // Below 1 the shader gets 0.8 of the value (0 under 0.01); from 1 up the
    // value itself.
    void SetAlpha(float alpha) override;
    void IdleState() override {}
    virtual bool IsCostumeModel() const { return false; }
    // Back to motion 0 and idle once the motion is more than 0.9 through.
    virtual void ReturnToIdle();

    // Starts the motion (a position in the code's list) when it is not the
    // current one; either way the model returns to idle when it is done.
    void ChangeMotion(int32_t motion);
    // The scarf, bell or fleece of the codes that have one.
    void ShowVariantParts(int32_t variant, bool flag);
    // Texture set B (1), C (2) or A (anything else) on the head, body and
    // eye, from textures already in the cache.
    void ApplyTextureVariant(int32_t variant);

    int32_t GetHandle() const { return GetCharaKey(); }
    int32_t GetCostume() const { return m_costume; }
    // The position in the motion list now playing.
    int32_t GetMotion() const { return m_currentMotion; }
    MenuStateFn GetMenuState() const { return m_menuState; }
    MenuStateFn GetPrevMenuState() const { return m_prevMenuState; }
    // One "BaseAlpha" value per material and program that has one.
    const std::vector<float*>& GetAlphaTargets() const { return m_alphaTargets; }

    // Where Draw places the model; the pose until a screen sets one.
    void SetWorld(const Eigen::Matrix4f& world) { m_world = world; }
    const Eigen::Matrix4f& GetWorld() const { return m_world; }
    using pel::CModel::Draw;
    // At the world placement with the current interface camera; nothing
    // without a device.
    void Draw();

private:
    void ChangeMenuState(MenuStateFn state);
    void SetUpMenuMaterial(pel::CMaterial& material);
    void LoadMenuMotions();
    void PlaceAtWorld();

    int32_t m_costume = 0;
    int32_t m_currentMotion = 0;
    MenuStateFn m_menuState = nullptr;
    MenuStateFn m_prevMenuState = nullptr;
    std::vector<float*> m_alphaTargets;
    Eigen::Matrix4f m_world = Eigen::Matrix4f::Identity();
};

// One offer of the wardrobe: the name's index, the costume number and its
// colour variant.
struct SCostumeEntry {
    int32_t nameIndex = 0;
    int32_t costume = 0;
    int32_t variant = 0;
};

// The costume preview: a menu model that keeps its materials' colours.
class CRMenuCostumeChara : public CRMenuChara {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    using CRMenuChara::CRMenuChara;
    bool IsCostumeModel() const override { return true; }
    // Dresses the model only when the entry is of its own costume.
    void ApplyEntry(int32_t charaId, const SCostumeEntry& entry);
    // The entry's head, body and eye textures for the player's body type.
    void ApplyCostumeTextures(int32_t charaId, const SCostumeEntry& entry);
};

// The menu models of one screen in the order added. Handles are unique in
// a list and never 0 or 1; the finds answer the first match in that order;
// a model found stays valid until Clear. The screen runs Update, then Step,
// once a frame and draws the models itself.
class CRMenuCharaList {
public:
    CRMenuCharaList();
    ~CRMenuCharaList();
    CRMenuCharaList(const CRMenuCharaList&) = delete;
    CRMenuCharaList& operator=(const CRMenuCharaList&) = delete;

    // A plain model out of the time-of-day colour change, its colours white;
    // its handle.
    int32_t AddChara(int32_t charaCode, const SMenuCharaPose& pose);
    // The costume preview, which keeps its colours.
    int32_t AddCostumeChara(int32_t charaCode, const SMenuCharaPose& pose, int32_t costume);

    CRMenuChara* FindByCharaId(int32_t charaCode) const;
    // Costume previews only, by code and costume.
    CRMenuChara* FindCostumeChara(int32_t charaCode, int32_t costume) const;
    CRMenuChara* FindByHandle(int32_t handle) const;
    // The position of the first model of the code; the count when none.
    int32_t IndexOf(int32_t charaCode) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_models.size()); }
    bool HasLock() const { return m_lock != nullptr; }

    // Every model's command input, state and post-state hook, then every
    // model's orientation.
    void Update();
    void Step(float seconds);
    // Hands every model to the deferred release and drops the lock; the
    // list is not used afterwards.
    void Clear();

private:
    int32_t NextHandle();
    static CharaSpawn SpawnOf(const SMenuCharaPose& pose);
    void Append(std::unique_ptr<CRMenuChara> model);

    std::vector<std::unique_ptr<CRMenuChara>> m_models;
    int32_t m_counter = 1;
    pel::CCrossCThreadSync* m_lock = nullptr;
};

// How a menu character sits in a preview: the scale and the offset from
// its node of the character's row; both are left as they are for a code
// without one.
void LookupMenuCharaPose(int32_t charaCode, float& scale, Eigen::Vector3f& offset);
// An owned animal's size by its code and growth stage, multiplied into
// the scale; unchanged when neither is listed.
void ApplyMenuCharaGrowthScale(int32_t charaCode, int32_t growth, float& scale);
