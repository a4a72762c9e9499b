#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "render/draw2d/primitivebatch.h"
#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

class CAdvScene;
class CAdvUILabel;
class FieldView;
namespace pel {
class CArcLoader;
class CBone;
} // namespace pel

// The credits: message lines rise through a band of the background layout,
// then a closing message, then the scene ends. Variant 1 (task 3130) shows
// the spouse's wedding photos and the screen capture on white and goes back
// to play; variant 0 (task 3131) runs on black and ends the game.
class CStaffrollScene : public CRUIBaseScene, public pel::CSingleton<CStaffrollScene> {
public:
    static constexpr int kTaskId = 3130;
    static constexpr int kEndingTaskId = 3131;
    static constexpr const char* kArchive = "resource/ui/ui_staffroll.lzs";
    static constexpr const char* kWeddingArchive = "resource/ui/ui_weddingSS_%02d.lzs";
    static constexpr const char* kBackgroundModel = "staffroll_bg.zem";
    static constexpr const char* kTextModel = "staffroll_text.zem";
    static constexpr const char* kPhotoNode = "obj_stfrl_photo_u";
    static constexpr int32_t kMaxLines = 500;
    static constexpr uint32_t kFirstLineMessage = 14000000;
    static constexpr float kBandFrames = 720.0f;
    static constexpr int32_t kPhotoCount = 6;
    static constexpr int kSkipButton = 5;
    static constexpr int32_t kSkipLetter = 199;
    static constexpr int32_t kEndMusic = 37;
    static constexpr int32_t kRollMusic = 38;
    static constexpr int32_t kEndingMessage = 10000501;
    static constexpr int32_t kClosingMessage = 10000502;
    static constexpr int kVariantValue = 3;

    // One credit line on its own instance of the text layout.
    class CMessageItem : public CRUIBaseObj {
    public:
        CMessageItem(CStaffrollScene* owner, pel::CUIShopModel* model, int32_t lineNumber, float pitch, float y);

        // Its model is drawn with the scene's models.
        void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
        void Update(float seconds) override;

        // The message's text with its kind tag split off, on the template
        // item of its kind (`previousItem` for an end line).
        void SetMessage(uint32_t messageId, int previousItem, int32_t variant);
        void SetLabelX(float x) { m_x = x; }
        // Every node of its model hidden.
        void HideAllNodes();

        const std::u16string& GetText() const { return m_text; }
        int32_t GetKind() const { return m_kind; }
        int GetItem() const { return m_item; }
        float GetY() const { return m_y; }
        int32_t GetLineNumber() const { return m_lineNumber; }
        // 0 before the band, 1 inside, 2 past it.
        int32_t GetBandState() const { return m_bandState; }
        CAdvUILabel* GetLabel() const { return m_label; }

    private:
        CStaffrollScene* m_owner;
        CAdvUILabel* m_label = nullptr;
        std::u16string m_text;
        int32_t m_kind = 0;
        int m_item = 3;
        float m_x = 0.0f;
        float m_y;
        int32_t m_lineNumber;
        int32_t m_bandState = 0;
    };

    // One rectangle over the whole back buffer in its colour.
    class CPlane {
    public:
        static constexpr int32_t kVertexCount = 512;
        CPlane();
        ~CPlane();
        CPlane(const CPlane&) = delete;
        CPlane& operator=(const CPlane&) = delete;
        void Draw(pel::CContext& context);
        const pel::PrimitiveBatch& GetBatch() const { return m_batch; }
        pel::Color4f colour{1.0f, 1.0f, 1.0f, 1.0f};

    private:
        pel::PrimitiveBatch m_batch;
    };

    // Kind by the line's tag; the tag is taken off `text`.
    static int32_t SplitKind(std::u16string& text);
    // The photo number of the first spouse variable that reads 2; 0 for none.
    static int32_t FindSpousePhoto(const FieldView& view);
    // The largest i in 0..5 with total * i / 6 < frame.
    static int32_t PhotoSlot(int32_t total, int32_t frame);

    explicit CStaffrollScene(int32_t variant);
    ~CStaffrollScene() override;

    static void RegisterSceneTask();

    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void SetValue(int kind, int value) override;
    int GetValue(int kind) override;
    void OnLoaded() override;

    int32_t GetVariant() const { return m_variant; }
    int32_t GetState() const { return m_state; }
    int32_t GetFrameCounter() const { return m_frame; }
    float GetScrollStep() const { return m_scrollStep; }
    float GetTextX() const { return m_textX; }
    int32_t GetTotalFrames() const { return m_totalFrames; }
    int32_t GetLineCount() const { return m_lineCount; }
    const std::shared_ptr<CMessageItem>& GetLastLine() const { return m_lastLine; }
    const std::vector<std::shared_ptr<CMessageItem>>& GetLines() const { return m_lines; }
    int32_t GetPhotoNumber() const { return m_photoNumber; }
    // (frame counter, photo slot) of every photo put on the node.
    const std::vector<std::pair<int32_t, int32_t>>& GetPhotoChanges() const { return m_photoChanges; }
    pel::CUIShopModel* GetBackground() const { return m_background; }
    pel::CUIShopModel* GetTemplate() const { return m_template; }
    const CPlane& GetBackgroundPlane() const { return m_backPlane; }
    const CPlane& GetCoverPlane() const { return m_coverPlane; }
    CAdvScene* GetConversation() const { return m_talk; }

private:
    static pel::CTask* ConstructRoll();
    static pel::CTask* ConstructEnding();
    void QueueLoader(const std::string& name);
    void SetPlaneColours();
    // Fade on top with the given mode bytes, then `type` over `frames`.
    static void StartFade(bool reverseToClear, bool closing, int32_t type, int32_t frames);
    static bool FadeDone();
    bool SkipAsked() const;
    void Scroll();
    void ShowPhoto(int32_t slot);
    void HideRoll();
    void OpenClosingMessage();

    std::vector<pel::CArcLoader*> m_loaders;
    int32_t m_variant;
    int32_t m_state = 0;
    int32_t m_frame = 0;
    float m_scrollStep = 0.04f;
    Eigen::Vector3f m_a = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_b = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_c = Eigen::Vector3f::Zero();
    float m_textX = 0.0f;
    int32_t m_totalFrames = 0;
    int32_t m_lineCount = kMaxLines;
    std::shared_ptr<CMessageItem> m_lastLine;
    std::vector<std::shared_ptr<CMessageItem>> m_lines;
    pel::CUIShopModel* m_background = nullptr;
    pel::CUIShopModel* m_template = nullptr;
    CPlane m_backPlane;
    CPlane m_coverPlane;
    int32_t m_photoNumber = 0;
    std::vector<std::pair<int32_t, int32_t>> m_photoChanges;
    uint32_t m_music = 0xFFFFFFFFu;
    CAdvScene* m_talk = nullptr;
    bool m_createdTalk = false;
    bool m_ended = false;
};
