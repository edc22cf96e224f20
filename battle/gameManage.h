// battle/gameManage.h — the battle manager: builds the room and the character, keeps the live coin
// total, assembles the weapon bar and places auto-fire weapons.
#pragma once
#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"
#include "platform/ui/ui.h"

class gameManage : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::GameObject>> charObj;       // the characters, by character index
    hr::List<hr::TemplateRef> atkObj;                   // weapon templates, by weapon index
    hr::List<int> atkObjPiece;                          // unlock prices, by weapon index
    hr::List<hr::SpriteRef> wqImage;                    // weapon icons, by weapon index
    hr::List<hr::Handle<hr::GameObject>> autoFirePoint; // auto-fire places; free while active
    hr::Handle<hr::GameObject> btn;                     // the bar item template, inactive in the scene
    float autoFireCD = 0;                               // life of an auto-fire weapon, button cooldown
    hr::Handle<hr::Text> coinText;                      // coin counter label; its parent animates
    int coinCount = 0;                                  // live coin total of the battle
    float saveCD = 5;                                   // seconds between periodic saves of "coin"
    hr::Handle<hr::GameObject> noMoneyUI;               // shown when an unlock cannot be paid
    hr::Handle<hr::GameObject> getAtkObjUI;             // new-weapon panel, child "Image"
    hr::List<hr::Handle<hr::GameObject>> partsObj;      // items worn by character 0, by part index
    hr::Handle<hr::Animator> coinAni;                   // animator on the parent of coinText
    float timeTemp = 0;                                 // game time of the next periodic save
    hr::Handle<hr::Animator> aniHead;                   // head animator of the shown character
    hr::List<hr::TemplateRef> allBgRef;                 // room templates, by room index
    int countAutoFire = 0;                              // auto-fire uses since the last full-screen ad
    bool openDO = false;                                // during btnAutoFire: some point still free
    bool once = false;                                  // during btnAutoFire: a weapon was placed

    // The most coin pieces one payment makes, however large it is.
    static constexpr int kMostCoinPieces = 40;

    // Weapon index of the latest auto-fire weapon; 0 when none runs. Outlives the scene.
    static int autoFCurrent;

    void coinAdd(int coinCountAdd);
    void btnAtkObj(int num);
    void btnCharSelect();
    void getAtkObj(int num);
    void btnAutoFire(int num);
    // Writes the live total to "coin" (also called before a rewarded ad pays in the battle).
    void saveCoins();

    void onCreated() override;
    void onStart() override;
    void onFixedStep() override;
    void onDisabled() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;

private:
    void buildBar();
    bool coinsRead_ = false; // coinCount holds the stored total (start-up reached the coins)
};
