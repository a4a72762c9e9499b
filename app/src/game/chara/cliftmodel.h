#pragma once

#include "render/model/cappmodel.h"

// The model of an item the player holds up. While it follows the player
// its user flag is the player map object's carry flag, and set wherever
// there is no such object (outside the main game, in the menus).
class CLiftModel : public CAppModel {
public:
    // The image must outlive the model.
    CLiftModel(pel::zem::Bytes image, bool registerColor) : CAppModel(image, registerColor) {}
    ~CLiftModel() override = default;

    bool GetUserFlag() const override;

    uint8_t followsPlayer = 1;
};
