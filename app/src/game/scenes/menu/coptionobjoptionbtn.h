#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/scenes/menu/optionrow.h"
#include "ui/scene/cobjtouch.h"

namespace pel {
class CBone;
class CMaterial;
} // namespace pel

// A row slot of a settings list on "option_btn.zem": the row's name with
// its current choice, or with a bar and "value / maximum" for a slider;
// two arrows while the row is edited. Tapped or decided it sends the
// row's event; a grey slot refuses both.
class COptionObj_option_btn : public CObjTouch {
public:
    static constexpr const char* kModelName = "option_btn.zem";
    static constexpr const char* kArrowClip = "Repeat_Arrow";
    static constexpr int32_t kLeftArrowEvent = 0x40000038;
    static constexpr int32_t kRightArrowEvent = 0x40000039;
    // Layout nodes.
    static constexpr int kCursorNode = 1;
    static constexpr int kIdleNode = 3;
    static constexpr int kChoiceNode = 4;
    static constexpr int kSliderNode = 7;
    static constexpr int kBarNode = 10;
    static constexpr int kSliderTextNode = 11;
    static constexpr int kLeftArrowNode = 14;
    static constexpr int kLeftArrowTapNode = 16;
    static constexpr int kRightArrowNode = 17;
    static constexpr int kRightArrowTapNode = 19;
    static constexpr int kNameNode = 20;
    static constexpr int kTapNode = 23;
    // Window labels: the row name, the choice, the slider text. Label 1 of
    // the holding window is its help text.
    static constexpr size_t kNameLabel = 0;
    static constexpr size_t kChoiceLabel = 1;
    static constexpr size_t kSliderLabel = 2;
    static constexpr size_t kHelpLabel = 1;

    // One arrow of a slot: a tap on its node sends the slot's step event
    // with the slot as sender, while the node is shown.
    class COptionArrowBtn : public CObjTouch {
    public:
        COptionArrowBtn(COptionObj_option_btn* slot, int32_t eventId, pel::CBone* tapNode);
        ~COptionArrowBtn() override = default;
        int32_t OnTap() override;

    private:
        COptionObj_option_btn* m_slot;
    };

    // Shows `row`, or the placeholder row the list replaces when it fills
    // its slots.
    COptionObj_option_btn(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const OptionRow& row);
    ~COptionObj_option_btn() override = default;

    // A window factory: the user value is a `const OptionRow*`, 0 the
    // placeholder row.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);
    static const OptionRow& PlaceholderRow();

    // The cursor frame, and the row's help in the holding window.
    void SetSelected(bool on) override { SetHighlight(on); }
    void SetHighlight(bool on);
    // 1 when the row's event went out; 0, sending nothing, for a grey
    // slot or a row without an event.
    int32_t OnTap() override;

    void SetRow(const OptionRow& row);
    void ShowChoiceText();
    // Values past either end count as that end.
    void SetChoice(int32_t value);
    void SetSliderValue(int32_t value);
    void ShowSlider();
    // The choice one on or back, wrapping; always true.
    bool StepNext();
    bool StepPrev();
    // One up or down; false at the end, with the warning only on the frame
    // the direction went down.
    bool SliderUp();
    bool SliderDown();
    void ShowArrows(bool on);
    void SetArrowTouch(bool on);
    void SetEnabledLook(bool on);
    void SetValueLabelById(int32_t messageId);
    void RefreshLabels();
    void RefreshChoiceText();

    int32_t GetChoice() const { return m_choiceValue; }
    int32_t GetHighestChoice() const { return m_highestChoice; }
    int32_t GetSliderValue() const { return m_sliderValue; }
    int32_t GetSliderMax() const { return m_sliderMax; }
    bool IsSlider() const { return m_isSlider; }
    bool IsInUse() const { return m_inUse; }
    // A slot the list leaves empty is marked out of use.
    void SetInUse(bool on) { m_inUse = on; }
    bool HasEnabledLook() const { return m_enabledLook; }
    int32_t GetLabelMessageId() const { return m_labelMessageId; }
    int32_t GetHelpMessageId() const { return m_helpMessageId; }
    int32_t GetRowKind() const { return m_rowKind; }
    const std::string& GetSliderText() const { return m_sliderText; }
    pel::CBone* GetBarNode() const { return m_barNode; }
    const Eigen::Vector3f& GetBarRestPosition() const { return m_barRestPosition; }
    const Eigen::Vector3f& GetBarRestScale() const { return m_barRestScale; }
    COptionArrowBtn* GetLeftArrow() const { return m_leftArrow.get(); }
    COptionArrowBtn* GetRightArrow() const { return m_rightArrow.get(); }

private:
    void ShowNode(int node, bool shown);

    std::vector<int32_t> m_choiceMessageIds;
    std::vector<std::string> m_choiceTexts;
    pel::CBone* m_barNode = nullptr;
    Eigen::Vector3f m_barRestPosition = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_barRestScale = Eigen::Vector3f::Ones();
    Eigen::Vector3f m_barMeshMin = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_barMeshMax = Eigen::Vector3f::Zero();
    std::string m_sliderText;
    pel::CBone* m_leftArrowNode = nullptr;
    pel::CBone* m_rightArrowNode = nullptr;
    std::shared_ptr<COptionArrowBtn> m_leftArrow;
    std::shared_ptr<COptionArrowBtn> m_rightArrow;
    int32_t m_labelMessageId = 0;
    int32_t m_helpMessageId = 0;
    int32_t m_rowKind = 0;
    int32_t m_choiceValue = 0;
    int32_t m_highestChoice = 0;
    int32_t m_sliderValue = 0;
    int32_t m_sliderMax = -1;
    bool m_isSlider = false;
    bool m_inUse = false;
    bool m_enabledLook = true;
};

// What a binding button is made from.
struct SOptionBindingBtnArg {
    int32_t eventId = -1;
    // Pad glyph 0-18 and keyboard key 0-102.
    int32_t buttonGlyph = 0;
    int32_t keyIndex = 0;
};

// A button of the bindings window on "option_btn_02.zem": the glyph of one
// pad button or keyboard key, sending its event when tapped.
class COptionObj_option_btn_02 : public CObjTouch {
public:
    static constexpr const char* kModelName = "option_btn_02.zem";
    static constexpr int kCursorNode = 1;
    static constexpr int kIdleNode = 3;
    static constexpr int kTapNode = 7;
    static constexpr size_t kGlyphMaterial = 3;
    static constexpr float kKeyWidening = 1.3f;

    COptionObj_option_btn_02(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SOptionBindingBtnArg& arg);
    ~COptionObj_option_btn_02() override = default;

    // A window factory: the user value is a `const SOptionBindingBtnArg*`.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetSelected(bool on) override { SetHighlight(on); }
    void SetHighlight(bool on);
    // The idle mark is node 3 hidden.
    void SetIdleMark(bool marked);
    // The pad glyph in the atlas of the device in use, or with `keyboard`
    // the key in the keyboard atlas whatever the device.
    void ShowBinding(int32_t buttonGlyph, int32_t keyIndex, bool highlight, bool keyboard);
    // 1 when the event went out; 0 without one.
    int32_t OnTap() override;

    int32_t GetButtonGlyph() const { return m_buttonGlyph; }
    int32_t GetKeyIndex() const { return m_keyIndex; }
    pel::CMaterial* GetGlyphMaterial() const { return m_glyphMaterial; }

private:
    int32_t m_buttonGlyph = 0;
    int32_t m_keyIndex = 0;
    pel::CMaterial* m_glyphMaterial = nullptr;
};
