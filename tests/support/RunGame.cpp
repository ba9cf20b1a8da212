/*
 * Runs the binary through popen, so the shell parses `args` and the redirection; output is read to
 * its end before pclose gives the exit status.
 */
#include "tests/support/RunGame.h"

#include <cstdio>
#include <sys/wait.h>

namespace tb::test {

RunResult runGame(const std::string& args, bool stderrToo) {
    std::string cmd = std::string(TB_BINARY_PATH) + " " + args + (stderrToo ? " 2>&1" : " 2>/dev/null");
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace tb::test
