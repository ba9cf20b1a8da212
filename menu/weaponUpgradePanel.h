#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "profile/ProfileKeys.h"

#include <array>
#include <optional>
#include <string>

namespace tb {

template <class T> class TypeBuilder;

// The rune upgrade panel, a copy of the menu's upgradeWeaponPanel template that the menu puts over
// the weapons tab and sends "SetUpgradePanel" with the selected record's number. The player picks
// one of six kinds (objects tagged "Rune", below), sees the price, and "bb_upgrade" spends the
// kind's rune and gold and adds the kind's change to the record; "bb_upgradeScroll" spends one
// upgrade scroll for damage and critical chance without a level. "b_close" (tagged "Rune")
// closes the panel. After every upgrade the panel and the details panel "itemsCharacteristics"
// show the new numbers. Its objects are its own children, found by name.
class weaponUpgradePanel : public Component {
public:
    static void Describe(TypeBuilder<weaponUpgradePanel>& t);

    std::string itemName;         // the record being upgraded
    int runeReq = 0;              // runes one upgrade takes; the gold price is 1000 times this
    std::string selectedRune;     // name of the choice touched last
    ObjRef runeSelectBg;          // "runeSelectBg", the frame on the chosen kind
    ObjRef upgradeButtonPanel;    // "upgradeButtonPanel", out of view until a kind is chosen
    std::string curRunePrefName;  // the chosen kind's rune key; empty until one is chosen
    std::string itemHash;         // the chosen kind's change, nine fields in the record's layout

    // The upgrade kinds: the choice object's name, the rune it spends, the change to the record.
    struct Kind {
        const char* choice;
        IntKey rune;
        const char* change;
    };
    static const Kind kKinds[6];
    // What "bb_upgradeScroll" adds for one scroll and no gold: damage +5, critical chance +1.
    static constexpr const char* kScrollChange = "0;0;0;5;1;0;0;0;0";
    static constexpr int kGoldPerRune = 1000;

    // Runes one upgrade of a record at this level takes: 2 x level, but 2 up to level 1.
    static int price(int level);

    // Message "SetUpgradePanel": the record's picture, its price, the stock texts. Runs before the
    // panel's first frame.
    void SetUpgradePanel(std::string ss);
    // Each rune's stock over runeReq and the scrolls' over 1, red when short, green otherwise; the
    // gold price in "t_runeCost".
    void SetRunesCount();
    // "bb_upgrade" green and "Button" when the chosen rune and the gold pay the price;
    // "bb_upgradeScroll" "Button" while a scroll is left. A change that would leave a record the
    // game cannot read back (a bonus pushed past the 32-bit range) switches its button off too.
    void CheckUpdateButton();
    // Adds a change of nine fields to the record itemName and stores it; a record that does not
    // read, or a sum that would not, is left as it is, with a warning naming the key.
    void AddStatsToItem(std::string fullItem);

    // Finds the frame and the button panel, then CheckUpdateButton.
    void Start() override;
    // Touches on its choices and buttons; a stock or gold that changed meanwhile shows at once.
    void Update() override;

private:
    Object* part(const char* name) const;
    // The stored record as it reads after `change`, when both read and the result reads back.
    std::optional<std::string> upgraded(const std::string& change) const;
    void touched(Object& hit);
    void upgrade();
    void upgradeWithScroll();
    void refresh();
    // Gold, the five runes and the scrolls, to see a change made elsewhere (a bonus paid late).
    std::array<int, 7> stock() const;
    std::optional<std::array<int, 7>> seen_;
};

}  // namespace tb
