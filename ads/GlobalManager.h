#pragma once

#include "ads/AdSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
struct SceneAsset;

// The run's global manager, in the launch scene and kept across scene loads. It reads the
// install-referrer flag, brings up the ad service and its units, shows the bottom banner, opens
// the exit dialog on the back key (Escape, a controller's Back) and keeps the developers' log.
class GlobalManager : public Component {
public:
    static void Describe(TypeBuilder<GlobalManager>& t);

    ObjRef tipText;            // the developers' log, a UiText drawn only in developer mode
    ObjRef exitGameObj;        // the exit dialog, inactive until the back key
    bool isNeedShowAdA = false;   // the install-referrer flag was 1: triggers marked for it stay silent
    ObjRef MenuAdActivation;   // activated when the manager is created, if set

    static constexpr size_t kLogLimit = 350;   // characters; a longer log starts again from " "
    static constexpr size_t kLogLineLength = 64;   // characters to a line of tipText

    // The current manager, or null before the launch scene or after the run.
    static GlobalManager* Instance();
    // The content's ad settings as the manager read them; null without a manager.
    static const AdSettings* Settings();
    // Appends to the current manager's log, when there is one.
    static void AppendLog(std::string_view text);

    // Appends (or replaces), then a text over the limit becomes a single space.
    void DisplayLog(std::string str, bool isAppend);
    void LogInfo(std::string str, bool isAppend) { DisplayLog(std::move(str), isAppend); }
    void ShowExitGame();
    void ExitGame();
    // The log as written; tipText shows it broken into lines.
    const std::string& log() const { return log_; }

    // Created: survives scene loads, reads the referrer flag, makes the ad units over the service.
    void Awake() override;
    // Before the first frame: the bottom banner.
    void Start() override;
    // The back key opens the exit dialog; the log shows only in developer mode.
    void Update() override;
    void OnDestroy() override;

    // Content rule: a scene with the manager names its dialog and log, and the ad settings and
    // creatives read without a problem.
    static void checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems);

private:
    AdSettings settings_;
    std::string log_;
};

}  // namespace tb
