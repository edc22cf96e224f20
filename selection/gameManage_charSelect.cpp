/*
 * Runs the selection scene as a shop: the player flips through character 0's parts, the other
 * characters and the rooms, buys them with coins and starts the battle. The button handlers move
 * currentPlayer, partsNum or currentBg and then redraw through check or ActivateCurrentBg, which
 * read ownership from the preferences. Both buy handlers test the price against coinCount and then
 * go through pay and confirmPurchase. onStart has to run before a button is pressed, because it
 * loads coinCount and finds freeCoinScript.
 */
#include "selection/gameManage_charSelect.h"

#include <string>

#include "assets/progress_keys.h"
#include "platform/ads/ads.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/store/stored_index.h"
#include "selection/freeCoin.h"
#include "selection/names.h"

namespace {
std::string str(int v) { return std::to_string(v); }
} // namespace

// The ad service is one shared instance that outlives the scene, so it is initialized only when an
// earlier visit has not done so already.
void gameManage_charSelect::onCreated()
{
    auto& ads = hr::AdService::instance();
    if (!ads.isInitialized())
        ads.initialize();
}

void gameManage_charSelect::onStart()
{
    playerSelectionPanelRef->setActive(true);
    backgroundSelectionPanelRef->setActive(false);
    // A player who arrives with nothing gets a fresh start, every time.
    if (hr::Prefs::getCount(progress::coin) == 0)
        hr::Prefs::setInt(progress::coin, 500);
    // The handlers use this without testing it, so the scene needs an object with this tag that
    // carries a freeCoin.
    freeCoinScript = hr::findWithTag(tags::gameManage)->get<freeCoin>();
    // Read after the refill above, so a player who arrives with 0 coins has 500 here and on the
    // label.
    coinCount = hr::Prefs::getCount(progress::coin);
    coinText->setText(str(coinCount));
    // A stored room or character outside the lists is shown as entry 0 and stays stored until
    // the player selects a room or starts a battle.
    currentBg = hr::Prefs::getIndex(progress::currentBg, allBgRef.count(), "rooms");
    ActivateCurrentBg();
    currentPlayer = hr::Prefs::getIndex(progress::currentPlayer, players.count(), "characters");
    ActivateCurrentPlayer();
    check();
    hr::log::info("Current Player " + str(currentPlayer));
    hr::AdService::instance().requestRating();
}

void gameManage_charSelect::ActivateCurrentPlayer()
{
    for (int i = 0; i < players.count(); ++i)
        players[i]->setActive(i == currentPlayer);
}

// Redraws price, buy label, part icon and start button for the shown entry. Example: with parts 0
// and 2 owned and partsNum 1, character 0 wears all three, and part 1 shows its price and "Buy".
void gameManage_charSelect::check()
{
    if (currentPlayer < 1) {
        // Character 0 can start a battle even while a part that is not owned is previewed.
        startButtonRef->setActive(true);
        for (int i = 0; i < partsObj.count(); ++i) {
            // A stored value other than 0 or 1 leaves the part as it was.
            const int owned = hr::Prefs::getInt(progress::parts + str(i));
            if (owned == 1)
                partsObj[i]->setActive(true);
            else if (owned == 0)
                partsObj[i]->setActive(false);
        }
        // Has to follow the loop, which hides this part when it is not owned.
        partsObj[partsNum]->setActive(true); // the carousel previews the part on the character
        pieceImageRef->gameObject().setActive(true);
        pieceImageRef->sprite = partsIcon[partsNum];
        pieceText->setText(str(pieceCount[partsNum]));
        const bool owned = hr::Prefs::getInt(progress::parts + str(partsNum)) == 1;
        pieceText->gameObject().setActive(!owned);
        btnBuyText->setText(owned ? "Owned" : "Buy");
    } else {
        const int stored = hr::Prefs::getInt(progress::player + str(currentPlayer));
        hr::log::info("PLAYER : " + str(currentPlayer) + " : " + str(stored));
        // The parts belong to character 0, so they all come off for any other character.
        for (auto& part : partsObj)
            part->setActive(false);
        if (stored == 1) {
            pieceText->gameObject().setActive(false);
            btnBuyText->setText("Owned");
            startButtonRef->setActive(true);
        } else {
            pieceText->gameObject().setActive(true);
            pieceText->setText(str(playerUnlockCost[currentPlayer]));
            btnBuyText->setText("Buy");
            // btnPlay does not test ownership; hiding its button is what holds back a character
            // that is not bought.
            startButtonRef->setActive(false);
        }
        pieceImageRef->gameObject().setActive(false);
    }
}

// Steps forward through one ring made of character 0's parts followed by the other characters.
// With 3 parts and 3 characters the order is part 0, 1, 2, character 1, 2, then part 0 again.
void gameManage_charSelect::btnNext()
{
    freeCoinScript->freeCoinCheck();
    if (currentPlayer != 0) {
        ++currentPlayer;
        if (currentPlayer > players.count() - 1) {
            hr::log::info("Setting 0");
            currentPlayer = 0;
            partsNum = 0;
        }
    } else {
        ++partsNum;
        if (partsNum > partsObj.count() - 1) {
            // partsNum stays one past the last part here. That does no harm while another
            // character is shown, and each way back to character 0 sets it again: to 0 in btnNext,
            // to the last part in btnPrevious.
            currentPlayer = 1;
            hr::log::info("Player Index : " + str(1));
            if (1 > players.count() - 1) { // a single character: back to its first part
                hr::log::info("Setting 0");
                currentPlayer = 0;
                partsNum = 0;
            }
        }
    }
    ActivateCurrentPlayer();
    check();
}

// Walks the same ring backwards: with 3 parts and 3 characters, part 0 is followed by character 2,
// character 1, then part 2.
void gameManage_charSelect::btnPrevious()
{
    freeCoinScript->freeCoinCheck();
    if (currentPlayer != 0) {
        --currentPlayer;
        // Character 0 is entered from behind, so its last part comes up first.
        if (currentPlayer <= 0) {
            currentPlayer = 0;
            partsNum = partsObj.count() - 1;
        }
    } else {
        --partsNum;
        hr::log::info("Part number : " + str(partsNum));
        hr::log::info("Current Player : " + str(currentPlayer));
        if (partsNum < 0) {
            currentPlayer = players.count() - 1;
            hr::log::info("Player Index : " + str(currentPlayer));
            if (currentPlayer <= 0) { // a single character: on to its last part
                currentPlayer = 0;
                partsNum = partsObj.count() - 1;
                hr::log::info("Setting 0");
            }
        }
    }
    ActivateCurrentPlayer();
    check();
}

// Tests neither price nor ownership; the callers do both first. coinCount changes along with the
// store, so callers can draw the label from it: 500 coins and a price of 200 leave 300 in both.
void gameManage_charSelect::pay(int price, const std::string& ownershipKey)
{
    coinCount = hr::saturatingSub(coinCount, price); // a negative price pays
    const int total = coinCount;
    hr::Prefs::transaction([&] {
        hr::Prefs::setInt(progress::coin, total);
        hr::Prefs::setInt(ownershipKey, 1);
    });
}

void gameManage_charSelect::confirmPurchase()
{
    succesText->setText("Purchase Success");
    // Hidden and shown again so that whatever the label plays on showing plays again.
    succesText->gameObject().setActive(false);
    succesText->gameObject().setActive(true);
    hr::sendMessage(gameObject(), messages::celebrate); // confetti, where the scene has it
}

// Buys what the carousel shows: the character, or part partsNum while character 0 is shown. Coins
// equal to the price are enough and leave 0.
void gameManage_charSelect::btnBuy()
{
    if (currentPlayer != 0) {
        const std::string key = progress::player + str(currentPlayer);
        if (hr::Prefs::getInt(key) == 1) {
            hr::log::info("Already purchased");
            return;
        }
        const int price = playerUnlockCost[currentPlayer];
        if (coinCount >= price) {
            pay(price, key);
            coinText->setText(str(coinCount));
            confirmPurchase();
            // check is not called after a purchase, so these lines have to leave the same state as
            // its owned branch.
            pieceText->gameObject().setActive(false);
            btnBuyText->setText("Owned");
            startButtonRef->setActive(true);
        } else {
            noMoneyUI->setActive(true);
            freeCoinScript->freeCoinCheck();
        }
    } else {
        const std::string key = progress::parts + str(partsNum);
        if (hr::Prefs::getInt(key) == 1)
            return;
        const int price = pieceCount[partsNum];
        if (coinCount >= price) {
            pay(price, key);
            coinText->setText(str(coinCount));
            confirmPurchase();
            // The start button needs no change here, since check keeps it active for character 0.
            pieceText->gameObject().setActive(false);
            btnBuyText->setText("Owned");
        } else {
            noMoneyUI->setActive(true);
            freeCoinScript->freeCoinCheck();
        }
    }
}

// The character is stored only at this point, so browsing the carousel leaves the saved choice
// alone. It is written before the scene changes.
void gameManage_charSelect::btnPlay()
{
    hr::Prefs::setInt(progress::currentPlayer, currentPlayer);
    hr::loadScene(std::string(scenes::game));
}

void gameManage_charSelect::OnRoomsButtonClick()
{
    playerSelectionPanelRef->setActive(false);
    backgroundSelectionPanelRef->setActive(true);
    ActivateCurrentBg();
}

// Previews the next room, wrapping from the last to room 0. Nothing is stored until the room is
// selected.
void gameManage_charSelect::OnNextBgButtonClick()
{
    ++currentBg;
    if (currentBg > allBgRef.count() - 1)
        currentBg = 0;
    ActivateCurrentBg();
}

void gameManage_charSelect::OnPreviousBgButtonClick()
{
    --currentBg;
    if (currentBg < 0)
        currentBg = allBgRef.count() - 1;
    ActivateCurrentBg();
}

// Makes no ownership test, because ActivateCurrentBg shows the select button only for an owned
// room.
void gameManage_charSelect::OnSelectBackgroundButtonClick()
{
    playerSelectionPanelRef->setActive(true);
    backgroundSelectionPanelRef->setActive(false);
    hr::Prefs::setInt(progress::currentBg, currentBg);
}

void gameManage_charSelect::OnBackBgButtonClick()
{
    playerSelectionPanelRef->setActive(true);
    backgroundSelectionPanelRef->setActive(false);
    // Drops the preview: with room 1 saved and room 2 on show, room 1 comes back.
    currentBg = hr::Prefs::getIndex(progress::currentBg, allBgRef.count(), "rooms");
    ActivateCurrentBg();
}

void gameManage_charSelect::ActivateCurrentBg()
{
    // A stored index outside the rooms (beyond them, or negative from a damaged store) is shown
    // as room 0; the stored value stays until a room is selected.
    if (currentBg < 0 || currentBg >= allBgRef.count())
        currentBg = 0;
    for (int i = 0; i < allBgRef.count(); ++i)
        allBgRef[i]->setActive(i == currentBg);
    // Room 0 is free. Marking it owned before the test below means it is shown as owned even with
    // an empty store.
    hr::Prefs::setInt(std::string(progress::bg) + "0", 1);
    if (hr::Prefs::getInt(progress::bg + str(currentBg)) == 1) {
        selectBgButtonRef->setActive(true);
        bgPriceTextRef->gameObject().setActive(false);
        buyBgButtonTextRef->setText("Owned");
    } else {
        selectBgButtonRef->setActive(false);
        bgPriceTextRef->gameObject().setActive(true);
        bgPriceTextRef->setText(str(bgUnclockCost[currentBg]));
        buyBgButtonTextRef->setText("Buy");
    }
}

// Buying does not select: the saved room changes only when the player then presses the select
// button.
void gameManage_charSelect::OnBuyBgButtonClick()
{
    const std::string key = progress::bg + str(currentBg);
    if (hr::Prefs::getInt(key) == 1) {
        hr::log::info("Already purchased");
        return;
    }
    const int price = bgUnclockCost[currentBg];
    if (coinCount < price) {
        noMoneyUI->setActive(true);
        freeCoinScript->freeCoinCheck();
        return;
    }
    pay(price, key);
    coinText->setText(str(coinCount));
    confirmPurchase();
    // Repeats the owned branch of ActivateCurrentBg, which is not run again here; keep the two
    // alike.
    bgPriceTextRef->gameObject().setActive(false);
    buyBgButtonTextRef->setText("Owned");
    selectBgButtonRef->setActive(true);
}
