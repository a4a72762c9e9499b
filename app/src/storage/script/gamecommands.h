#pragma once

namespace pel {

class CScriptMng;

// The boot hook: creates the boot script over the image the program carries
// ("./script/program/boot.bin"); it is kept for the whole run.
void LoadBootScript(CScriptMng& mng);

// Installs the game's command banks 2-4 (opcodes 96-255).
void RegisterScriptCommands();

// Ends the resident archive loaders that opcode 98 started (shutdown and tests).
void ReleaseResidentArchives();

} // namespace pel

// Map-object animation for the minigames, forwarded to the field scene of
// the running main game; nothing happens while no field scene is set.
using MapObjectAnimationHook = void (*)(int objectIndex, int animationId);
using MapObjectBalloonHook = void (*)(int objectIndex, int a, int b);
void SetMapObjectHooks(MapObjectAnimationHook animation, MapObjectBalloonHook balloon);
void PlayMapObjectAnimation(int objectIndex, int animationId);
void ShowMapObjectBalloon(int objectIndex, int a, int b);
