#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/scenes/notebook/cmybookscene.h"

namespace pel {
class CArcLoader;
}

// The tutorial list (tab 2): the tutorials already seen, by the title of
// their first page. Choosing one loads its pictures and opens the tutorial
// window, which hands the list back when it closes.
class CMyBookObj_300_TutorialMenu : public CMyBookObj_100_BookMenu {
public:
    static constexpr int32_t kOpenTutorial = 0x40000029;
    static constexpr const char* kArchivePattern = "resource/ui/tutorial/ui_tutorial_%03d.lzs";
    static constexpr float kLoadLimit = 5.0f;

    CMyBookObj_300_TutorialMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CMyBookObj_300_TutorialMenu() override;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int /*mode*/) override {}

    void BuildEntries();
    void OpenSelected();
    // The archive name of a tutorial's pictures.
    static std::string ArchiveName(int32_t tutorialId);
    const pel::CArcLoader* GetLoader() const { return m_loader; }

private:
    void WaitLoad(float seconds);

    // Kept until another tutorial is chosen, so the pictures stay loaded
    // while the window shows them.
    pel::CArcLoader* m_loader = nullptr;
};
