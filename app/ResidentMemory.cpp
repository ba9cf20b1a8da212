/*
 * Reads the process's memory figures from the kernel's text files under /proc/self.
 */
#include "app/ResidentMemory.h"

#include <fstream>
#include <string>

#include <unistd.h>

namespace tb {

int64_t residentKb() {
    std::ifstream statm("/proc/self/statm");
    int64_t sizePages = 0, residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) return 0;
    // Pages to KiB: 1000 pages of 4096 bytes give 4000.
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

int64_t peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            int64_t kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line, so key is next a line's first word.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

}  // namespace tb
