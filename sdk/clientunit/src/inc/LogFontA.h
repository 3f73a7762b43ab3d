#pragma once

// The font description that callers hand to the text lattice is the common client API's 60-byte
// record. Heights are pixels: a negative height is the character height (the em), a positive one
// the cell height (ascent plus descent), 0 a default. The face name is UTF-8 and need not be
// terminated when it fills all 32 bytes.

#include "ClientApiTypes.h"

using LogFontA = LatticeFont;
