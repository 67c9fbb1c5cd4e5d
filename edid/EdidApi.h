#pragma once

// The decoder is linked into both service programs and the display-information stand-in,
// which export it from their own binaries; keep its symbols visible whatever the
// including target's default visibility is.
#define EDID_API __attribute__((visibility("default")))
