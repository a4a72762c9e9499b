#pragma once

#include <memory>
#include <new>

#include "game/scenes/shop/cshopgrocerbase.h"
#include "storage/scene/scenefactory.h"
#include "sys/csingleton.h"

// A counter shop that is the counter flow as it stands, on the general
// store's layouts, with its own title bar: the shop kind's name and icon.
class CCounterShopScene : public CShopGrocerBase {
public:
    static constexpr int32_t kTabTexts[3] = {15000458, 15000466, 15000467};

    CCounterShopScene();
    void OnLoaded() override;
    std::shared_ptr<CShopObj_zakka_menu> BuildTopMenu() override;
};

// The single instance and the scene factory entry of a counter shop.
template <class Self, int TaskId>
class CCounterShopTask : public CCounterShopScene, public pel::CSingleton<Self> {
public:
    static constexpr int kTaskId = TaskId;
    static pel::CTask* Construct() { return new (std::nothrow) Self; }
    static void RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &Construct); }
};

// The clinic: kind 5.
class CShopHospitalScene final : public CCounterShopTask<CShopHospitalScene, 2002> {};
// The inn: kind 7; its meals are counted.
class CShopHotelScene final : public CCounterShopTask<CShopHotelScene, 2003> {};
// The merchant: kinds 9 and 16.
class CShopMarchantScene final : public CCounterShopTask<CShopMarchantScene, 2004> {};
// The orchard: kind 6.
class CShopOrchardScene final : public CCounterShopTask<CShopOrchardScene, 2005> {};
// The beach house: kind 8; its meals are counted.
class CShopSeaHouseScene final : public CCounterShopTask<CShopSeaHouseScene, 2008> {};

// The peddler at the inn: kinds 12 and 17. What was bought for the house
// shows at once: when it closes the field background applies the house
// record to the house model.
class CShopPeddlerHotelScene final : public CCounterShopTask<CShopPeddlerHotelScene, 2006> {
public:
    ~CShopPeddlerHotelScene() override;
};

// Tasks 2002 to 2006 and 2008 with the scene factory.
void RegisterCounterShopTasks();
void UnregisterCounterShopTasks();
