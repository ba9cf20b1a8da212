#pragma once

// Runs the real executable with arguments, as a user's shell would, and collects what it prints.

#include <string>

namespace tb::test {

struct RunResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
};

// `stderrToo`: the log is collected with the output; otherwise it is dropped, so stdout stands alone.
RunResult runGame(const std::string& args, bool stderrToo = true);

}  // namespace tb::test
