#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "render/model/cmodel.h"
#include "render/model/motiontrack.h"

// The model of every UI layout: named clips that play frame ranges of the
// animation of the last started track, per-node colour, gauge and glyph
// operations, and projected box tests of a node against a screen point.

namespace pel {

// One row of a screen's clip table.
struct UIClipDef {
    const char* name = nullptr;
    float start = 0.0f;
    float end = 0.0f;
    uint8_t loop = 0;
    int32_t auxValue = 0;
    const char* auxText = nullptr;
};

struct UIClipState {
    float current = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    // Where a looping clip goes on after passing its end (its start in
    // reverse).
    float restartFrame = 0.0f;
    float speed = 1.0f;
    uint8_t loop = 0;
    uint8_t running = 0;
    int32_t auxValue = 0;
    uint8_t reverse = 0;
    // Copied: a table built in a temporary must not leave them dangling.
    std::string auxText;
    std::string name;
};

struct UIKeyGlyph {
    int32_t node = 0;
    int32_t button = 0;
    float padScale = 1.0f;
    float keyScale = 1.0f;
};

struct UIColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// One text label a screen asks of a layout: {text node index, align,
// message id}.
struct UITextLabelBinding {
    int32_t node = 0;
    int32_t align = -1;
    int32_t messageId = 0;
};

class CUIModel;
// Makes one label on a node of the model: the window object's label maker.
using UITextLabelMaker = std::function<void(CUIModel& model, const UITextLabelBinding& binding)>;

class CUIModel : public CModel {
public:
    CUIModel() = default;
    // The image must outlive the model.
    explicit CUIModel(zem::Bytes image) : CModel(image) {}
    ~CUIModel() override = default;

    // Draws as a plain model.
    void DrawWithMatrices(CContext& context, const Eigen::Matrix4f& viewProjection,
                          const Eigen::Matrix4f& view) override;

    // Clips. Nothing while the model has no track.
    void SetClipTable(const UIClipDef* definitions, int count);
    UIClipState* FindClip(std::string_view name);
    // Rewinds the clip and applies the running clips once; the clip itself
    // is not started (SetClipActive does that).
    void PlayClip(std::string_view name);
    void JumpClipToEnd(std::string_view name);
    UIClipState* SetClipActive(std::string_view name, bool running);
    void SetClipSpeed(std::string_view name, float speed);
    UIClipState* SetClipLoopFrame(std::string_view name, float frame);
    UIClipState* SetClipReverse(std::string_view name, bool reverse);
    // 1.0 for a missing clip or one whose start is its end.
    float GetClipProgress(std::string_view name);
    void StopAllClips();
    bool AreClipsStopped() const;
    void UpdateClips(float seconds);

    // Tracks. A blend time of 0 or less drops the tracks there are; a longer
    // one fades them out (nothing here advances the fades).
    void PlayMotion(int animation, float blendSeconds);
    void PlayMotionEx(int animation, bool loop, float blendSeconds);

    // Node operations by node index; an index out of range does nothing,
    // and so do those on the first mesh of a node without meshes.
    void SetNodeColor(int node, const UIColor& color);
    void SetNodeAlpha(int node, float alpha);
    CBone* SetNodeGauge(int node, float value, float maximum);
    void AlignNodeHalfWidth(int node, bool negative);
    // Also called SetNodeUVFrame and ReapplyUVFrames.
    void SetNodeKeyGlyph(int node, int button, float padScale, float keyScale);
    void ReapplyKeyGlyphs();
    // The node or one of its 10 nearest ancestors of this model whose name
    // contains `text`.
    geom::Transform* FindNodeUpward(geom::Transform* node, std::string_view text) const;
    static bool IsNodeOrAncestor(const geom::Transform* node, const geom::Transform* candidate, bool walk);
    // The first mesh's box through the node's world matrix and the current
    // UI camera (raw corner values without one). The box's minimum corner
    // is the bottom of the screen; bounds are inclusive.
    static bool HitTestNodeProjected(const geom::Transform* node, float x, float y);
    // The same with the corners taken in either order.
    static bool HitTestNodeProjectedAnyOrder(const geom::Transform* node, float x, float y);

    // Text labels through a window object's maker: one per binding, and
    // one per "pos_txt" node in node order with the placeholder message
    // 28000001.
    void BindTextLabels(const UITextLabelMaker& make, const UITextLabelBinding* bindings, int count);
    void BindPosTxtLabels(const UITextLabelMaker& make, int align);

    std::vector<MotionTrack> m_motionTracks;
    std::vector<UIKeyGlyph> m_keyGlyphs;
    std::vector<UIClipState> m_clips;

private:
    // The animation the clips sample; null without a track or when the last
    // track names none.
    CAnimation* ClipAnimation() const;
};

} // namespace pel
