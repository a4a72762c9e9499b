#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/scene/cruibaseobj.h"

// The whole town map as one window of the town map scene: the seasonal
// picture and houses, 36 touch targets (the map and 35 places), the
// caption naming the place under the pointer, the pulse on that place and
// the information panel over a dimmed screen.
class CMapObj_map_allmap : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "map_allmap.zem";
    static constexpr int32_t kMapEvent = 0x41000005;
    static constexpr int32_t kFirstPlaceEvent = 0x41000006;
    static constexpr int32_t kLastPlaceEvent = 0x41000028;
    static constexpr int32_t kBackgroundCaption = 28000000;
    static constexpr int32_t kFirstName = 23000000;
    static constexpr int32_t kFirstDescription = 23000040;
    static constexpr int kCaptionNode = 5;
    static constexpr int kLabelNode = 8;
    static constexpr int kGlyphNode = 12;
    static constexpr int kGlyph = 2;
    static constexpr int kPanelNode = 72;
    static constexpr int kBackingNode = 73;
    static constexpr int kTitleNode = 75;
    static constexpr int kBodyNode = 78;
    static constexpr int kMapMaterial = 2;
    static constexpr int32_t kPulseFrames = 40;
    static constexpr float kDimmedAlpha = 0.6f;

    // The season picks the pictures (0 spring .. 3 winter).
    CMapObj_map_allmap(CRUIBaseScene* scene, int32_t season);

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;

    void SetPlaceText(int32_t event, bool tapped);
    void ShowPlaceInfo(int32_t name, int32_t description, bool tapped);
    void SetInfoVisible(bool shown);
    bool IsInfoVisible() const;
    static int32_t GetPlaceDescription(int32_t event);
    void UpdateHighlight();

    // The pulsing node of a place, -1 for none (place 1 pulses four).
    static int PulseNodeOf(int32_t place);
    static const char* SeasonName(int32_t season);

    int32_t GetCurrentEvent() const { return m_event; }
    int32_t GetPulseCounter() const { return m_pulse; }
    // The message each label shows last (0 before any).
    int32_t GetCaptionMessage() const { return m_captionMessage; }
    int32_t GetTitleMessage() const { return m_titleMessage; }
    int32_t GetBodyMessage() const { return m_bodyMessage; }
    const CRUIColorLerp& GetDimming() const { return m_dim; }

private:
    void ShowMessage(int node, int32_t message, int32_t& shown);
    void ApplySeason(int32_t season);

    CRUIColorLerp m_dim;
    int32_t m_event = kFirstPlaceEvent;
    int32_t m_pulse = 0;
    int32_t m_captionMessage = 0;
    int32_t m_titleMessage = 0;
    int32_t m_bodyMessage = 0;
};
