#pragma once

// Whether the shops' entry condition of type 13 holds. Until the shop list
// decides its conditions it does not hold; a test may give its own answer.
bool ShopEntryCondition13();

// Replaces the answer (null: back to the built-in one).
void SetShopEntryCondition13Source(bool (*source)());

// Whether the shop offers item 86. Until the shop list decides it, no.
bool IsItem86OnOffer();
