// The option setters: each stores its value and pushes it into the
// subsystem that uses it, skipping a target that does not exist.
#include "storage/playdata/playdatalinks.h"
#include "storage/save/csystemsavemodel.h"
#include "sys/sound/ccrosssound.h"

namespace pel {

// The static is built on the first call with all entries null, so a setter that runs before a side
// has registered still finds valid links and just stores its value.
PlaydataLinks& GetPlaydataLinks()
{
    static PlaydataLinks links;
    return links;
}

} // namespace pel

namespace {

// Keeps the low 8 bits, so 256 becomes 0 and -1 becomes 255. Setters without a range check store
// such wrapped values.
uint8_t Byte(int v) { return static_cast<uint8_t>(v); }

// Hands a volume to the area music when its kind matches `weatherOrNight`.
void SetAreaMusicVolume(pel::CCrossSound& sound, bool weatherOrNight, float volume)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    uint32_t handle = 0;
    bool special = false;
    // The order matters: getAreaMusic returns false while no game task runs, and the handle and
    // kind are then not looked at. A kind that does not match leaves the music's volume as it was.
    if (links.getAreaMusic && links.getAreaMusic(&handle, &special) && special == weatherOrNight) {
        sound.SetVolume(handle, volume);
    }
}

void ApplyAntiAlias(int v)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // Spreads one option over three arguments: 0 gives (false, 0, false), 1 gives (true, 0, true)
    // and 2 gives (true, 3, false).
    if (links.setAntiAlias) links.setAntiAlias(v != 0, v == 2 ? 3 : 0, v == 1);
}

// `on` must be exactly 0 or 1, because it is ORed into bit 0 and flipped by XOR. The other flag
// bits survive: flags 6 with `on` 1 become 7, and vsyncInverse becomes 0.
void ApplyVsync(SystemOption& o, int on)
{
    o.displayFlags = Byte((o.displayFlags & ~1) | on);
    o.vsyncInverse = Byte(on ^ 1);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.setDeviceVsync) links.setDeviceVsync(on);
}

} // namespace

void SystemOption::SetSeVolume(int v)
{
    seVolume = Byte(v);
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) {
        // The value is read back through the getter after the store, so the sound system gets what
        // the saved byte yields and not the raw argument.
        sound->m_volume1 = GetSeVolume();
        SetAreaMusicVolume(*sound, false, GetSeVolume());
    }
}

void SystemOption::SetBgmVolume(int v)
{
    bgmVolume = Byte(v);
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) {
        sound->m_volume2 = GetBgmVolume();
        SetAreaMusicVolume(*sound, true, GetBgmVolume());
    }
}

void SystemOption::SetMasterVolume(int v)
{
    masterVolume = Byte(v);
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->SetMasterVolume(GetMasterVolume());
}

// Folds every non-zero value to 1, which ApplyVsync relies on.
void SystemOption::SetVsync(int v) { ApplyVsync(*this, v != 0 ? 1 : 0); }

void SystemOption::SetScreenMode(int m)
{
    // A mode of -1 passes the check and re-requests the stored mode. The -1 for the resolution
    // keeps the stored one.
    if (m >= -1 && m <= 2) ApplyDisplay(m, -1);
}

void SystemOption::SetResolution(int i) { ApplyDisplay(-1, i); }

void SystemOption::SetAniso(int v)
{
    // A value out of range changes neither the stored option nor the samplers.
    if (v != 0 && v != 1) return;
    aniso = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // The sense is inverted: option 0 turns the alternative filtering on, 1 turns it off.
    if (links.setSamplerAltFilter) links.setSamplerAltFilter(v == 0);
}

void SystemOption::SetAntiAlias(int v)
{
    if (v < 0 || v > 2) return;
    antiAlias = Byte(v);
    ApplyAntiAlias(v);
}

void SystemOption::SetRubi(int v)
{
    if (v != 0 && v != 1) return;
    rubi = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.setAdvRubi) links.setAdvRubi(v);
}

void SystemOption::SetAdvOptionA(int v)
{
    advOptionA = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // Passes the stored byte, not `v`, so the scene and the save agree even when the value was
    // wrapped.
    if (links.setAdvOptionA) links.setAdvOptionA(advOptionA);
}

void SystemOption::SetAdvOptionB(int v)
{
    advOptionB = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.setAdvOptionB) links.setAdvOptionB(advOptionB);
}

void SystemOption::SetActionGuide(int v)
{
    actionGuide = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // Zero means shown here; any other stored value hides the balloons.
    if (links.showActionGuideBalloons) links.showActionGuideBalloons(actionGuide == 0);
}

void SystemOption::SetCharaOption(int v)
{
    charaOption = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.loadCursorModels) links.loadCursorModels(charaOption);
}

void SystemOption::SetVibration(int v)
{
    vibration = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // Zero is the enabled state, so a zeroed option leaves rumble on.
    if (links.setPadRumble) links.setPadRumble(vibration == 0);
}

void SystemOption::SetShadow(int v)
{
    if (v < 0 || v > 2) return;
    shadow = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.setShadowQuality) links.setShadowQuality(v);
}

void SystemOption::SetDof(int v)
{
    if (v != 0 && v != 1) return;
    dof = Byte(v);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.setDof) links.setDof(v);
}

// Shared by both display setters and ApplyAll. An argument of -1 means "keep the stored value", so
// one half can change while the window still gets a full request.
void SystemOption::ApplyDisplay(int mode, int resolutionIndex)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    const std::vector<pel::DisplaySize> list = links.getDisplayModes ? links.getDisplayModes() : std::vector<pel::DisplaySize>{};
    const int count = static_cast<int>(list.size());
    auto inList = [count](int i) { return i >= 0 && i < count; };

    // Falls back to the last offered size. With 5 sizes and a stored index of 7, entry is 4; with
    // no sizes it is -1 and the request below is skipped.
    int entry = count - 1;
    if (resolutionIndex == -1) {
        if (inList(resolution)) entry = resolution;
    } else if (inList(resolutionIndex)) {
        entry = resolutionIndex;
    }

    if (mode == -1) mode = screenMode;
    if (mode >= 0 && mode <= 2) screenMode = Byte(mode);
    // Stores just an index that was really offered. The fallback entry is requested but not saved,
    // so the player's earlier choice stays.
    if (inList(resolutionIndex)) resolution = Byte(resolutionIndex);

    int kind;
    // Translates the option's mode to the window's kind: 0 to 0, 1 to 2, 2 to 3. A stored mode
    // above 2 keeps the window's current kind, or 0 when it cannot be asked.
    switch (mode) {
    case 0: kind = 0; break;
    case 1: kind = 2; break;
    case 2: kind = 3; break;
    default: kind = links.getDisplayMode ? links.getDisplayMode() : 0; break;
    }
    // Without offered resolutions there is no size to ask for.
    if (entry >= 0 && links.requestDisplayMode) {
        links.requestDisplayMode(kind, list[static_cast<std::size_t>(entry)].width,
                                 list[static_cast<std::size_t>(entry)].height);
    }
}

// The reverse of the mapping in ApplyDisplay, taking the window's state into the option without
// requesting a change. Kinds 1 and 2 both become 1, 3 becomes 2, and 0 and 4 become 0.
int SystemOption::StoreDisplayMode()
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    const int mode = links.getDisplayMode ? links.getDisplayMode() : 0;
    screenMode = Byte((mode == 1 || mode == 2) ? 1 : (mode == 3 ? 2 : 0));
    return screenMode;
}

// Pushes stored values out again without going through the setters, so it repeats their range
// checks: a byte can hold up to 255, and a value out of range is skipped. Rubi, the adv options,
// action guide, cursor models and rumble are not pushed here.
void SystemOption::ApplyAll()
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    ApplyDisplay(screenMode, resolution);
    if (aniso <= 1 && links.setSamplerAltFilter) links.setSamplerAltFilter(aniso == 0);
    // Bit 0 of displayFlags decides, and vsyncInverse is rebuilt from it, so the two agree
    // afterwards.
    ApplyVsync(*this, displayFlags & 1);
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->SetSoundSetting(soundSetting);
    if (antiAlias <= 2) ApplyAntiAlias(antiAlias);
    if (shadow <= 2 && links.setShadowQuality) links.setShadowQuality(shadow);
    if (dof <= 1 && links.setDof) links.setDof(dof);
}
