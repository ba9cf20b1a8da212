#pragma once

#include <string>

namespace tb {

// One mistake in a content file: which file, where in it (a JSON pointer) and what is wrong.
struct ContentProblem {
    std::string file;
    std::string pointer;
    std::string message;

    std::string toString() const { return file + ":" + (pointer.empty() ? "/" : pointer) + ": " + message; }
    friend bool operator==(const ContentProblem&, const ContentProblem&) = default;
};

// One key as a JSON pointer token: "~" and "/" are written "~0" and "~1".
inline std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace tb
