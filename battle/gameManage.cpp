#include "battle/gameManage.h"

#include <algorithm>
#include <string>

#include "assets/progress_keys.h"
#include "battle/Player.h"
#include "battle/autoFireCD.h"
#include "battle/btncontrol.h"
#include "battle/control.h"
#include "battle/names.h"
#include "platform/ads/ads.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/store/stored_index.h"
#include "weapons/weaponInfo.h"

int gameManage::autoFCurrent = 0;

namespace {
const glm::quat noRotation{1, 0, 0, 0};
const glm::vec3 roomPosition{0.0f, 0.4f, -4.9f};
} // namespace

void gameManage::onCreated()
{
    hr::AdService& ads = hr::AdService::instance();
    if (!ads.isInitialized())
        ads.initialize();
    ads.roundStarted(); // the provider paces its ads and prompts by rounds played
}

void gameManage::onStart()
{
    // Room and character: a stored index outside the list (past its end, or negative from a
    // damaged store) shows entry 0 and is left as stored.
    const int r = hr::Prefs::getIndex(progress::currentBg, allBgRef.count(), "rooms");
    hr::GameObject* room = hr::instantiate(allBgRef[r], &gameObject(), false);
    room->setPosition(roomPosition);

    for (const auto& c : charObj)
        c->setActive(false);
    const int shown = hr::Prefs::getIndex(progress::currentPlayer, charObj.count(), "characters");
    charObj[shown]->setActive(true);
    aniHead = charObj[shown]->get<Player>()->headAnimatorRef;

    coinCount = hr::Prefs::getCount(progress::coin);
    coinsRead_ = true;
    coinText->setText(std::to_string(coinCount));

    gameObject().get<control>()->atkObj = atkObj;

    buildBar();

    // Items of character 0, whichever character is shown; other stored values leave them be.
    for (int i = 0; i < partsObj.count(); ++i) {
        const int owned = hr::Prefs::getInt(progress::parts + std::to_string(i));
        if (owned == 1)
            partsObj[i]->setActive(true);
        else if (owned == 0)
            partsObj[i]->setActive(false);
    }

    coinAni = coinText->gameObject().parent()->get<hr::Animator>();
}

void gameManage::buildBar()
{
    hr::GameObject* bar = btn->parentPtr();
    for (int i = 0; i < atkObj.count(); ++i) {
        hr::GameObject* item = hr::instantiate(*btn);
        item->setParent(bar, true);
        item->setLocalScale(glm::vec3(1.0f));
        item->child("btnAtkObj")->get<btncontrol>()->atkObjNum = i;
        btncontrol& unlock = *item->child("btnUnlock")->get<btncontrol>();
        unlock.atkObjNum = i;
        unlock.unlockPiece = atkObjPiece[i];
        btncontrol& autoFire = *item->child("btnAutoFire")->get<btncontrol>();
        autoFire.atkObjNum = i;
        autoFire.autoFireCD = autoFireCD;
        item->find("btnAtkObj/Image")->get<hr::Image>()->sprite = wqImage[i];
        item->setActive(true);
    }
}

void gameManage::onFixedStep()
{
    if (hr::Time::past(timeTemp)) {
        timeTemp = static_cast<float>(hr::Time::game() + saveCD);
        saveCoins(); // a start that failed before reading the coins must not store 0 over them
    }
}

void gameManage::saveCoins()
{
    // Before start-up has read the stored total, coinCount is not the player's: writing it
    // would wipe their coins.
    if (coinsRead_)
        hr::Prefs::setInt(progress::coin, coinCount);
}

// Leaving the battle (the scene is replaced and this object removed), losing focus (the system
// may end the process without a word) and quitting keep every coin credited so far.
void gameManage::onDisabled() { saveCoins(); }
void gameManage::onApplicationFocus(bool focused)
{
    if (!focused)
        saveCoins();
}
void gameManage::onApplicationQuit() { saveCoins(); }

void gameManage::coinAdd(int coinCountAdd)
{
    aniHead->setTrigger(triggers::hit);
    // Held at the store's largest value instead of wrapping round, and never below nothing (a
    // mod's weapon may take coins away).
    coinCount = std::max(0, hr::saturatingAdd(coinCount, coinCountAdd));
    coinText->setText(std::to_string(coinCount));
    coinAni->setTrigger(triggers::play);
    // One piece for every 5 coins and one more, up to kMostCoinPieces: the strongest weapon
    // pays 150 (31 pieces), and past a few dozen more pieces show nothing more while each one is
    // an object to move (a payment of 2^31 coins made 429 million of them).
    const int pieces = std::min(coinCountAdd / 5 + 1, kMostCoinPieces);
    for (int n = 0; n < pieces; ++n) {
        // Looked up again for every piece; a missing template is a contained fault.
        hr::GameObject* coin = hr::content::requireTemplate("FX/coin");
        if (!coin)
            throw hr::MissingReference("missing template \"FX/coin\"");
        hr::Handle<hr::GameObject> from = hr::findWithTag(tags::playerPoint);
        hr::instantiate(*coin, from->position(), noRotation);
    }
}

void gameManage::btnAtkObj(int num) { gameObject().get<control>()->objNum = num; }

void gameManage::btnCharSelect()
{
    hr::AdService& ads = hr::AdService::instance();
    if (ads.isFullscreenReady())
        ads.showFullscreen();
    // The live coin total is written when this scene's objects are removed (onDisabled).
    hr::loadScene(std::string(scenes::charSelect));
}

void gameManage::getAtkObj(int num)
{
    getAtkObjUI->setActive(true);
    getAtkObjUI->child("Image")->get<hr::Image>()->sprite = wqImage[num];
    // The panel also names the weapon and says how it is used, where it has labels for them.
    const hr::Handle<hr::GameObject>& weapon = atkObj[num].object;
    const weaponInfo* info = weapon ? weapon->getPtr<weaponInfo>() : nullptr;
    for (auto [label, text] : {std::pair{"name", info ? info->title : std::string()},
                               std::pair{"howTo", info ? info->howTo : std::string()}})
        if (hr::Handle<hr::GameObject> o = getAtkObjUI->child(label))
            if (hr::Text* t = o->getPtr<hr::Text>())
                t->setText(text);
}

void gameManage::btnAutoFire(int num)
{
    openDO = false;
    ++countAutoFire;
    // A full-screen ad on every second use, shown or not the count starts again.
    if (countAutoFire % 2 == 0) {
        hr::log::info("ADSSSSSSSSSSSSSSSSSSS<<<<<<<<<<<<<<<<<<<< " + std::to_string(countAutoFire));
        hr::AdService& ads = hr::AdService::instance();
        if (ads.isFullscreenReady())
            ads.showFullscreen();
        countAutoFire = 0;
    }

    for (int i = 0; i < autoFirePoint.count(); ++i) {
        const hr::Handle<hr::GameObject>& point = autoFirePoint[i];
        if (!point->activeInHierarchy() || once || num == autoFCurrent)
            continue;
        once = true;
        hr::GameObject* weapon = hr::instantiate(atkObj[num], point->position(), noRotation);
        autoFCurrent = num;
        ::autoFireCD& life = *weapon->get<::autoFireCD>();
        life.autoCD = autoFireCD;
        life.autoFirePoint = point;
        life.startRoutine(life.waitAutoCD()); // hides the point at once
        hr::log::info("Once for + " + std::to_string(num) + " and i is " + std::to_string(i));
        hr::log::info("and once +is  True");
        break;
    }

    for (const auto& point : autoFirePoint)
        if (point->activeInHierarchy())
            openDO = true;

    if (!openDO) {
        // Every point is taken: idle auto-fire buttons go off-screen with their clocks hidden;
        // buttons still cooling down keep their clocks.
        for (const auto& b : hr::findAllWithTag(tags::btnAutoFire)) {
            b->setLocalPosition(btncontrol::offScreen);
            if (!b->get<btncontrol>()->autoDO)
                b->parent()->child("timeText")->setActive(false);
        }
    }
    once = false;
}
