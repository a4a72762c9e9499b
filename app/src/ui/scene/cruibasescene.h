#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "render/camera/cuicamera.h"
#include "render/device/renderstate.h"
#include "storage/scene/capptask.h"
#include "ui/cuimanager.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CContext;
class CControllerOld;
class CUIControl;
class CUIShopModel;
namespace geom {
class Camera;
}
} // namespace pel

class CBtnGuide;
class CObjTouch;
class CRShopSortData;
class CRUISortBase;
struct ListCursorOptions;
struct ShopBuyRequest;

// The touch objects of a scene, grouped so that they are switched and
// drawn together; the objects are also in the scene's object list.
class CObjTouchMng {
public:
    void Add(std::shared_ptr<CObjTouch> object);
    void SetEnable(bool enable);
    void DrawAll(pel::CContext& context, const pel::geom::Camera& camera);
    const std::vector<std::shared_ptr<CObjTouch>>& GetObjects() const { return m_objects; }

private:
    std::vector<std::shared_ptr<CObjTouch>> m_objects;
};

// What a window description gives the model loader: the layout's file
// name (empty for a window without a model of its own).
struct WindowModelDesc {
    std::string_view modelName;
};

// The base of every menu-style screen: a task that owns the screen's
// controls, its UI camera, its layout models sorted by draw priority, its
// window objects and touch objects and an optional button guide. It waits
// for its archives, then calls OnLoaded once and runs a frame every
// update. Pass 0 is its own task draw; the main game draws pass 1 of every
// open scene over the field.
class CRUIBaseScene : public pel::CAppTask {
public:

    // The two option bytes of a scene.
    struct Options {
        uint8_t hasButtonGuide = 0;
        // With the guide byte too: the stick also steers the menu and the
        // scene takes talk input while it lives.
        uint8_t takesMenuInput = 0;
    };
    using UpdateFunc = void (*)(CRUIBaseScene& scene, float seconds);
    // (new slot, entries left on the page, first row).
    using ListCursorCallback = std::function<void(int slot, int remaining, int firstRow)>;

    explicit CRUIBaseScene(const Options& options);
    ~CRUIBaseScene() override;

    // Task slots: keep this order.
    void Start() override;
    void Update(float seconds) override;
    // The task draw: pass 0.
    void Draw() override;
    virtual void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass);
    virtual void UpdateObjects(float seconds);
    virtual void OnLoaded();
    virtual void OnInputDeviceChanged();
    virtual CRUISortBase* GetSort() { return nullptr; }
    virtual int Buy(const ShopBuyRequest& /*request*/) { return 0; }
    virtual int GetMaxBuyCount(const CRShopSortData* entry);
    virtual int GetShopKind() { return GetParam(); }
    virtual int GetAnimalCount(int /*type*/) { return 0; }
    virtual int GetAnimalTotal(int /*which*/) { return 0; }
    virtual int HasIncubatingEgg() { return 0; }
    virtual int CountPregnantAnimals() { return 0; }
    virtual bool IsSpecialShop() { return false; } // also called IsSellingScene
    virtual void* GetExtraData() { return nullptr; }
    virtual void OnTouchEvent(int /*event*/, int /*param*/) {}

    // Draws pass 0 (Render) or pass 1 (RenderOverlay) with the scene's
    // depth state and camera.
    void Render();
    void RenderOverlay();

    // The model of the named layout of a loaded archive at a draw
    // priority; null, with one log line, when no loaded archive holds it.
    pel::CUIShopModel* LoadModel(std::string_view name, int priority);
    // The window's model, its draw and pass queries bound to `object`
    // when one is given; null for a window without a model.
    pel::CUIShopModel* LoadObjModel(const WindowModelDesc& desc, int priority, CRUIBaseObj* object);

    // Virtual so that a screen may route its sounds elsewhere.
    virtual void PlaySe(uint32_t id);
    static int GetMoney();
    static bool SpendMoney(int amount);
    static void AddMoney(int amount);
    // One frame of the pad-driven list cursor over `sorter`.
    void UpdateListCursor(CRUISortBase* sorter, const ListCursorOptions& options, const ListCursorCallback& callback);
    // Puts the button guide at once in its hidden position.
    void HideButtonGuide();
    // Hovers (kind 16) or clicks the top live control at the point under
    // the scene's camera; whether there was one.
    bool FindControlAtPointer(int x, int y, int kind);

    // Run once at the start of the next update.
    void AddPendingCall(std::function<void()> call) { m_pendingCalls.push_back(std::move(call)); }
    // Objects the scene updates and draws, in order, and objects it only
    // deletes when it goes.
    void AddObject(std::shared_ptr<CRUIBaseObj> object) { m_objects.push_back(std::move(object)); }
    void AddOwnedObject(std::unique_ptr<CRUIBaseObj> object) { m_ownedObjects.push_back(std::move(object)); }
    // Takes the object out of the list, keeping the order of the others.
    void RemoveObject(const CRUIBaseObj* object);
    // Takes the model out of the draw list; the caller releases it.
    void RemoveModel(const pel::CUIShopModel* model);
    // A control already out of the UI manager, deleted at the start of the
    // next update (or with the scene): a walk of the manager may still
    // hold it. A label's or scroll bar's nodes come off their model now.
    void DeleteControlLater(pel::CUIControl* control);

    pel::CUIManager& GetUIManager() { return *m_uiManager; }
    pel::CUICamera& GetCamera() { return m_camera; }
    const std::vector<pel::CUIShopModel*>& GetModels() const { return m_models; }
    const std::vector<std::shared_ptr<CRUIBaseObj>>& GetObjects() const { return m_objects; }
    CObjTouchMng& GetTouchMng() { return m_touchMng; }
    CBtnGuide* GetButtonGuide() const { return m_buttonGuide.get(); }
    const pel::CDepthState& GetDepthState() const { return m_depthState; }
    bool IsDrawable() const { return m_isDrawable; }
    bool IsLoaded() const { return m_updateFunc == &RunFrameFunc; }
    void SetUpdateEnabled(bool on) { m_updateEnabled = on; }
    bool IsUpdateEnabled() const { return m_updateEnabled; }
    void SetSceneFlag(bool on) { m_sceneFlag = on; }
    bool GetSceneFlag() const { return m_sceneFlag; }

protected:
    // The per-frame functions: the wait for the archives, then the frame.
    void WaitForLoad(float seconds);
    void RunFrame(float seconds);
    void SetUpdateFunc(UpdateFunc func) { m_updateFunc = func; }
    // Replaces the button guide (the base's OnLoaded makes one).
    void SetButtonGuide(std::unique_ptr<CBtnGuide> guide);
    // The model list in draw-priority order again, ties kept in order.
    void SortModels();
    // The scene's controls, button guide and objects deleted (the objects'
    // buttons reach the UI manager, which stays): their nodes hang in the
    // scene's models, so a scene's teardown runs this before ReleaseModels.
    void DeleteControls();
    // Every model of the list to the deferred release; the list empty.
    void ReleaseModels();
    void DeleteDeadControls();

private:
    static void WaitForLoadFunc(CRUIBaseScene& scene, float seconds) { scene.WaitForLoad(seconds); }
    static void RunFrameFunc(CRUIBaseScene& scene, float seconds) { scene.RunFrame(seconds); }
    // Step 1 of a frame: objects, controls and models.
    void StepObjects(float seconds);
    void DrawPass(int pass);

    std::unique_ptr<pel::CUIManager> m_uiManager;
    std::vector<std::shared_ptr<CRUIBaseObj>> m_objects;
    std::vector<pel::CUIShopModel*> m_models;
    int32_t m_savedRepeatDelay = 0;
    int32_t m_savedRepeatInterval = 0;
    pel::CDepthState m_depthState;
    bool m_isDrawable = false;
    bool m_hasButtonGuide = false;
    bool m_takesMenuInput = false;
    bool m_stickAsDpadTaken = false;
    UpdateFunc m_updateFunc = nullptr;
    std::vector<std::function<void()>> m_pendingCalls;
    std::vector<pel::CUIControl*> m_deadControls;
    std::unique_ptr<CBtnGuide> m_buttonGuide;
    pel::CUICamera m_camera;
    pel::CControllerOld* m_input = nullptr;
    std::vector<std::unique_ptr<CRUIBaseObj>> m_ownedObjects;
    bool m_sceneFlag = false;
    bool m_lastPadInUse = false;
    bool m_updateEnabled = true;
    bool m_savedStickAsDpad = false;
    bool m_menuInputTaken = false;
    bool m_talkInputWasOn = false;
    CObjTouchMng m_touchMng;
};
