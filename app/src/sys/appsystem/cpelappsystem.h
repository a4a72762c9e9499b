#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/talk/localizedfile.h"
#include "sys/csingleton.h"

namespace pel {
class CArc;
class CBlurRender;
class CBloomRender;
class CColorFilterRender;
class CControllerOld;
class CCrossCThreadSync;
class CPreDepthRender;
class CScreenRender;
class CSimpleSSAORender;
class CSimpleTextureRender;
class CSMAARender;
class CTexture;
class CThreadBase;
struct PostChain;
} // namespace pel

// The application system: brings up what the scenes rely on before the
// first task runs and owns it for the program's life. The game thread
// creates it once the play data, the saves, sound and the configuration
// exist, and deletes it last.
class CPelAppSystem : public pel::CSingleton<CPelAppSystem> {
public:
    // How long start-up waits for the message texts and for each save
    // slot before it goes on without them.
    struct StartupLimits {
        int messageWaitMs = 10000;
        int slotReadMs = 3000;
    };
    static void SetStartupLimits(const StartupLimits& limits);
    static StartupLimits GetStartupLimits();

    // Where the random seed comes from; the system's random device unless
    // set (tests set a fixed one). Null restores the device.
    using EntropySource = std::function<uint32_t()>;
    static void SetEntropySource(EntropySource source);

    CPelAppSystem();
    ~CPelAppSystem() override;

    // Queues an object for destruction on the release thread (within
    // about 33 ms). Null does nothing; an object already queued is not
    // queued again. The object must no longer be used by anyone.
    template <class T>
    void ReleaseLater(T* object)
    {
        static_assert(std::has_virtual_destructor_v<T>, "released objects are deleted through their base");
        if (object != nullptr) {
            QueueRelease(dynamic_cast<const void*>(object), object, [](void* p) { delete static_cast<T*>(p); });
        }
    }

    // After a window resize: the stencil view follows the new back buffer.
    void CreateStencilView();
    // Map views and the field background call these around building a
    // scene.
    void BeginSceneBuild() {}
    void EndSceneBuild() {}

    // Reads the nine game slots into the play data (start-up).
    void LoadSaveSlots();

    const std::vector<pel::CArc*>& GetResidentArchives() const { return m_arcs; }
    // False when start-up stopped waiting for the message texts.
    bool AreMessagesAvailable() const { return m_messagesAvailable; }
    std::size_t GetQueuedReleaseCount();

    pel::CBlurRender* GetBlurA() const { return m_blurA; }
    pel::CBlurRender* GetBlurB() const { return m_blurB; }
    pel::CBlurRender* GetBlurC() const { return m_blurC; }
    pel::CBlurRender* GetBlurD() const { return m_blurD; }
    pel::CScreenRender* GetScreenRender() const { return m_screen; }
    pel::CBloomRender* GetBloomRender() const { return m_bloom; }
    pel::CSimpleSSAORender* GetSSAORender() const { return m_ssao; }
    pel::CSMAARender* GetSMAARender() const { return m_smaa; }
    pel::CColorFilterRender* GetColorFilterRender() const { return m_colorFilter; }
    pel::CPreDepthRender* GetPreDepthRender() const { return m_preDepth; }
    pel::CSimpleTextureRender* GetSimpleTextureRender() const { return m_simpleTexture; }

    // The depth-of-field switch of the post renders (the screen render's
    // blurred-scene variant).
    void SetDofSwitch(bool on);
    bool GetDofSwitch() const;
    // The pass objects the scene owners' frame passes run.
    pel::PostChain GetPostChain() const;

private:
    struct Queued {
        const void* key;
        void* object;
        void (*destroy)(void*);
    };

    void QueueRelease(const void* key, void* object, void (*destroy)(void*));
    // Destroys everything queued so far, outside the lock.
    void ReleaseQueued();
    static void ReleaseThreadMain(int value, void* data);

    void OpenResidentArchives();
    void WaitForMessages();
    void CreatePostRenders();
    void SetUpSound();
    void SeedRandom();
    void RegisterPadCallbacks();
    void LinkOptions(bool link);

    std::vector<pel::CArc*> m_arcs;
    std::vector<Queued> m_releaseList;
    // The batch a pass is destroying; still counts as queued.
    std::vector<Queued> m_releasing;
    pel::CThreadBase* m_releaseThread = nullptr;
    std::atomic<uint8_t> m_stop{0};
    bool m_releaseThreadRunning = false;
    // Set once the last pass has run: later objects are destroyed at once.
    std::atomic<bool> m_released{false};
    pel::CCrossCThreadSync* m_mutex = nullptr;

    pel::CBlurRender* m_blurA = nullptr;
    pel::CBlurRender* m_blurB = nullptr;
    pel::CBlurRender* m_blurC = nullptr;
    pel::CBlurRender* m_blurD = nullptr;
    pel::CScreenRender* m_screen = nullptr;
    pel::CBloomRender* m_bloom = nullptr;
    pel::CSimpleSSAORender* m_ssao = nullptr;
    pel::CSMAARender* m_smaa = nullptr;
    pel::CColorFilterRender* m_colorFilter = nullptr;
    pel::CPreDepthRender* m_preDepth = nullptr;
    pel::CSimpleTextureRender* m_simpleTexture = nullptr;

    bool m_messagesAvailable = false;
};

// The field message shown through the resident message task (10001).
void ShowFieldMessage(int messageId);
// False only while the field game shows a field message.
bool IsFieldMessageClosed();

// True when one of the fixed keys is held, or when a mapped move key is
// one of the fixed keys.
bool IsMoveKeyOverride(const pel::CControllerOld& keys, const uint8_t mapped[4], const uint8_t fixed[4]);
