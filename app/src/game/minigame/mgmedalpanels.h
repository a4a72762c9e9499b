/*
 * Declares the common base of the medal exchange windows and the two windows built on it, one with
 * a count picker and one for a single prize. The base holds the state both step machines share,
 * and each derived class supplies its own Update, Open and Decide. An owner creates a window,
 * gives it an entry with SetItem, calls Open, and then polls IsDone and GetResult before it calls
 * Close.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/minigame/mgmenuwindows.h"
#include "ui/scene/cruishopobj.h"

class CRShopSortData;
class CShopObj_item_big;
class CShopObj_zakka_assign;
class CShopObj_zakka_btn;

// What the two exchange panels share: the clips, the buttons, the medals
// before and after, and the clerk's line behind a refusal.
class CMgMedalPanel : public CRUIShopObj {
public:
    // One message serves all result codes, since the clerk's step does not look at the code.
    static constexpr int32_t kClerkMessage = 15000565;
    static constexpr int32_t kClerkSpeaker = 30000025;
    static constexpr int32_t kClerkPortrait = 117;
    static constexpr int32_t kYesCaption = 31000220;
    static constexpr int32_t kNoCaption = 31000221;

    explicit CMgMedalPanel(CRUIBaseScene* scene) : CRUIShopObj(scene) {}
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void SetVisible(bool visible) override;
    void SetTouchEnable(bool enable) override;

    bool IsOpenDone();
    void OnOpenDone();
    bool IsCloseDone();
    bool IsDone() const { return m_done; }
    // Read it together with IsDone: the count panel sets it before the request is answered, so it
    // can be true while the panel is still running.
    bool GetResult() const { return m_yes; }
    int32_t GetStep() const { return m_step; }
    int32_t GetChoice() const { return m_choice; }
    int32_t GetLastCode() const { return m_code; }
    CShopObj_zakka_btn* GetButton(int index) const;

protected:
    void MakeButtons(const int (&nodes)[2]);
    // The big item panel of `entry` at the model's node `node`, added to
    // the scene.
    void AddItemPanel(CRUIBaseScene& scene, int node, const CRShopSortData* entry);
    void Highlight(int32_t chosen);
    void ShowMedals(int node, int afterNode, int64_t after);
    // One frame of the clerk's line; true when it is over.
    bool StepClerk(float seconds);
    void StartClerk(int32_t code);

    // Slot 0 is yes and slot 1 is no; both stay null when there is no scene.
    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    MgOverlayColour m_overlay;
    // Draws the overlay colour as a full-screen rectangle.
    CRUIColorLerp m_shade;
    // Not owned: the entry has to outlive its use here, because Decide puts this pointer into the
    // purchase request.
    const CRShopSortData* m_entry = nullptr;
    // 0 waits for the opening, 1 settles or picks the count, 100 and 101 handle the choice, and
    // 2000 and 2001 the clerk. The end is 10000 in the count panel and 3000 in the other.
    int32_t m_step = 0;
    int32_t m_frames = 0;
    int32_t m_talkStep = 0;
    int32_t m_code = 0;
    // The numbering depends on the window: the count panel uses 1 and 2, with 0 for no choice yet,
    // and the confirmation uses 0 and 1.
    int32_t m_choice = 0;
    bool m_overlayOn = false;
    bool m_done = false;
    bool m_yes = false;
};

// The count exchange panel: picker, medals before and after, yes and no.
class CMgObj_zakka_window_02 : public CMgMedalPanel {
public:
    static constexpr const char* kModelName = "horserace_window_02.zem";
    static constexpr int kMedalsNode = 7;
    static constexpr int kMedalsAfterNode = 12;
    static constexpr int kTitleNode = 15;
    static constexpr int kNameNode = 18;
    static constexpr int kButtonNodes[2] = {21, 22};
    static constexpr int kPickerNode = 23;
    static constexpr int kItemNode = 24;
    static constexpr int kRucksackNode = 26;
    static constexpr int kStorageNode = 30;
    static constexpr int32_t kTitle = 31000219;
    // One above the button index, so the panel subtracts 1 before it highlights.
    static constexpr int32_t kChoiceYes = 1;
    static constexpr int32_t kChoiceNo = 2;

    CMgObj_zakka_window_02(CRUIBaseScene* scene, const CRShopSortData* entry, bool confirmOnly = false);
    void Update(float seconds) override;
    void SetItem(const CRShopSortData* entry);
    void Open(const CRShopSortData* entry);
    void Close();
    void SetChoice(int32_t choice);
    void Decide();
    CShopObj_zakka_assign* GetPicker() const { return m_picker.get(); }
    int32_t GetCount() const;

private:
    std::shared_ptr<CShopObj_zakka_assign> m_picker;
    std::shared_ptr<CMedal> m_medal;
    // Skips the count step and makes a yes set the result without sending a purchase.
    bool m_confirmOnly = false;
};

// The single-prize confirmation: medals before and after, yes and no.
class CMgObj_zakka_window_03 : public CMgMedalPanel {
public:
    static constexpr const char* kModelName = "horserace_window_03.zem";
    static constexpr int kItemNode = 5;
    static constexpr int kMedalsNode = 11;
    static constexpr int kMedalsAfterNode = 16;
    static constexpr int kTitleNode = 19;
    static constexpr int kNameNode = 22;
    static constexpr int kButtonNodes[2] = {25, 26};

    CMgObj_zakka_window_03(CRUIBaseScene* scene, const CRShopSortData* entry, int32_t title, bool test = false);
    void Update(float seconds) override;
    void SetItem(const CRShopSortData* entry, const std::u16string* name = nullptr);
    void Open(const CRShopSortData* entry);
    void Close();
    void OnCloseDone();
    void SetChoice(int32_t choice);
    void Decide();

private:
    // Passed on as the request's checkOnly field.
    bool m_test = false;
};
