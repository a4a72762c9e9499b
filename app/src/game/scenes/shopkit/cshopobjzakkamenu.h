#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shopkit/smenutabicon.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibaseobj.h"

// How a title bar is built; read once by its constructor.
struct SZakkaMenuDesc {
    // 2 or 3; any other count gives one tab.
    int32_t tabCount = 1;
    // Shops pass 30000124 + their kind.
    int32_t titleMessageId = 28000000;
    std::array<int32_t, 3> tabMessageIds{28000001, 28000001, 28000001};
    int32_t reserved = 0;
    // Each tab icon's column in the icon texture.
    std::array<float, 3> tabU{0.0f, 0.25f, 0.5f};
    // Into the shop icon table (the shop kind).
    int32_t iconKeyIndex = 0;
};

// The title bar of the shop screens: the shop's name and icon, up to three
// tab icons with the selected tab's name, and the glyphs of the two pad
// buttons that switch tabs. With two or three tabs it has touch areas:
// 0x41F20000 and 0x41F20001 switch to the other tab, 0x41F20002 + i
// selects tab i. The owner decides the tab and tells the bar by SetSelect.
class CShopObj_zakka_menu : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "zakka_menu.zem";
    static constexpr const char* kIconModelName = "menu_icon.zem";
    static constexpr int32_t kTouchEventBase = 0x41F20000;
    static constexpr int kMaxTabs = 3;

    using StateFn = void (CShopObj_zakka_menu::*)(float seconds);

    // Passes its taps to the scene's touch events.
    class CZakkaMenuObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CShopObj_zakka_menu(CRUIBaseScene* scene, const SZakkaMenuDesc& desc);
    // The tab icons go to the deferred release.
    ~CShopObj_zakka_menu() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // The state, then the bar's alpha in its tree to the tab icons.
    void Update(float seconds) override;

    // The icon key of a shop kind; empty for a kind without one.
    static std::string IconKey(int32_t index);
    void SetSelect(int32_t tab);
    // Look 0 the normal node, 1 the selected one; nothing for a tab
    // without an icon.
    void SetTabTexture(int32_t tab, const std::string& texture, int32_t look);
    // Hooked before node 32's first mesh draws.
    void DrawTabIcons();
    void SetState(StateFn state);

    int32_t GetTabCount() const { return m_tabCount; }
    int32_t GetTitleMessageId() const { return m_titleMessageId; }
    int32_t GetIconKeyIndex() const { return m_iconKeyIndex; }
    const std::array<int32_t, kMaxTabs>& GetTabMessageIds() const { return m_tabMessageIds; }
    const std::array<float, kMaxTabs>& GetTabU() const { return m_tabU; }
    int GetIconCount() const;
    const SMenuTabIcon& GetIcon(int tab) const { return m_icons[static_cast<size_t>(tab)]; }
    const std::vector<std::shared_ptr<CZakkaMenuObjTouch>>& GetTouches() const { return m_touches; }

private:
    void CreateTabIcons(const std::array<int, kMaxTabs>& anchors, int count, const std::string& key);
    void AddTouch(int32_t event, pel::CBone* node);

    std::array<float, kMaxTabs> m_tabU{};
    int32_t m_tabCount = 1;
    int32_t m_titleMessageId = 0;
    int32_t m_iconKeyIndex = 0;
    std::array<int32_t, kMaxTabs> m_tabMessageIds{};
    std::array<SMenuTabIcon, kMaxTabs> m_icons;
    std::vector<std::shared_ptr<CZakkaMenuObjTouch>> m_touches;
    StateFn m_state = nullptr;
    // What the draw hook holds on to, to know whether the bar still lives.
    std::shared_ptr<CShopObj_zakka_menu*> m_self = std::make_shared<CShopObj_zakka_menu*>(this);
};
