#pragma once

#include <Eigen/Core>
#include <cstdint>

#include "sys/csingleton.h"
#include "sys/input/ccontrollerold.h"

namespace pel {

// The table tying each pad state to a pad back-end user index (0-3, -1 none).
void RefreshXInputSlots(int32_t* table);
void AssignXInputSlot(int32_t* table, int padIndex);
int GetXInputSlot(const int32_t* table, int padIndex);

// The input devices: two pad states (0: first pad, keyboard and injected
// bindings; 1: second pad). Created by the game thread after the play data
// and updated once per frame.
class CPeripheral : public CSingleton<CPeripheral> {
public:
    CPeripheral();
    ~CPeripheral() override = default;

    void Update();

    // Pad state 0 or 1; null for any other index.
    CControllerOld* GetPadState(int index) { return (index == 0 || index == 1) ? &m_pads[index] : nullptr; }
    int32_t* GetSlotTable() { return m_slots; }

    // A hold on the player's idle time: while it is not 0 the idle timer
    // starts again. No input source sets it; it stays 0.
    int32_t GetInputHold() const { return m_inputHold; }
    void SetInputHold(int32_t value) { m_inputHold = value; }

private:
    CControllerOld m_pads[2];
    int32_t m_slots[2] = {-1, -1};
    int32_t m_inputHold = 0;
};

// Pad state 0 of the peripherals: the first pad, the keyboard and the
// bindings; null before the peripherals exist.
CControllerOld* GetFirstPad();

// Where the game buttons' bindings come from (the play data's options):
// the pad mask of buttons 0-13 and the key code of buttons 0-33. Without a
// source every mask and code reads 0.
struct ButtonBindingSource {
    uint32_t (*padMask)(int button) = nullptr;
    uint8_t (*keyCode)(int button) = nullptr;
};
void SetButtonBindingSource(const ButtonBindingSource& source);
uint32_t GetButtonPadMask(int button);
uint8_t GetButtonKeyCode(int button);

bool IsButtonHold(int button);
bool IsButtonTrigger(int button);
bool IsButtonRepeat(int button);

// x the vertical and z the horizontal axis of a stick, y always 0.
Eigen::Vector3f GetMoveStickVector();
Eigen::Vector3f GetCameraStickVector();

void StartVibration(uint8_t level, bool hold, int frames);

void EnterTalkInputMode();
void LeaveTalkInputMode();
bool IsTalkInputMode();

// The pointer-driven bindings of pad state 0: held right button as cancel,
// the wheel as two pad bits.
void RegisterSystemKeys();

// Whether the player is in free field control (a player character that is
// ready, not paused, not talking, and a field map not frozen for an
// event); answered by the game side. Without a query the answer is no.
void SetFreeFieldControlQuery(bool (*query)());
// The keyboard hook the application system installs into pad state 0.
void EmulatePadFromKeyboard(PadStat_s& word);

// The villager number for a character roster index; 0 outside the table.
int GetRosterVillager(int rosterIndex);

} // namespace pel
