#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/scenes/shop/shopchoicesteps.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
} // namespace pel

class CRShopSortData;
class CShopObj_zakka_btn;

// One listed animal of the animal select scene (or, with only its name and
// slot, one prize of the medal exchange). The record stays the rules':
// the entry keeps what the rows and the detail window show of it.
struct AnimalSelectEntry {
    enum class Kind : int32_t { None, Rabbit, Hen, Sheep, Cow, Pet };
    std::u16string name;
    // The animal-type goods row (0..18) and the place in its list.
    int32_t row = 0;
    int32_t slot = 0;
    Kind kind = Kind::None;
    int32_t hearts = 0;
    bool award = false;
    std::string faceIcon;
    // A pet's status word, which refuses it above 4.
    uint32_t status = 0;
};

// Overlay colour that closes 20 % of its distance a frame and snaps when
// every channel is within 0.01.
struct MgOverlayColour {
    void Step();
    std::array<float, 4> colour{};
    std::array<float, 4> target{};
    bool moving = false;
};

// The title bar: game icon, title and tab title.
struct SMgZakkaMenuDesc {
    int32_t first = 0;
    int32_t titleMessage = 28000000;
    std::array<int32_t, 3> tabTitles{28000001, 28000001, 28000001};
    float iconOffset = 0.0f;
    float extra[2] = {0.0f, 0.0f};
    int32_t gameCode = 0;
};

class CMgObj_zakka_menu : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "zakka_menu.zem";
    static constexpr int kIconNode = 32;
    static constexpr int kTitleNode = 2;
    static constexpr int kTabNode = 19;

    CMgObj_zakka_menu(CRUIBaseScene* scene, const SMgZakkaMenuDesc& desc);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTab(int32_t index);
    // The icon texture of a game code.
    static const char* IconForGameCode(int32_t gameCode);
    const std::string& GetIconTexture() const { return m_icon; }
    int32_t GetTab() const { return m_tab; }

private:
    std::array<int32_t, 3> m_tabTitles{};
    std::string m_icon;
    int32_t m_tab = 0;
};

// One row of the menus' lists.
class CMgObj_zakka_select : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "horserace_select.zem";
    static constexpr int32_t kTouchEventBase = 0x41FC0000;
    static constexpr int kNewMarkFlags = 10;
    static constexpr int kPlainNode = 1;
    static constexpr int kHighlightNodes[2] = {3, 5};
    static constexpr int kFaceNode = 7;
    static constexpr int kNameNode = 8;
    static constexpr int kPriceNode = 11;
    static constexpr int kNewNode = 14;
    static constexpr int kTouchNode = 15;
    static constexpr size_t kHighlightMaterial = 0;
    static constexpr int32_t kPriceFormat = 31000209;

    enum class Mode : int32_t { Plain, Refuse, Price };

    class CZakkaSelectObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CMgObj_zakka_select(CRUIBaseScene* scene, pel::CBone* parentNode, CRUIBaseObj* owner, int32_t rowIndex,
                        const CRShopSortData* row, Mode mode);
    ~CMgObj_zakka_select() override;
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;

    void Refresh(const CRShopSortData* row, int32_t cursorSlot, const AnimalSelectEntry* entry);
    void SetItem(const CRShopSortData* row, const AnimalSelectEntry* entry);
    void SetPriceLabel(const CRShopSortData* row, int node, int32_t medals);
    void RecordCursorItem(const CRShopSortData* row);
    void ClearNewMark();
    void UpdateNewMark();
    void UpdateHighlight();

    const CRShopSortData* GetRow() const { return m_row; }
    int32_t GetRowIndex() const { return m_rowIndex; }
    CZakkaSelectObjTouch* GetTouch() const { return m_touch.get(); }
    // The colours last given to the row and to its price.
    const pel::UIColor& GetRowColour() const { return m_rowColour; }
    const pel::UIColor& GetPriceColour() const { return m_priceColour; }
    const std::string& GetFaceTexture() const { return m_face; }
    float GetPulse() const { return m_pulse; }

private:
    void ShowNode(int node, bool shown);

    const CRShopSortData* m_row = nullptr;
    int32_t m_rowIndex = 0;
    Mode m_mode = Mode::Plain;
    int32_t m_cursorItem = -1;
    int32_t m_pulsePhase = 0;
    float m_pulse = 0.0f;
    pel::UIColor m_rowColour{1.0f, 1.0f, 1.0f, 1.0f};
    pel::UIColor m_priceColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_face;
    std::shared_ptr<CZakkaSelectObjTouch> m_touch;
};

// The list frame: five rows and the scroll bar.
class CMgObj_zakka_window_01 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "zakka_window_01.zem";
    static constexpr int kRows = 5;
    static constexpr int kFirstRowNode = 2;
    static constexpr int kScrollNode = 17;

    CMgObj_zakka_window_01(CRUIBaseScene* scene, const std::array<const CRShopSortData*, kRows>& rows,
                           pel::CBone* parentNode, CMgObj_zakka_select::Mode mode);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;
    CMgObj_zakka_select* GetRow(int index) const;

private:
    std::array<std::shared_ptr<CMgObj_zakka_select>, kRows> m_rows;
};

// The animal detail: name, 3-D preview, hearts and the award mark.
class CMgObj_chicken_window_01 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "chicken_window_01.zem";
    static constexpr int kNameNode = 2;
    static constexpr int kPreviewNode = 9;
    static constexpr int kFirstHeartNode = 17;
    static constexpr int kHearts = 10;
    static constexpr int kAwardNode = 27;

    CMgObj_chicken_window_01(CRUIBaseScene* scene, const CRShopSortData* row, std::function<void(pel::CBone*)> drawHook);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetEntry(const CRShopSortData* row, const AnimalSelectEntry* entry);
    // The heart textures as last shown and the award mark.
    const std::array<std::string, kHearts>& GetHeartTextures() const { return m_hearts; }
    bool IsAwardShown() const;

private:
    std::function<void(pel::CBone*)> m_drawHook;
    std::array<std::string, kHearts> m_hearts;
};

// The yes/no window of the animal select.
struct SMgZakkaWindow06Desc {
    const CRShopSortData* row = nullptr;
    int32_t defaultChoice = 1;
    int32_t initialChoice = 0;
    bool rememberChoice = false;
    bool cancelAllowed = false;
    bool decideAllowed = true;
    int32_t titleMessage = 28000001;
};

class CMgObj_zakka_window_06 : public CRUIShopObj, public shopchoice::Steps {
public:
    static constexpr const char* kModelName = "zakka_window_06.zem";
    static constexpr int kIconNode = 7;
    static constexpr int kTitleNode = 8;
    static constexpr int kNameNode = 11;
    static constexpr int kButtonNodes[2] = {14, 15};

    CMgObj_zakka_window_06(CRUIBaseScene* scene, const SMgZakkaWindow06Desc& desc);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetVisible(bool visible) override;
    void SetTouchEnable(bool enable) override;

    void SetItem(const CRShopSortData* row, const std::u16string* name);
    void Show(const CRShopSortData* row);
    bool IsOpenDone();
    void OnOpenDone();
    void Close();
    bool IsCloseDone();
    void OnCloseDone();
    bool IsWaiting() const { return m_step < kStepCancel; }
    bool GetResult() const { return m_yes; }
    bool IsDone() const { return m_done; }
    void Decide();
    void SetChoice(int32_t choice);
    void Reset();

    int32_t GetStep() const { return m_step; }
    int32_t GetChoice() const { return m_choice; }
    bool IsInputSeen() const { return m_inputSeen; }
    const std::string& GetIconTexture() const { return m_icon; }
    // "barnpet_animal_" + the suffix of word 24, none outside 0..32.
    static std::string IconForWord(int32_t word);

private:
    void Highlight();

    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    MgOverlayColour m_overlay;
    std::string m_icon;
    int32_t m_step = 0;
    int32_t m_frames = 0;
    int32_t m_choice = 0;
    int32_t m_initialChoice = 0;
    int32_t m_defaultChoice = 1;
    int32_t m_remembered = 0;
    bool m_remember = false;
    bool m_cancelAllowed = false;
    bool m_decideAllowed = true;
    bool m_yes = false;
    bool m_done = false;
    bool m_inputSeen = false;
};

// The medal count.
class CMedal : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "horse_coin.zem";
    static constexpr int kValueNode = 3;

    CMedal(CRUIBaseScene* scene, pel::CBone* parentNode);
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetValue(int32_t medals);
};

// A number in the menus' format (31000209), for a label.
std::u16string MgFormatNumber(int32_t value);
