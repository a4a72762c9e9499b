#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/shop/shopchoicesteps.h"
#include "ui/scene/cruishopobj.h"

class CShopObj_zakka_btn;

// The base of the order confirmations: the two buttons and the choice
// between them, the shade behind the clerk's talk, and the hooks the
// shared choice steps call.
class CShopObjChoiceWindow : public CRUIShopObj, public shopchoice::Steps, protected shopchoice::Window {
public:
    explicit CShopObjChoiceWindow(CRUIBaseScene* scene);
    ~CShopObjChoiceWindow() override;

    // With the buttons.
    void SetVisible(bool visible) override;
    // The buttons shown take touches.
    void SetTouchEnable(bool enable) override;
    void SetChoice(int32_t choice);

    int32_t GetChoice() const { return m_choice; }
    CShopObj_zakka_btn* GetButton(int index) const;
    const CRUIColorLerp& GetShade() const { return m_shade; }

protected:
    void ShowChoice();
    void ShadeTo(float alpha);
    void ShowNode(int node, bool shown);
    bool IsSelling() const;

    void ShowChoiceButtons() override { ShowChoice(); }
    void ShadeChoice(float alpha) override { ShadeTo(alpha); }

    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    int32_t m_choice = 0;
    CRUIColorLerp m_shade;
};
