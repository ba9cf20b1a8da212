// The include arrows inside engine/ point one way: a folder includes its own files and those of
// lower tiers only, and nothing of the game. The README's "How the code is organised" draws the
// same table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lower tiers first; folders of one tier do not include each other.
const std::map<std::string, int, std::less<>> kTier = {
    {"core", 0},
    {"platform", 1}, {"prefs", 1},
    {"content", 2}, {"notify", 2},
    {"physics", 3}, {"input", 3}, {"render", 3}, {"audio", 3},
    {"ui", 4},
    {"control", 5},
    {"runtime", 6},
};

// Why a file of engine/<from>/ may not include this quoted path; empty when it may.
std::string arrowProblem(const std::string& from, const std::string& included) {
    // The including folder is looked up before anything else, so a folder without a tier is
    // refused even when it includes only core, as the "widgets" case below expects.
    auto own = kTier.find(from);
    if (own == kTier.end()) return "engine/" + from + "/ has no tier in the layering table";
    const std::string prefix = "engine/";
    if (included.rfind(prefix, 0) != 0) return "the engine includes nothing outside engine/";
    // Cuts out the folder between the first two slashes: in "engine/core/Fields.h" the second
    // slash is at 11, so 11 - 7 = 4 characters give "core". A path with no second slash, such as
    // "engine/Foo.h", yields "Foo.h", which has no tier and is refused.
    std::string to = included.substr(prefix.size(), included.find('/', prefix.size()) - prefix.size());
    // Has to come before the tier comparison, which is strict and would refuse a folder its own
    // files.
    if (to == from) return "";
    auto other = kTier.find(to);
    if (other == kTier.end()) return "engine/" + to + "/ has no tier in the layering table";
    // Strictly lower, so equal tiers fail in both directions: render and input are both 3, and 3 <
    // 3 is false.
    if (other->second < own->second) return "";
    return from + "/ (tier " + std::to_string(own->second) + ") may not include " + to + "/ (tier " +
           std::to_string(other->second) + ")";
}

// Checks the rule on made-up pairs without reading any source, so a mistake in arrowProblem shows
// here and not as a puzzling result of the scan below. Only whether a reason came back is
// compared, not its wording.
TEST(EngineLayering, TheRuleTellsDownFromUpAndSideways) {
    struct Case {
        const char* from;
        const char* included;
        bool allowed;
    };
    const Case cases[] = {
        {"core", "engine/core/Fields.h", true},
        {"core", "engine/physics/PhysicsWorld.h", false},
        {"core", "engine/content/ObjectBuilder.h", false},
        {"physics", "engine/core/World.h", true},
        {"input", "engine/render/RenderSystem.h", false},
        {"render", "engine/input/Input.h", false},          // sideways within a tier, either way round
        {"prefs", "engine/platform/Clock.h", false},
        {"content", "engine/platform/Language.h", true},
        {"notify", "engine/prefs/NotificationTable.h", true},
        {"prefs", "engine/notify/LocalNotifications.h", false},
        {"content", "engine/notify/NotificationService.h", false},
        {"content", "engine/render/SpriteLibrary.h", false},
        {"physics", "engine/render/RenderSystem.h", false},
        {"audio", "engine/content/ContentDb.h", true},
        {"platform", "engine/render/Draw2D.h", false},
        {"render", "engine/content/ContentProblem.h", true},
        {"render", "engine/ui/UiElement.h", false},
        {"ui", "engine/render/RenderSystem.h", true},
        {"ui", "engine/input/Input.h", true},
        {"runtime", "engine/control/ControlProtocol.h", true},
        {"control", "engine/runtime/Runtime.h", false},
        {"core", "battle/MainConfig.h", false},             // the game
        {"runtime", "tests/support/TestContent.h", false},
        {"ui", "engine/widgets/Slider.h", false},           // a folder nobody placed
        {"widgets", "engine/core/World.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arrowProblem(c.from, c.included).empty(), c.allowed) << c.from << " -> " << c.included;
}

TEST(EngineLayering, EveryIncludeOfTheEnginePointsDown) {
    const fs::path engine = fs::path(TB_SOURCE_CONTENT_DIR).parent_path() / "engine";
    ASSERT_TRUE(fs::is_directory(engine)) << engine;
    // Matches quoted includes only, so system headers in angle brackets are left out, and group 1
    // is the bare path. The backslash before the last quote must stay: without it the bracket and
    // quote together would end the raw string early.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> wrong;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(engine)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
        ++files;
        // The first part of the path below engine/ decides the tier, however deep the file lies:
        // physics/a/b.cpp counts as "physics". A file directly in engine/ yields its own name,
        // which has no tier, so any quoted include in it is reported.
        const std::string folder = fs::relative(path, engine).begin()->string();
        std::ifstream in(path);
        std::string line;
        // The count goes up in the loop header, so lines skipped by continue are numbered as well
        // and the report points at the right one.
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            if (std::string why = arrowProblem(folder, m[1]); !why.empty())
                wrong.push_back(fs::relative(path, engine.parent_path()).string() + ":" + std::to_string(number) + ": " +
                                line + "  <- " + why);
        }
    }
    // Without this an empty scan would find nothing wrong and pass.
    EXPECT_GT(files, 0u) << "no sources found under " << engine;
    // Offending includes are gathered over the whole tree and printed together, so one run lists
    // them all.
    std::string report;
    for (const std::string& w : wrong) report += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << report;
}

}  // namespace
