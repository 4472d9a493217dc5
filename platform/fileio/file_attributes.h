// Giving a new file the identity of the one it replaces: owner, group, mode
// and every extended attribute (ACLs, security labels, user attributes).
#pragma once

namespace vlm {

// True when `to` now has all of `from`'s; false when any of it could not be
// given (the caller then must not put `to` in `from`'s place).
bool GiveSameAttributes(int from, int to);

}  // namespace vlm
