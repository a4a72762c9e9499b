#pragma once

// Whether the shops' entry condition of type 13 holds. It answers the
// source start-up installs (the shop list's rule); false while none is.
bool ShopEntryCondition13();

// Replaces the answer (null: back to false).
void SetShopEntryCondition13Source(bool (*source)());

// Whether the shop offers item 86: the same rule as condition 13.
bool IsItem86OnOffer();
