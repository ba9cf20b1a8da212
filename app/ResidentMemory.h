#pragma once

// How much memory the process holds, as the kernel counts it (Linux /proc/self); 0 where that cannot
// be read. Under AddressSanitizer this includes the shadow memory and the quarantine of freed blocks.

#include <cstdint>

namespace tb {

// Resident set size now, in KiB (/proc/self/statm).
int64_t residentKb();
// Largest resident set size so far, in KiB (VmHWM in /proc/self/status).
int64_t peakResidentKb();

}  // namespace tb
