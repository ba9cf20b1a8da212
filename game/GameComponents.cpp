/*
 * Fills a type registry with the game's component classes and hooks their content checks and one
 * control command into the engine. The engine's own components go in first; then each subsystem
 * adds its classes, followed by the scene and object rules that go with them. A static pointer to
 * the registry filled last stops a repeated call from adding the table again. The rules and the
 * command are added through calls that take no registry, so they aren't tied to the one passed in.
 */
#include "game/GameComponents.h"

#include "ads/AdEventControl.h"
#include "ads/AdManager.h"
#include "ads/AdsCommand.h"
#include "ads/ExitGame.h"
#include "ads/GlobalManager.h"
#include "ads/HouseAdView.h"
#include "ads/ads_go.h"
#include "ads/placementManager.h"
#include "ads/zphNativeAdControl.h"
#include "battle/AdditionalStats.h"
#include "battle/BattleFraming.h"
#include "battle/CameraMovement.h"
#include "battle/CameraShake.h"
#include "battle/Controll.h"
#include "battle/FightCountdown.h"
#include "battle/FighterLayoutCheck.h"
#include "battle/MainConfig.h"
#include "battle/OnWeapon.h"
#include "battle/Stats.h"
#include "battle/ViewAnchor.h"
#include "battle/WeaponMain.h"
#include "battle/bodyPointFix.h"
#include "battle/dmgTextEffect.h"
#include "battle/fireDamage.h"
#include "battle/hpBar.h"
#include "battle/hpBarStack.h"
#include "battle/lerpVector3.h"
#include "battle/levelTextNum.h"
#include "battle/lineRenderPivots.h"
#include "battle/weaponArrow.h"
#include "battle/weaponRespawn.h"
#include "engine/control/ControlProtocol.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/ContentCheck.h"
#include "engine/runtime/EngineComponents.h"
#include "fx/ButtonClickEffect.h"
#include "fx/ButtonZfix.h"
#include "fx/FadeOut.h"
#include "fx/InstantiatePrefab.h"
#include "fx/OnTextLayer.h"
#include "fx/rotatePingPongZ.h"
#include "fx/rotateZ.h"
#include "menu/ChestAnimOpen.h"
#include "menu/MainMenu.h"
#include "menu/Menu.h"
#include "menu/SelectSkin.h"
#include "menu/ShopMainMenu.h"
#include "menu/characterUpgrade.h"
#include "menu/craftItem.h"
#include "menu/itemSelected.h"
#include "menu/itemShopWeapon.h"
#include "menu/mainCraftSystem.h"
#include "menu/skinOne.h"
#include "menu/weaponUpgradePanel.h"
#include "opponents/BOT.h"
#include "opponents/BotMovePivot.h"
#include "opponents/BrawlSpawner.h"
#include "opponents/OpponentMarks.h"
#include "opponents/SetBotParams.h"
#include "opponents/SetBotStoryMode.h"
#include "opponents/SetBotSurvival.h"
#include "opponents/ShowFightDirector.h"
#include "opponents/StorySpawnEnemy.h"
#include "opponents/arrowEnemy.h"
#include "opponents/survivalRespawn.h"
#include "opponents/weaponUifiller.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"
#include "results/ChestAnimScrollInGame.h"
#include "results/GetResources.h"
#include "results/NewWeaponBonus.h"
#include "results/NewWeaponBonusScroll.h"
#include "results/ResultScreenCheck.h"
#include "results/SurvivalScore.h"
#include "results/rewardRevive.h"
#include "results/rewardWeaponInGame.h"
#include "results/victoryMainPrefab.h"
#include "retention/ExitButtonShow.h"
#include "retention/MusicLoop.h"
#include "retention/NotyManager.h"
#include "retention/SettingsPanel.h"
#include "retention/Spin.h"
#include "retention/buttonAchivements.h"
#include "retention/dailyReward.h"
#include "retention/dailyRewardOnButton.h"
#include "retention/rateIt.h"
#include "retention/redMarker.h"
#include "retention/translateLanguages.h"
#include "retention/unlockOnline.h"
#include "retention/untranslatedText.h"
#include "retention/weeklyReward.h"
#include "tutorial/TUTORIAL1.h"
#include "tutorial/TUTORIAL1new.h"
#include "tutorial/TUTORIAL2.h"
#include "tutorial/dialogTexts.h"
#include "tutorial/firstBattleOff.h"
#include "tutorial/triggerAction.h"
#include "tutorial/tutorialOne.h"

namespace tb {

// Each add pairs a class with the string it is registered under, spelled exactly like the class,
// capitals included. Renaming a class needs care for that reason: ChestAnimOpen, for one, names
// "Menu" and "mainCraftSystem" as strings in its scene calls, and the compiler can't check those.
void registerGameComponents(TypeRegistry& r) {
    // Stands before the guard, so it runs on every call, also for a registry that already holds
    // the game's types.
    registerEngineComponents(r);
    // Tests and tools call this more than once; the table is filled once per registry.
    static TypeRegistry* filled = nullptr;
    // Compares addresses and remembers only the latest registry: a second call in a row with the
    // same one leaves here, before any type, rule or command is added twice.
    if (filled == &r) return;
    filled = &r;
    // ads
    r.add<AdEventControl>("AdEventControl");
    r.add<AdManager>("AdManager");
    r.add<ExitGame>("ExitGame");
    r.add<GlobalManager>("GlobalManager");
    r.add<HouseAdView>("HouseAdView");
    // Names starting with a lower-case letter sort after all the capitals, as in a plain byte
    // comparison, so ads_go follows HouseAdView. New entries keep to this order.
    r.add<ads_go>("ads_go");
    r.add<placementManager>("placementManager");
    r.add<zphNativeAdControl>("zphNativeAdControl");
    // The function itself is handed over; no scene is at hand during registration.
    addSceneRule(GlobalManager::checkScene);
    // Functions called checkObjects go to addObjectRule and those called checkScene to
    // addSceneRule, throughout this table.
    addObjectRule(AdManager::checkObjects);
    // addCommand is static, so "ads" belongs to the protocol class and not to one instance. The
    // protocol fuzzer, which makes a new ControlProtocol for each input, has no command to add
    // itself.
    ControlProtocol::addCommand("ads", adsCommand);
    // battle
    r.add<AdditionalStats>("AdditionalStats");
    r.add<BattleFraming>("BattleFraming");
    r.add<CameraMovement>("CameraMovement");
    r.add<CameraShake>("CameraShake");
    r.add<Controll>("Controll");
    r.add<FightCountdown>("FightCountdown");
    r.add<MainConfig>("MainConfig");
    r.add<OnWeapon>("OnWeapon");
    r.add<Stats>("Stats");
    r.add<ViewAnchor>("ViewAnchor");
    r.add<WeaponMain>("WeaponMain");
    r.add<bodyPointFix>("bodyPointFix");
    r.add<dmgTextEffect>("dmgTextEffect");
    r.add<fireDamage>("fireDamage");
    r.add<hpBar>("hpBar");
    r.add<hpBarStack>("hpBarStack");
    r.add<lerpVector3>("lerpVector3");
    r.add<levelTextNum>("levelTextNum");
    r.add<lineRenderPivots>("lineRenderPivots");
    r.add<weaponArrow>("weaponArrow");
    r.add<weaponRespawn>("weaponRespawn");
    addSceneRule(MainConfig::checkScene);
    // This rule is a free function that belongs to no component, so it has no matching add line in
    // the group.
    addSceneRule(checkWeaponsApartFromFighters);
    // menu
    r.add<MainMenu>("MainMenu");
    // A separate type from MainMenu. The chest panel reaches this one in two ways: through
    // Menu::find, and by the name "Menu" in its scene calls.
    r.add<Menu>("Menu");
    r.add<SelectSkin>("SelectSkin");
    r.add<ShopMainMenu>("ShopMainMenu");
    r.add<characterUpgrade>("characterUpgrade");
    r.add<craftItem>("craftItem");
    r.add<itemSelected>("itemSelected");
    r.add<itemShopWeapon>("itemShopWeapon");
    // After a craft resource chest pays, the chest panel asks for UpdateResourceViewSelected on
    // this type by name.
    r.add<mainCraftSystem>("mainCraftSystem");
    r.add<skinOne>("skinOne");
    r.add<weaponUpgradePanel>("weaponUpgradePanel");
    addSceneRule(Menu::checkScene);
    addObjectRule(mainCraftSystem::checkObjects);
    // opponents
    r.add<BOT>("BOT");
    r.add<BotMovePivot>("BotMovePivot");
    r.add<BrawlSpawner>("BrawlSpawner");
    r.add<OpponentMarks>("OpponentMarks");
    r.add<SetBotParams>("SetBotParams");
    r.add<SetBotStoryMode>("SetBotStoryMode");
    r.add<SetBotSurvival>("SetBotSurvival");
    r.add<ShowFightDirector>("ShowFightDirector");
    r.add<StorySpawnEnemy>("StorySpawnEnemy");
    r.add<arrowEnemy>("arrowEnemy");
    r.add<survivalRespawn>("survivalRespawn");
    r.add<weaponUifiller>("weaponUifiller");
    addSceneRule(SetBotParams::checkScene);
    // profile
    r.add<SkinCollector>("SkinCollector");
    // The chest panel depends on this catalogue: its size limits which weapon can be drawn, and
    // its entries supply the picture shown.
    r.add<WeaponCollector>("WeaponCollector");
    addSceneRule(SkinCollector::checkScene);
    addSceneRule(WeaponCollector::checkScene);
    // results
    r.add<ChestAnimOpen>("ChestAnimOpen");
    // ChestAnimOpen, just above, is grouped with the results although its header lives in menu/.
    // The grouping has no effect on how a type is registered.
    r.add<ChestAnimScrollInGame>("ChestAnimScrollInGame");
    r.add<GetResources>("GetResources");
    // This is a component type of its own, not the ChestAnimOpen method that has the same name.
    r.add<NewWeaponBonus>("NewWeaponBonus");
    r.add<NewWeaponBonusScroll>("NewWeaponBonusScroll");
    r.add<SurvivalScore>("SurvivalScore");
    r.add<rewardRevive>("rewardRevive");
    r.add<rewardWeaponInGame>("rewardWeaponInGame");
    r.add<victoryMainPrefab>("victoryMainPrefab");
    // ResultScreenCheck brings only a rule; it isn't added as a component.
    addSceneRule(ResultScreenCheck::checkScene);
    // retention
    r.add<ExitButtonShow>("ExitButtonShow");
    r.add<MusicLoop>("MusicLoop");
    r.add<NotyManager>("NotyManager");
    r.add<SettingsPanel>("SettingsPanel");
    r.add<Spin>("Spin");
    r.add<buttonAchivements>("buttonAchivements");
    r.add<dailyReward>("dailyReward");
    r.add<dailyRewardOnButton>("dailyRewardOnButton");
    r.add<rateIt>("rateIt");
    r.add<redMarker>("redMarker");
    r.add<translateLanguages>("translateLanguages");
    r.add<unlockOnline>("unlockOnline");
    r.add<untranslatedText>("untranslatedText");
    r.add<weeklyReward>("weeklyReward");
    addObjectRule(buttonAchivements::checkObjects);
    addObjectRule(dailyRewardOnButton::checkObjects);
    addObjectRule(translateLanguages::checkObjects);
    // tutorial
    r.add<TUTORIAL1>("TUTORIAL1");
    // Registered beside TUTORIAL1 as a type of its own, so content naming either one keeps its
    // meaning.
    r.add<TUTORIAL1new>("TUTORIAL1new");
    r.add<TUTORIAL2>("TUTORIAL2");
    r.add<dialogTexts>("dialogTexts");
    r.add<firstBattleOff>("firstBattleOff");
    r.add<triggerAction>("triggerAction");
    r.add<tutorialOne>("tutorialOne");
    addObjectRule(dialogTexts::checkObjects);
    addObjectRule(triggerAction::checkObjects);
    // fx
    r.add<ButtonClickEffect>("ButtonClickEffect");
    r.add<ButtonZfix>("ButtonZfix");
    r.add<FadeOut>("FadeOut");
    // Besides its fields this type describes a method, DoScript, the message that starts the
    // effect.
    r.add<InstantiatePrefab>("InstantiatePrefab");
    r.add<OnTextLayer>("OnTextLayer");
    r.add<rotatePingPongZ>("rotatePingPongZ");
    // Its Describe is empty, but the type still needs this line to have a name in the registry.
    r.add<rotateZ>("rotateZ");
}

}  // namespace tb
