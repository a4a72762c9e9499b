#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

// A character posed inside a menu window rather than on the field: owned by
// the screen that shows it through a CRMenuCharaList, never registered with
// the character manager. Until the menu models get their bodies it holds
// its code, handle, pose, motion and variant parts and draws nothing.
class CRMenuChara {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CRMenuChara(int32_t charaCode, int32_t handle, const Eigen::Matrix4f& pose);
    virtual ~CRMenuChara() = default;

    int32_t GetCharaCode() const { return charaCode; }
    int32_t GetHandle() const { return handle; }

    // Starts the motion when it is not the current one.
    void ChangeMotion(int32_t motion);
    int32_t GetMotion() const { return motion; }
    // Seconds the current motion has played.
    float GetMotionTime() const { return motionTime; }

    // Shows or hides the variant nodes of the model for a variant.
    void ShowVariantParts(int32_t variant, bool flag);
    int32_t GetShownVariant() const { return shownVariant; }
    bool GetShownVariantFlag() const { return shownVariantFlag; }

    // Where the next draw places the model.
    void SetWorld(const Eigen::Matrix4f& world) { this->world = world; }
    const Eigen::Matrix4f& GetWorld() const { return world; }

    // The frame's motion advance.
    virtual void Update(float seconds);
    virtual void Draw() {}

private:
    int32_t charaCode;
    int32_t handle;
    Eigen::Matrix4f world;
    int32_t motion = 0;
    float motionTime = 0.0f;
    int32_t shownVariant = 0;
    bool shownVariantFlag = false;
};

// The menu models of one screen in the order added. Handles are unique in
// a list and never 0 or 1; a model found stays valid until Clear.
class CRMenuCharaList {
public:
    CRMenuCharaList() = default;
    ~CRMenuCharaList() { Clear(); }
    CRMenuCharaList(const CRMenuCharaList&) = delete;
    CRMenuCharaList& operator=(const CRMenuCharaList&) = delete;

    // A model of the code at (x, y, z) turned by yaw about the y axis; its
    // handle.
    int32_t AddChara(int32_t charaCode, float x, float y, float z, float yaw);
    // The first model of the code, or null.
    CRMenuChara* FindByCharaId(int32_t charaCode) const;
    CRMenuChara* FindByHandle(int32_t handle) const;
    int32_t GetCount() const { return static_cast<int32_t>(models.size()); }

    // The per-frame state pass, then every model's update.
    void Update();
    void Step(float seconds);
    // Releases every model.
    void Clear();

private:
    std::vector<std::unique_ptr<CRMenuChara>> models;
    int32_t lastHandle = 1;
};
