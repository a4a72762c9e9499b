#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CBone;
class CMeshDraw;
class CUITapButton;
} // namespace pel

struct SObjTouchDesc {
    int32_t eventId = -1;
    SWindowObjDesc window;
    // Null: node `touchNodeIndex` of the window's model.
    pel::CBone* touchNode = nullptr;
    int32_t touchNodeIndex = 0;
};

// A touch on `node` alone, sending `event`: without the node there is
// nothing to tap.
inline SObjTouchDesc NodeTouchDesc(int32_t event, pel::CBone* node)
{
    SObjTouchDesc desc;
    desc.eventId = event;
    desc.touchNode = node;
    desc.touchNodeIndex = -1;
    return desc;
}

// A button whose tap button on one node of its layout sends its event id
// up its window tree; the decide button of a list cursor does the same.
// The touch objects of a scene are switched and drawn together by its
// touch manager.
class CObjTouch : public CUIButtonObj {
public:
    CObjTouch(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SObjTouchDesc& desc);
    ~CObjTouch() override;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                               const SObjTouchDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void SetTouchEnable(bool enable) override { SetTapEnable(enable); }
    void OnEvent(CUIWindowObj* /*sender*/, int32_t /*event*/, int32_t /*parameter*/) override {}
    void SetActive(bool active) override;
    // Sends the event id while the tap node and its parents are shown;
    // answers it in every case.
    int32_t OnTap() override;
    virtual void CreateTapButton(pel::CMeshDraw* mesh);
    virtual void BindTapNode();

    void SetTapEnable(bool enable);
    // The tap button leaves the UI manager with the rest of the window.
    void DestroyTapButton();

    int32_t GetEventId() const { return eventId; }
    void SetEventId(int32_t id) { eventId = id; }
    pel::CBone* GetTouchNode() const { return touchNode; }
    pel::CMeshDraw* GetTapMesh() const { return tapMesh; }
    pel::CUITapButton* GetTapButton() const { return tapButton.get(); }

protected:
    int32_t eventId = -1;
    std::shared_ptr<void> extra;
    pel::CBone* touchNode = nullptr;
    pel::CMeshDraw* tapMesh = nullptr;
    std::unique_ptr<pel::CUITapButton> tapButton;

private:
    void FindTapMesh();
    // The node that owns `tapMesh`.
    pel::CBone* m_tapNode = nullptr;
};
