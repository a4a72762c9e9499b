#pragma once

#include <cstdint>
#include <string_view>

#include <Eigen/Core>

namespace pel {
class CBone;
class CContext;
class CUIControl;
class CUIShopModel;
struct UIClipState;
namespace geom {
class Camera;
class Transform;
} // namespace geom
} // namespace pel

class CRUIBaseScene;

// A value stepped in equal steps towards a target over a number of frames;
// it ends at 1.0 whatever the target.
class CRUIValueTime {
public:
    virtual ~CRUIValueTime() = default;
    // Frames of 0 or less take `defaultFrames`.
    void Start(float target, float frames);
    // True once finished.
    bool Step();

    float value = 0.0f;
    float target = 0.0f;
    float defaultFrames = 15.0f;
    bool running = false;
    bool rising = false;
    float step = 0.0f;
};

// A value that closes a share of its distance to the target every frame.
struct CRUIValueLerp {
    void Step();

    float value = 0.0f;
    float target = 0.0f;
    bool running = false;
    float rate = 0.22f;
};

// A colour that closes a share of its distance to the target every frame.
struct CRUIColorLerp {
    void Step();

    float color[4] = {};
    float targetColor[4] = {};
    bool running = false;
    float rate = 0.2f;
};

// The base of every window object of a UI scene: one layout model of the
// scene in a parent/child tree of objects. Visibility and the disabled
// state are inherited down the tree and alpha multiplies down it.
class CRUIBaseObj {
public:
    CRUIBaseObj() = default;
    explicit CRUIBaseObj(CRUIBaseScene* scene) : m_scene(scene) {}
    CRUIBaseObj(void* owner, CRUIBaseScene* scene) : m_owner(owner), m_scene(scene) {}
    virtual ~CRUIBaseObj() = default;

    CRUIBaseObj(const CRUIBaseObj&) = delete;
    CRUIBaseObj& operator=(const CRUIBaseObj&) = delete;

    // Subclasses of other screens override by slot: keep this order.
    virtual void Reserved() {}
    virtual void Draw(pel::CContext& context, const pel::geom::Camera& camera) = 0;
    // The model with its overlay draw, also while it is hidden.
    virtual void DrawModel(pel::CContext& context, const pel::geom::Camera& camera);
    virtual void Update(float seconds) = 0;
    virtual void SetVisible(bool visible);
    virtual void SetDisabled(bool disabled);
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void SetTouchEnable(bool /*enable*/) {}
    virtual Eigen::Vector4f GetDisabledColor() const;

    bool IsVisibleInTree() const;
    bool IsDisabledInTree() const;
    float GetAlphaInTree() const;
    // Whether the object's model draws in pass 0 or 1; false without one.
    bool IsDrawnInPass(int pass) const;
    // Gives the labels of the object the tree's alpha when it changed.
    void ApplyAlphaToLabels();
    // Visible in the tree, and selectable by both bytes.
    bool IsSelectable() const;
    void SetSelectable() { m_selectable = true; }
    void ClearSelectable() { m_selectable = false; }
    // The model's forced second pass; false without a model.
    void SetSecondPass(bool on);
    bool IsSecondPass() const;
    // Reports a changed show request to OnShow or OnHide.
    void UpdateShown();
    void RequestShow(bool shown) { m_showRequest = shown; }

    // The scene's control anchored at the node; null, with one log line,
    // for a null node.
    pel::CUIControl* GetControl(const pel::geom::Transform* node) const;

    // Model nodes by index; nothing without a model or for an index out of
    // range.
    void SetItemPosition(int node, float x, float y, float z);
    void SetMaterialFrame(int material, int columns, int rows, int frame);
    // Texture "barnpet_animal_NN" of the first row of the animal icon
    // table that matches the kind and value, on the node's first
    // material; false when no row matches.
    bool SetAnimalIcon(int32_t kind, int32_t value, int node);
    // The name of that texture; null when no row matches.
    static const char* AnimalIconName(int32_t kind, int32_t value);
    // Tool kind 0-5: the (n + 1)-th of its six tool ids the player owns,
    // the first when n < 0; 103 for none or another kind.
    static int32_t FindOwnedTool(int32_t toolKind, int32_t n);

    // Once a frame: pulses the node's scale up by 0.3 and back over
    // `frames` frames each way (steps 1-5), then forgets the node.
    void PulseNode(float frames, int32_t& lockCounter, int32_t& node, int32_t& step, float& t);
    // Once a frame: an endless fade of the nodes' alpha over `frames`
    // frames each way.
    void FadeNodes(float frames, float& t, int32_t& step, const int32_t* nodes, int count);

    // The model's clips; one log line without a model.
    pel::UIClipState* SetAnimation(std::string_view clip, bool running);
    void SetAnimationReverse(std::string_view clip, bool reverse);
    // 1.0 without a model.
    float GetAnimationRate(std::string_view clip);
    pel::UIClipState* FindAnimation(std::string_view clip);

    // Through the scene; one log line without one.
    void MenuSePlay(uint32_t soundId);
    int GetMoney();
    bool SpendMoney(int amount);
    void AddMoney(int amount);

    CRUIValueTime& GetValueTime() { return m_valueTime; }

    void* GetOwner() const { return m_owner; }
    CRUIBaseScene* GetScene() const { return m_scene; }
    pel::CUIShopModel* GetModel() const { return m_model; }
    void SetModel(pel::CUIShopModel* model) { m_model = model; }
    CRUIBaseObj* GetParent() const { return m_parent; }
    void SetParent(CRUIBaseObj* parent) { m_parent = parent; }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }

protected:
    void* m_owner = nullptr;
    CRUIBaseScene* m_scene = nullptr;
    pel::CUIShopModel* m_model = nullptr;
    CRUIBaseObj* m_parent = nullptr;
    bool m_showRequest = false;
    bool m_isShown = false;
    float m_alpha = 1.0f;
    float m_appliedAlpha = -1.0f;
    CRUIValueTime m_valueTime;
    bool m_canSelect = true;
    bool m_selectable = true;
};

// A window object that takes taps; the touch objects of a scene are
// switched and drawn together by its touch manager.
class CObjTouch : public CRUIBaseObj {
public:
    using CRUIBaseObj::CRUIBaseObj;
};
