#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CTask;
}

// The events of the report's window tree.
namespace income {
constexpr int32_t kEventOpen = 0x40000000;
constexpr int32_t kEventClose = 0x40000001;
constexpr int32_t kEventStart = 0x40000003;
constexpr int32_t kEventSkip = 0x40000004;
constexpr int32_t kEventFinished = 0x40000005;
constexpr int kRowCount = 5;
} // namespace income

// A figure of the report that counts up from 0 to its amount once started.
// Amounts are 64-bit: five doubled rows at their cap pass 32 bits.
class CIncomeCounter : public CUIWindowObj {
public:
    static constexpr size_t kProgressOffset = 32;

    CIncomeCounter(CRUIBaseScene* scene, CUIWindowObj* parent, const SWindowObjDesc& desc);

    int64_t GetAmount() const { return m_amount; }
    float GetDuration() const { return m_duration; }
    float GetDelay() const { return m_delay; }
    float GetProgress() const { return GetWorkFloat(kProgressOffset); }
    // The value text: the amount in groups of three with " G".
    void ShowValue(int64_t value);

protected:
    // One frame of the count-up; true on the frame it reaches the amount.
    bool StepCount(float seconds);
    StateFunc CountState() { return [this](float s) { StepCountUp(s); }; }
    virtual void StepCountUp(float seconds) = 0;

    int64_t m_amount = 0;
    float m_duration = 0.0f;
    float m_delay = 0.0f;
};

// One category row: icon, name and the counted amount.
class CIncomeObjItemBar : public CIncomeCounter {
public:
    static constexpr const char* kModel = "zakka_select.zem";
    static constexpr float kSoundDelay = 0.2f;
    static constexpr float kDuration = 0.5f;

    CIncomeObjItemBar(CRUIBaseScene* scene, CUIWindowObj* parent);
    static SWindowObjDesc Desc();

    void Setup(const std::string& icon, int32_t nameMessage, int64_t amount, float duration, float delay);
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

protected:
    void StepCountUp(float seconds) override;
};

// The total, counted up last.
class CIncomeObjMoney : public CIncomeCounter {
public:
    static constexpr const char* kModel = "income_window_01.zem";
    static constexpr int32_t kTitleMessage = 20000006;
    static constexpr float kDuration = 0.6f;
    static constexpr float kDelay = 2.2f;
    // A skip brings the count-up this close.
    static constexpr float kSkipWait = 0.3f;
    enum Phase : int32_t { kNotStarted = 0, kWaiting = 1, kCounting = 2, kDone = 3 };

    CIncomeObjMoney(CRUIBaseScene* scene, CUIWindowObj* parent);
    static SWindowObjDesc Desc();

    void Setup(int64_t amount, float duration, float delay);
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    int32_t GetPhase() const { return m_phase; }
    // Of the wait before the count-up; 0 outside it.
    float GetWaitLeft() const;

protected:
    void StepCountUp(float seconds) override;

private:
    int32_t m_phase = kNotStarted;
};

// The title bar.
class CIncomeObjHeader : public CUIWindowObj {
public:
    static constexpr const char* kModel = "zakka_menu.zem";
    static constexpr const char* kClip = "Change_icon";
    static constexpr const char* kIcon = "shop_icon_select_income";
    static constexpr int32_t kTitleMessage = 20000000;

    CIncomeObjHeader(CRUIBaseScene* scene, CUIWindowObj* parent);
    static SWindowObjDesc Desc();
};

// The body: the five rows and the total, filled from the report.
class CIncomeObjCenter : public CUIWindowObj {
public:
    static constexpr const char* kModel = "zakka_window_01.zem";
    static constexpr int32_t kFirstRowSlot = 7;

    struct Row {
        const char* icon;
        int32_t nameMessage;
        float delay;
    };
    static constexpr std::array<Row, income::kRowCount> kRows{{
        {"income_000_00", 20000001, 0.4f},
        {"income_001_00", 20000002, 0.76f},
        {"income_002_00", 20000003, 1.12f},
        {"income_003_00", 20000004, 1.48f},
        {"income_004_00", 20000005, 1.84f},
    }};

    // Reads the report and clears it.
    CIncomeObjCenter(CRUIBaseScene* scene, CUIWindowObj* parent);
    static SWindowObjDesc Desc();

    CIncomeObjItemBar* GetRow(int index) const;
    CIncomeObjMoney* GetTotal() const;
};

// The report's window: fades in, starts the figures, skips or closes on
// decide and fades out.
class CIncomeObj : public CUIWindowObj {
public:
    static constexpr const char* kModel = "zakka_window_01_null.zem";
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr unsigned kFadeEasing = 15;
    static constexpr size_t kSkipSentOffset = 40;

    CIncomeObj(CRUIBaseScene* scene, CUIWindowObj* parent);
    static SWindowObjDesc Desc();

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void UpdateOpened(float seconds) override;

    bool IsFinished() const { return m_finished; }
    bool IsClosed() const { return m_closed; }
    bool IsSkipSent() const { return stateWork[kSkipSentOffset] != 0; }
    CIncomeObjHeader* GetHeader() const;
    CIncomeObjCenter* GetCenter() const;

private:
    bool m_finished = false;
    bool m_closed = false;
};

// The income report shown after the shipment is paid: task 3000 of the
// scene factory. With no report pending it ends at once.
class CIncomeScene : public CRUIBaseScene {
public:
    static constexpr int kTaskId = 3000;
    static constexpr int kPriority = 100;
    static constexpr int32_t kGuideType = 11;
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;

    CIncomeScene();
    ~CIncomeScene() override;

    // The scene factory makes it for its task id.
    static void RegisterSceneTask();

    void Update(float seconds) override;
    // Nothing before the report is built.
    void Draw() override;
    using CRUIBaseScene::Draw;

    bool HasTree() const { return m_tree != nullptr; }
    CIncomeObj* GetReport() const { return m_report; }

private:
    static pel::CTask* Construct();
    void BuildTree();

    std::shared_ptr<CUIWindowObj> m_tree;
    CIncomeObj* m_report = nullptr;
};
