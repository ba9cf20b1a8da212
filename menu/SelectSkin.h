#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>
#include <string>

namespace tb {

template <class T>
class TypeBuilder;

// The skins tab, on the object that holds the list: every skin of the catalogue as an item
// (skinOne), five a row and four rows in view, a preview figure of the touched skin, its health
// bonus, and the buttons that buy it for gold ("b_buySkin") or wear an owned one ("b_useSkin").
// A bought skin is worn at once. Battles dress the player in "curSkin".
class SelectSkin : public Component {
public:
    static void Describe(TypeBuilder<SelectSkin>& t);

    TemplateRef itemPrefab;    // scene: the list item, with skinOne and a collider tagged "Skin"
    ObjRef skinCollector;      // "_SkinCollector", found before the first frame
    ObjRef pickSkin;           // "pickSkin", the frame on the touched skin
    ObjRef b_useSkin;          // "b_useSkin"
    ObjRef b_buySkin;          // "b_buySkin"
    int skinGold = 0;          // the price of the touched skin while it is not owned
    ObjRef t_hpSkinBonus;      // "t_hpSkinBonus": "+" and the selected skin's health bonus
    std::string selectedSkin;  // the selected skin's index in decimal

    // The list layout: offsets from the list object, five a row, rows falling by kStep; from the
    // 21st skin on, items wait far below, out of view.
    static constexpr float kStep = 1.5f;
    static constexpr float kRowEnd = 7;    // an x beyond this starts a new row
    static constexpr float kLastRow = -5;  // a y below this puts the rest out of view
    static constexpr float kOutOfView = -999;

    // Builds the list again from the catalogue and the profile, and the bonus text.
    void UpdateItemsView();
    // Shows skin num on the preview figure ("headSkin", "bodySkin", "hand1Skin", "hand2Skin",
    // "leg1Skin", "leg2Skin").
    void SetSkinView(int num);

    // Before the first frame: the list, with the worn skin selected and on the preview. A worn
    // skin past the catalogue (a hand-edited "curSkin") shows skin 0, as a battle wears it, with
    // a warning naming the key; the profile is left as it is.
    void Start() override;
    // A touch on an item selects it; a touch on the buy or wear button acts on the selection.
    void Update() override;

private:
    std::optional<int> selected() const;  // selectedSkin, when it names a skin of the catalogue
    void showBonus();
    void touchItem(Object& item);
    void buy();
    void wear();
    void setShown(ObjRef& button, bool shown);
};

}  // namespace tb
