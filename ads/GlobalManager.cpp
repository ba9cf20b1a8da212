/*
 * Brings up the ads for a run, keeps the developers' log and opens the exit dialog. Awake makes
 * the object persistent, records it as the current manager, reads the settings and hands
 * placements and service to zphAdManager; Start then shows the banner over them. The static calls
 * reach the settings and log through the current manager, so they do nothing or return null when
 * there is none. OnDestroy undoes the registration and detaches the service.
 */
#include "ads/GlobalManager.h"

#include "ads/AdMediation.h"
#include "ads/AdService.h"
#include "ads/zphAdManager.h"
#include "engine/content/ContentDb.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

namespace tb {

namespace {

Ref<GlobalManager>& current() {
    static Ref<GlobalManager> manager;
    return manager;
}

// Characters, not bytes: the log's debug texts are mostly Chinese.
size_t characters(std::string_view utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "退出按钮" is 12 bytes
    // but 4 characters.
    size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void GlobalManager::Describe(TypeBuilder<GlobalManager>& t) {
    t.field("tipText", &GlobalManager::tipText)
        .field("exitGameObj", &GlobalManager::exitGameObj)
        .field("isNeedShowAdA", &GlobalManager::isNeedShowAdA)
        .field("MenuAdActivation", &GlobalManager::MenuAdActivation)
        .method("DisplayLog", &GlobalManager::DisplayLog)
        .method("LogInfo", &GlobalManager::LogInfo)
        .method("ShowExitGame", &GlobalManager::ShowExitGame)
        .method("ExitGame", &GlobalManager::ExitGame);
}

GlobalManager* GlobalManager::Instance() { return current().get(); }

const AdSettings* GlobalManager::Settings() {
    GlobalManager* m = Instance();
    return m ? &m->settings_ : nullptr;
}

void GlobalManager::AppendLog(std::string_view text) {
    if (GlobalManager* m = Instance()) m->DisplayLog(std::string(text), true);
}

void GlobalManager::DisplayLog(std::string str, bool isAppend) {
    std::string next = isAppend ? log_ + str : std::move(str);
    // The whole text goes, including what was just added: 340 characters plus 20 make 360, over
    // 350, and leave " ". Exactly 350 are kept.
    if (characters(next) > kLogLimit) next = " ";
    log_ = std::move(next);
    // Shown in lines of kLogLineLength characters: the log is one long text.
    std::string shown;
    size_t inLine = 0;
    for (char c : log_) {
        bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // The break is put in before the 65th character, not after the 64th, so a full last line
        // gets no trailing newline. Testing only at a character's first byte keeps multi-byte
        // characters whole; 130 characters show as 64, 64 and 2.
        if (starts && inLine == kLogLineLength) {
            shown += '\n';
            inLine = 0;
        }
        shown += c;
        if (starts) ++inLine;
    }
    setText(tipText.get(), shown);
}

void GlobalManager::ShowExitGame() {
    if (Object* dialog = exitGameObj.get()) dialog->SetActive(true);
}

void GlobalManager::ExitGame() { world().Quit(); }

void GlobalManager::Awake() {
    World& w = world();
    w.DontDestroyOnLoad(&gameObject());
    current() = this;
    int referrer = Profile::of(w).get(key::isReferrerUrlGoogle);
    spdlog::debug("isReferrerUrlGoogle:{}", referrer);
    // Only the value 1 sets the flag; any other leaves it false.
    isNeedShowAdA = referrer == 1;
    if (Object* o = MenuAdActivation.get()) o->SetActive(true);

    std::vector<ContentProblem> problems;
    // Without content the settings keep their defaults, and Settings() still returns them.
    // Problems found in reading are logged and do not stop the ads from starting.
    if (const ContentDb* content = w.content()) settings_ = AdSettings::read(*content, problems);
    for (const ContentProblem& p : problems) spdlog::warn("ads: {}", p.toString());
    zphAdManager& ads = zphAdManager::Instance();
    ads.usePlacements(settings_.placements);
    ads.setMediation(makeAdService(settings_));
    ads.Initial();
}

void GlobalManager::Start() { zphAdManager::Instance().Banner->Show(); }

void GlobalManager::Update() {
    // Testers' texts, some of them Chinese debug lines: never in front of a player.
    if (Object* log = tipText.get()) {
        bool dev = Profile::of(world()).developerMode();
        // SetActive is called only when the log's state differs from the mode, not on every frame.
        if (log->activeSelf() != dev) log->SetActive(dev);
    }
    if (world().input().backPressed()) {
        ShowExitGame();
        spdlog::debug("退出按钮");
    }
}

void GlobalManager::OnDestroy() {
    // Only the current manager may detach the service; another one being destroyed must not take
    // it from the manager in use.
    if (current().get() != this) return;
    current() = Ref<GlobalManager>();
    // The run is over (or a test's world goes): no service is left showing ads into no world.
    zphAdManager::Instance().setMediation(nullptr);
    zphAdManager::Instance().Initial();
}

void GlobalManager::checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    bool found = false;
    for (Object* o : world.sceneOrder()) {
        auto* m = o->GetComponent<GlobalManager>();
        if (!m) continue;
        found = true;
        if (!m->exitGameObj)
            problems.push_back({scene.file, "", "the global manager on \"" + o->name() + "\" names no exit dialog (exitGameObj)"});
        if (!m->tipText || !m->tipText->GetComponent<UiText>())
            problems.push_back({scene.file, "", "the global manager on \"" + o->name() + "\" names no UiText for its log (tipText)"});
    }
    // The settings and creatives are the run's, read once; the scene that starts the run checks them.
    if (found && world.content()) AdSettings::read(*world.content(), problems);
}

}  // namespace tb
