#pragma once

#include <cstdint>
#include <memory>

#include "sys/csingleton.h"
#include "sys/input/padbits.h"
#include "ui/scene/cruibaseobj.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CControllerOld;
class CTask;
class CUIShopModel;
} // namespace pel

class CAdvUILabel;

// The notice scene over the field (task 3150): what it tells is a kind
// (0 rucksack full, 5 tool found, 6 tool skill level, ...) and a value.
inline constexpr int kErrorSceneTaskId = 3150;

// Keeps the kind and value for the next notice scene and opens one through
// the main game's overlay fade. While a notice is open only the pair is
// replaced and nothing opens; the answer is then true. Otherwise it is
// whether the main game took the request.
bool StartErrorScene(int32_t kind, int32_t value);

// The notice window on the conversation window's layout: opens, shows
// the text, waits for decide or cancel and leaves.
class CErrorWindow : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "adv_menu.zem";
    static constexpr int kPriority = 100;
    static constexpr int32_t kLabelNode = 10;
    static constexpr int32_t kLabelAlign = 5;
    static constexpr uint32_t kLabelSize = 256;
    static constexpr const char* kAppearClip = "Appear";
    static constexpr const char* kRepeatClip = "Repeatr";
    static constexpr const char* kLeaveClip = "Leaver";
    static constexpr uint32_t kPadPress = pel::kPadDecide | pel::kPadCancel;
    static constexpr int kKoreanLanguage = 9;
    // The placeholder text kinds 5 and 6 start from.
    static constexpr int32_t kPlaceholderMessage = 28000001;
    static constexpr int32_t kFoundToolFormat = 27000005;
    enum Step : int32_t { kStepOpen = 0, kStepAppear = 1, kStepWait = 50, kStepLeave = 100 };

    CErrorWindow(CRUIBaseScene* scene, int32_t kind, int32_t value);
    ~CErrorWindow() override;

    // The model is the scene's, drawn with its list.
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // One step; the scene has advanced the clips of its models already.
    void Update(float seconds) override;

    // The label's first text by kind; the placeholder for a kind past 10.
    static int32_t MessageOfKind(int32_t kind);
    // Kind 5: the name of a found tool; the placeholder for other values.
    static int32_t FoundToolName(int32_t value);
    // Kind 6: the skill message of the tool's family of eight (ids 4 and 7
    // of a family have none); the placeholder for other values.
    static int32_t ToolFamilyMessage(int32_t value);

    int32_t GetStep() const { return m_step; }
    bool IsDone() const { return m_done; }
    bool IsLabelShown() const { return m_labelShown; }
    CAdvUILabel* GetLabel() const { return m_label; }

private:
    bool IsClipRunning(const char* name);
    void ShowNode(int32_t node, bool shown);
    void SwitchClip(const char* name);

    CAdvUILabel* m_label = nullptr;
    pel::CControllerOld* m_controller = nullptr;
    int32_t m_step = kStepOpen;
    bool m_done = false;
    bool m_labelShown = true;
};

class CErrorScene : public CRUIBaseScene, public pel::CSingleton<CErrorScene> {
public:
    static constexpr int kTaskId = kErrorSceneTaskId;

    // Built from the pending kind and value.
    CErrorScene();
    ~CErrorScene() override;

    // The scene factory makes it for its task id.
    static void RegisterSceneTask();
    static pel::CTask* Construct();

    // The base update, then the window's; ends its task once the window
    // is done.
    void Update(float seconds) override;
    // Only the task's own draw shows the window, never the main game's
    // second pass over the field.
    void Draw() override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;

    CErrorWindow* GetWindow() const { return m_window.get(); }
    // The pair the next scene is built from (-1 before any).
    static int32_t GetPendingKind();
    static int32_t GetPendingValue();

private:
    std::unique_ptr<CErrorWindow> m_window;
};
