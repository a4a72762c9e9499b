#pragma once

#include <memory>

#include "platform/audio/audiokit.h"

namespace pel::platform {

// The audio kit over FAudio, which plays through SDL2's audio output.
// Null when no output device can be opened. PCM (8 and 16 bit) and
// MS-ADPCM entries play; xWMA and XMA entries, and entries whose format the
// mixer cannot take (a PCM block that is not one sample frame, ADPCM beyond
// stereo, a rate outside 1000-200000 Hz), are refused with one line per
// bank and stay silent.
std::unique_ptr<AudioEngine> CreateFAudioEngine();

// Frees what the output library keeps per thread; the audio thread calls
// it before it ends (the thread is not the library's own).
void ReleaseAudioThreadState();

} // namespace pel::platform
