// The bext and cart chunks' fields as keys of the property map: BEXT:... and
// CART:... (CART:TIMER:<usage> for each post timer in use). Texts convert
// from the ANSI code page; fields left empty give no key.
#pragma once
#include "state/tag_map.h"
#include "wave/bext_chunk.h"
#include "wave/cart_chunk.h"

namespace vlm::wave {

void AddBextKeys(const BextChunk& bext, TagMap& tags);
void AddCartKeys(const CartChunk& cart, TagMap& tags);

}  // namespace vlm::wave
