// The screen fade driven by a byte stream of operations and values, as the
// fade command and the scenes drive it, drawing each frame on the headless
// device. No sequence may crash, hang or leave the circle behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/device/cdevice.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    {
        // The program registry is made on first use; it must outlive the
        // device's release at exit.
        pel::CTaskFade fade;
        fade.StartFade(pel::CTaskFade::kCircleClose, 0, 31, 31, 0);
        fade.Update(0.0f);
        fade.Draw(*pel::GetDevice()->GetContext());
    }
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::CTaskFade fade;
    pel::CContext& context = *pel::GetDevice()->GetContext();
    for (size_t at = 0; at + 5 <= size; at += 5) {
        int32_t v;
        std::memcpy(&v, data + at + 1, sizeof v);
        float f;
        std::memcpy(&f, &v, sizeof f);
        // Lengths stay small so that runs end within a frame budget.
        const int32_t frames = v % 64;
        switch (data[at] % 16) {
        case 0: fade.Begin(frames); break;
        case 1: fade.SetType(v % 16); break;
        case 2: fade.StartFade(v % 16, frames, 31, 31, (v >> 8) % 8); break;
        case 3: fade.SetFromAll(f); break;
        case 4: fade.SetToAll(f); break;
        case 5: fade.SetShown(v & 1); break;
        case 6: fade.SetCircleValue(v); break;
        case 7: fade.StartTransitionOut(v % 6, (v >> 8) % 4); break;
        case 8: fade.StartTransitionIn(v % 6, (v >> 8) % 4); break;
        case 9: fade.SetOnTop(v & 1); break;
        case 10:
            if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->SetCenter(f, f, f);
            break;
        case 11: fade.SetCircleOnScreenCentre(v & 1); break;
        case 12: fade.SetEnabled(v & 1); break;
        default:
            for (int i = 0; i < (v & 7) + 1; ++i) {
                fade.Update(1.0f / 60);
                fade.Draw(context);
                fade.DrawTop();
            }
            break;
        }
        (void)fade.GetFadeLevel();
    }
    return 0;
}
