#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Core>

#include "render/draw2d/primitivebatch.h"

namespace pel {
class CBone;
class CContext;
class CTexture;
class CUIControl;
class CUILabel;
class CUIModel;
class CUIScrollBar;
class CUIShopModel;
struct MaterialSampler;
struct UIClipState;
struct UIColor;
struct UITextLabelBinding;
namespace geom {
class Camera;
class Transform;
} // namespace geom
} // namespace pel

class CAdvUILabel;
class CRUIBaseScene;
class CRUISortBase;

// One text label on a layout node. With text node index i and node step s
// the colour node is node i + s + 1 and the background candidate node
// i + s + 3; nodes given here are taken instead.
struct SLabelDesc {
    pel::CUIShopModel* model = nullptr;
    int32_t textNodeIndex = 0;
    int32_t nodeStep = 0;
    int32_t messageId = 28000000;
    // -1 leaves the label's own alignment.
    int32_t align = -1;
    // Passed to the label's set-up.
    uint32_t sizeOption = 256;
    // Null: look for an "obj_txt_bg" node.
    pel::CBone* backgroundNode = nullptr;
    uint8_t clip = 0;
    pel::CBone* textNode = nullptr;
    pel::CBone* colorNode = nullptr;
    // Carried, not used by the label.
    pel::CBone* thirdNode = nullptr;
};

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

// A colour that closes a share of its distance to the target every frame,
// drawn as a full-screen rectangle.
struct CRUIColorLerp {
    CRUIColorLerp() = default;
    ~CRUIColorLerp();
    CRUIColorLerp(const CRUIColorLerp&) = delete;
    CRUIColorLerp& operator=(const CRUIColorLerp&) = delete;

    void Step();
    // Nothing while the colour is fully transparent.
    void Draw(pel::CContext& context, const Eigen::Matrix4f& matrix);

    // Set up at the first draw, so colours live without a device.
    pel::PrimitiveBatch batch;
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
    // The labels belong to the scene's UI manager.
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

    // A label on the description's text node, drawn in place of its colour
    // node's mesh or over its background node, registered with the scene's
    // UI manager. Empty queries take the object's own visibility and
    // disabled state. Null, with one log line, without a scene, a model or
    // the text node.
    CAdvUILabel* CreateLabel(const SLabelDesc& desc, std::function<bool()> visibleQuery = {},
                             std::function<bool()> disabledQuery = {});
    // What the layout model's label binders call: labels of this object
    // with a node step of 0 and size option 256.
    std::function<void(pel::CUIModel&, const pel::UITextLabelBinding&)> LabelMaker();
    const std::vector<CAdvUILabel*>& GetLabels() const { return m_labels; }
    // The colour label `index` took from its colour node at creation
    // (white when it took none).
    pel::Color4f GetLabelModelColor(size_t index) const;
    // With its outline passes on: outline layer 1 in the colour.
    static void SetOutlineColor(CAdvUILabel* label, const pel::UIColor& colour);
    // The colour of the label's outer edge ring, its width and switch kept;
    // it shows while the label's edges are on.
    static void SetEdgeColor(CAdvUILabel* label, const pel::Color4f& colour);
    // A new list scroll bar on the model's node in place of the old one,
    // drawn by the model and shown, faded and moved to the overlay pass
    // with the object; null without a model or a scene.
    pel::CUIScrollBar* SetScrollBar(int nodeIndex, CRUISortBase* sorter);
    pel::CUIScrollBar* GetScrollBar() const { return m_scrollBar; }

    // The text of the control anchored at a node (or at a node index of the
    // model). A null node writes the GetControl line; a node without a
    // label does nothing. A colour, when given, becomes the text colour;
    // `refresh` lays the text out at once. Message and narrow texts go
    // through the label's markup.
    void SetControlTextById(int32_t messageId, const pel::geom::Transform* node, const pel::UIColor* colour = nullptr,
                            bool refresh = false);
    void SetItemTextById(int32_t messageId, int nodeIndex, const pel::UIColor* colour = nullptr, bool refresh = false);
    void SetControlText(const std::u16string& text, const pel::geom::Transform* node,
                        const pel::UIColor* colour = nullptr, bool refresh = false);
    void SetItemText(const std::u16string& text, int nodeIndex, const pel::UIColor* colour = nullptr,
                     bool refresh = false);
    void SetControlTextNarrow(std::string_view text, const pel::geom::Transform* node,
                              const pel::UIColor* colour = nullptr, bool refresh = false);
    void SetItemTextNarrow(std::string_view text, int nodeIndex, const pel::UIColor* colour = nullptr,
                           bool refresh = false);
    // Decimal digits, "-" before a negative value.
    void SetControlNumber(int32_t value, const pel::geom::Transform* node);
    // The item's name or description message; the empty message for no
    // item.
    void SetControlItemName(std::optional<int32_t> item, const pel::geom::Transform* node);
    void SetControlItemDesc(std::optional<int32_t> item, const pel::geom::Transform* node);
    void SetControlColorAt(const pel::geom::Transform* node, const pel::UIColor& colour);
    void SetControlMarkupEnabled(int nodeIndex, bool on);
    void SetControlMarkupEnabledAt(const pel::geom::Transform* node, bool on);

    // Model nodes by index; nothing without a model or for an index out of
    // range. A texture name the cache does not hold changes nothing.
    // The node's first material's first texture binding, or null.
    pel::MaterialSampler* SetItemTexture(const std::string& name, int node);
    void SetNodeTextureName(pel::CTexture* texture, int node);
    // The item's icon; "tofu" for no item.
    void SetItemIconByName(std::optional<int32_t> item, int node);
    // The icon of FindOwnedTool(kind, n); nothing when the player owns none.
    void SetToolIcon(int32_t toolKind, int node, int32_t n);
    // The node's first mesh box becomes its first box scaled by the factor.
    void SetNodeBoxScale(int node, float factor);
    void SetItemPosition(int node, float x, float y, float z);
    void SetMaterialFrame(int material, int columns, int rows, int frame);
    // Texture "barnpet_animal_NN" of the first row of the animal icon
    // table that matches the kind and value, on the node's first
    // material; false when no row matches.
    bool SetAnimalIcon(int32_t kind, int32_t value, int node);
    // The name of that texture; null when no row matches.
    static const char* AnimalIconName(int32_t kind, int32_t value);
    // The loaded texture of that name; null when the cache holds none.
    static pel::CTexture* FindLoadedTexture(const std::string& name);
    // The texture on the model's material (its first texture binding);
    // the binding, or null without one. A texture the cache does not hold
    // changes nothing.
    pel::MaterialSampler* SetMaterialTexture(const std::string& name, int material);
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
    // The layout asked for that could not be loaded ("" when none was),
    // named in the log before a fault it causes.
    const std::string& GetMissingLayout() const { return m_missingLayout; }
    void SetMissingLayout(std::string name) { m_missingLayout = std::move(name); }
    CRUIBaseObj* GetParent() const { return m_parent; }
    void SetParent(CRUIBaseObj* parent) { m_parent = parent; }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }

protected:
    // The label of the control anchored at the node, with GetControl's
    // line for a null node.
    pel::CUILabel* LabelAt(const pel::geom::Transform* node) const;
    const pel::geom::Transform* NodeOf(int nodeIndex) const;
    void ShowText(const pel::geom::Transform* node, std::u16string text, bool markup, const pel::UIColor* colour,
                  bool refresh);

    void* m_owner = nullptr;
    CRUIBaseScene* m_scene = nullptr;
    pel::CUIShopModel* m_model = nullptr;
    std::string m_missingLayout;
    CRUIBaseObj* m_parent = nullptr;
    bool m_showRequest = false;
    bool m_isShown = false;
    float m_alpha = 1.0f;
    std::vector<CAdvUILabel*> m_labels;
    std::vector<pel::Color4f> m_labelModelColours;
    float m_appliedAlpha = -1.0f;
    CRUIValueTime m_valueTime;
    pel::CUIScrollBar* m_scrollBar = nullptr;
    bool m_canSelect = true;
    bool m_selectable = true;
};

