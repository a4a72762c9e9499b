#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/device/cbuffer.h"
#include "render/model/cappmodel.h"
#include "sys/csingleton.h"

class CViewIconModel;
namespace pel {
class CContext;
}

// The farm field on the farm map's 3-D view: tilled soil, crop and flower
// icons, obstacles and a blob shadow under each, one instanced draw per
// model. The farm map scene makes it before its view tasks and deletes it
// after them; users skip their calls while there is none.
class CMapViewObjMng : public pel::CSingleton<CMapViewObjMng> {
public:
    static constexpr int kRows = 51;
    static constexpr int kSets = 2;
    static constexpr int kSoilSlots = 3;
    static constexpr int kIconRows = 24;
    static constexpr uint32_t kCapacity = 1075;

    struct STransformBuffer {
        float axisX[4];
        float axisY[4];
        float axisZ[4];
        float translation[4];
    };
    static_assert(sizeof(STransformBuffer) == 64);
    using InstanceBuffer = pel::CStructuredBuffer<STransformBuffer>;

    // A model image the archives lack gives no model, with one log line;
    // its draws are skipped.
    CMapViewObjMng();
    ~CMapViewObjMng() override;

    static CMapViewObjMng* GetInstance() { return pel::CSingleton<CMapViewObjMng>::GetInstance(); }

    // The view's scene pass: rebuilds every record from the running game,
    // then draws soil, blob shadows, objects and icons.
    void Draw(pel::CContext& context);
    void DrawShadow(pel::CContext& context);
    void DrawLate(pel::CContext& /*context*/) {}
    void Update(float dt);
    void ClearAnimatedProps();
    void ClearProps();

    void BuildObjectInstances();
    void BuildSoilInstances();

    // Null outside the tables or for a model that did not load.
    CAppModel* GetKindModel(int set, int row) const;
    CViewIconModel* GetIconModel(int row) const;
    CAppModel* GetShadowModel() const { return m_shadowModel.get(); }
    CAppModel* GetSoilModel(int slot) const;
    uint32_t GetKindCount(int row) const;
    uint32_t GetSoilCount(int slot) const;
    uint32_t GetShadowCount() const { return m_shadowCount; }
    const InstanceBuffer* GetKindBuffer(int row) const;
    const InstanceBuffer* GetSoilBuffer(int slot) const;
    const InstanceBuffer* GetShadowBuffer() const { return m_shadowBuffer.get(); }

private:
    std::array<std::array<std::unique_ptr<CAppModel>, kRows>, kSets> m_kindModels;
    std::array<std::unique_ptr<CViewIconModel>, kRows> m_iconModels;
    std::unique_ptr<CAppModel> m_shadowModel;
    uint32_t m_shadowCount = 0;
    std::array<std::unique_ptr<CAppModel>, kSoilSlots> m_soilModels;
    std::array<uint32_t, kSoilSlots> m_soilCounts{};
    std::array<uint32_t, kRows> m_kindCounts{};
    std::unique_ptr<InstanceBuffer> m_shadowBuffer;
    std::array<std::unique_ptr<InstanceBuffer>, kSoilSlots> m_soilBuffers;
    std::array<std::unique_ptr<InstanceBuffer>, kRows> m_kindBuffers;
    // Transient props; nothing in the map view fills them.
    std::vector<CAppModel*> m_animatedProps;
    std::vector<CAppModel*> m_props;
};
