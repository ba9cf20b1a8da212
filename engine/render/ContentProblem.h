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

}  // namespace tb
