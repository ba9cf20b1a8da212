/*
 * Puts a Russian label over the English one at run time and, in the content check, reports labels
 * that lack a fitting one. Start and the check both choose through targetOf, so the check judges
 * the very label that Start would fill. For each lettered label whose place in the content is
 * known, checkObjects asks in turn whether a Russian form exists, whether it goes to this label,
 * and whether it was written for an earlier text. The other helpers decode UTF-8 and turn JSON
 * pointers into the keys that the messages suggest.
 */
#include "retention/translateLanguages.h"

#include "engine/content/ContentProblem.h"
#include "engine/content/FieldOrigins.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Language.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "retention/untranslatedText.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

namespace {

// One text on an object that a player reads.
struct Label {
    Component* component = nullptr;
    // Points into the component itself, so writing through it changes what is shown; use it only
    // while the component lives.
    std::string* text = nullptr;
    // The field's name as registered with the origins, used to look up where the text was written.
    const char* field = "";
    bool ui = false;    // the kind canvass must name
    const char* kind = "";
};

// Every label an object shows, in the order translateLanguages looks for its own: the text mesh;
// then the UI text, a UI button's label, an input field's placeholder.
std::vector<Label> labelsOf(Object& o) {
    // The text mesh is the one entry with ui false, so canvass false can match nothing else.
    std::vector<Label> out;
    if (auto* mesh = o.GetComponent<TextMesh>()) out.push_back({mesh, &mesh->text, "text", false, "text mesh"});
    if (auto* ui = o.GetComponent<UiText>()) out.push_back({ui, &ui->text, "text", true, "UI text"});
    if (auto* button = o.GetComponent<UiButton>()) out.push_back({button, &button->label, "label", true, "UI button"});
    if (auto* input = o.GetComponent<UiInputField>())
        out.push_back({input, &input->placeholder, "placeholder", true, "input field"});
    return out;
}

// The label a translateLanguages with this canvass fills: the first of its kind.
std::optional<Label> targetOf(Object& o, bool canvass) {
    // With canvass true on an object that has both a UI text and a button, the UI text is taken
    // and the button's label stays English.
    for (const Label& label : labelsOf(o))
        if (label.ui == canvass) return label;
    return std::nullopt;
}

// The next code point of UTF-8 text; a broken sequence reads as one byte.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    // The lead byte tells how many bytes follow: 0xD0 gives 1, 0xE2 gives 2 and 0xF0 gives 3. A
    // byte below 0xC0 stands alone.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The shifted mask keeps only the lead byte's share of the code point. For 0xD0 0x96, 0xD0 &
    // 0x1F is 0x10, and the loop below makes (0x10 << 6) | 0x16 = 0x416, a Cyrillic letter. The
    // loop also stops at the end of the text, so a sequence cut short is not read past it.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return cp;
}

// "label~1TextMesh.text" (a key of "set") as the key its text's Russian form takes.
std::string rusOverrideKey(const std::string& pointer) {
    // Takes the last part of the pointer and undoes JSON Pointer escaping, in which "~1" stands
    // for "/" and "~0" for "~".
    std::string key = pointer.substr(pointer.rfind('/') + 1), out;
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '~' && i + 1 < key.size()) {
            out += key[i + 1] == '1' ? '/' : '~';
            ++i;
        } else {
            out += key[i];
        }
    }
    // Keeps the child's path and replaces the component and field: "label/TextMesh.text" gives
    // "label/translateLanguages.rus", and "TextMesh.text", with no slash, gives just
    // "translateLanguages.rus".
    const size_t slash = out.rfind('/');
    return (slash == std::string::npos ? std::string() : out.substr(0, slash + 1)) + "translateLanguages.rus";
}

// A writer ending in "/set" means the value came from a set of overrides, where the fix is another
// key beside it rather than a new component.
bool inOverrides(const FieldOrigins::Origin& origin) {
    return origin.writer.size() >= 4 && origin.writer.compare(origin.writer.size() - 4, 4, "/set") == 0;
}

}  // namespace

void translateLanguages::Describe(TypeBuilder<translateLanguages>& t) {
    t.field("rus", &translateLanguages::rus).field("canvass", &translateLanguages::canvass);
}

std::string translateLanguages::withLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '*') {
            out += '\n';
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // Only a backslash followed by n is a break; a backslash at the very end or before
            // another character is copied as it stands. The extra step below passes over the n.
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool translateLanguages::hasLetters(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        // The range from 0xC0 also holds the multiplication and division signs (0xD7 and 0xF7).
        // They are left out, so a label such as "×2" needs no Russian form.
        const bool latin = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
                           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
        const bool greek = c >= 0x370 && c <= 0x3FF;
        const bool cyrillic = c >= 0x400 && c <= 0x52F;
        if (latin || greek || cyrillic) return true;
    }
    return false;
}

void translateLanguages::Start() {
    if (!languageIsRussian() || rus.empty()) return;
    if (auto label = targetOf(gameObject(), canvass)) *label->text = withLineBreaks(rus);
    else
        spdlog::warn("translateLanguages on \"{}\": no {} to put the Russian label on", gameObject().path(),
                     canvass ? "UI text" : "text mesh");
}

void translateLanguages::checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems) {
    auto report = [&](const FieldOrigins::Origin& at, const std::string& message) {
        ContentProblem p{at.file, at.pointer, message};
        // A template's or a piece's label is met once per scene that holds it; it is one mistake.
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(std::move(p));
    };
    for (Object* o : world.sceneOrder()) {
        auto* translation = o->GetComponent<translateLanguages>();
        const std::optional<Label> target = translation ? targetOf(*o, translation->canvass) : std::nullopt;
        // Stays null when the content never wrote rus, and then the checks that compare places are
        // skipped.
        const FieldOrigins::Origin* rusAt = translation ? origins.find(*translation, "rus") : nullptr;
        // (A label of the other kind is reported with the label, below.)
        if (translation && rusAt && labelsOf(*o).empty())
            report(*rusAt, "this translateLanguages finds no text mesh, UI text, UI button or input field on its object "
                           "to put the Russian label on; it belongs on the label's own object");
        // The marker exempts all the labels on its object, not a single one.
        if (o->GetComponent<untranslatedText>()) continue;
        for (const Label& label : labelsOf(*o)) {
            const FieldOrigins::Origin* textAt = origins.find(*label.component, label.field);
            // A text without an origin was not written by the content, so there is no place to
            // report.
            if (!textAt || !hasLetters(*label.text)) continue;
            const std::string quoted = nlohmann::json(*label.text).dump();  // one line, as the file has it
            if (!translation || translation->rus.empty()) {
                std::string how = inOverrides(*textAt)
                                      ? "set \"" + rusOverrideKey(textAt->pointer) + "\" beside it"
                                      : std::string("add {\"type\": \"translateLanguages\", ") +
                                            (label.ui ? "\"canvass\": true, " : "") + "\"rus\": \"...\"} to this object";
                report(*textAt, quoted + " has no Russian form: " + how +
                                    ", or mark its object {\"type\": \"untranslatedText\", \"reason\": \"...\"} when the "
                                    "text reads the same in every language or the game's code writes it");
                continue;
            }
            // A Russian form exists, but Start would put it on another label or on none. If this
            // label is of the kind canvass asks for, an earlier one of that kind has taken it,
            // since one component fills one label; otherwise the message names the canvass value
            // that fits this label.
            if (!target || target->component != label.component) {
                report(*textAt, quoted + ": the object's translateLanguages has \"canvass\": " +
                                    (translation->canvass ? "true" : "false") + ", so its Russian form goes to " +
                                    (target ? std::string("the ") + target->kind : std::string("nothing")) +
                                    ", not to this " + label.kind +
                                    (label.ui == translation->canvass ? "; one translated label per object"
                                                                      : std::string("; set \"canvass\": ") +
                                                                            (label.ui ? "true" : "false")));
                continue;
            }
            // A copy of a template that changes the text but not its Russian form would show the
            // template's own Russian label.
            if (rusAt && (rusAt->file != textAt->file || rusAt->writer != textAt->writer) && textAt->order > rusAt->order)
                report(*textAt, quoted + " replaces the text, but its Russian form \"" + translation->rus +
                                    "\" was written for the earlier text (" + rusAt->file + ":" + rusAt->pointer +
                                    "): set \"" + (inOverrides(*textAt) ? rusOverrideKey(textAt->pointer) : "rus") +
                                    "\" beside it");
        }
    }
}

}  // namespace tb
