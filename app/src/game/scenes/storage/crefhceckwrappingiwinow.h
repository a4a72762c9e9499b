#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/talk/cadvuilabel.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
class CControllerOld;
class CUIShopModel;
} // namespace pel

namespace SBtn {
// Hands a tap on an option to the scene.
class CBtnObjTouch : public CObjTouch {
public:
    using CObjTouch::CObjTouch;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
};
} // namespace SBtn

// The containers' yes-or-no window: the owner puts a question in, raises
// `request`, runs it every frame and reads `result` once `answered`.
class CRefhCeckWrappingIWinow : public CRUIBaseObj {
public:
    using StateFunc = void (CRefhCeckWrappingIWinow::*)(float seconds);
    static constexpr const char* kLayout = "zakka_window_04.zem";
    static constexpr const char* kOptionLayout = "diary_base.zem";
    static constexpr int32_t kWrapQuestion = 19000008;
    static constexpr int32_t kFirstEvent = 0x41FA0000;

    struct Option {
        pel::CUIShopModel* model = nullptr;
        pel::CBone* plain = nullptr;
        pel::CBone* chosen = nullptr;
        std::unique_ptr<CAdvUILabel> label;
        std::shared_ptr<SBtn::CBtnObjTouch> touch;
        bool selected = false;
    };

    explicit CRefhCeckWrappingIWinow(CRUIBaseScene* scene);
    ~CRefhCeckWrappingIWinow() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;

    void SetQuestion(int32_t messageId);
    void Choose(int32_t option);
    void Decide();
    // The root shows from the first step of opening to the end of closing.
    bool IsShown() const;

    void Waiting(float seconds);
    void Opening(float seconds);
    void Choosing(float seconds);
    void Closing(float seconds);

    pel::CUIShopModel* model = nullptr;
    StateFunc state = &CRefhCeckWrappingIWinow::Waiting;
    std::unique_ptr<CAdvUILabel> question;
    pel::CBone* root = nullptr;
    std::array<Option, 2> options;
    bool result = false;
    bool request = false;
    bool answered = false;

private:
    void Select(int32_t option);
    // Whether the named window clip still runs after `seconds`.
    bool Advance(const char* clip, float seconds);
    void SwitchClip(const char* clip);
    pel::CControllerOld* m_input = nullptr;
};
