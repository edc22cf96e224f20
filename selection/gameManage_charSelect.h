// gameManage_charSelect — runs the selection scene: the coin total, the carousel of character 0's
// parts and the other characters, buying them, the room panel, and starting the battle.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"
#include "platform/ui/ui.h"

class freeCoin;

class gameManage_charSelect : public hr::Behaviour {
public:
    hr::Handle<hr::Text> coinText;                         // the coin total
    hr::Handle<hr::Text> pieceText;                        // price of the shown part or character
    hr::Handle<hr::Text> bgPriceTextRef;                   // price of the shown room
    hr::Handle<hr::Text> succesText;                       // purchase confirmation
    hr::List<hr::Handle<hr::GameObject>> partsObj;         // items of character 0, by part index
    hr::List<hr::SpriteRef> partsIcon;                     // icon per part
    hr::List<int> pieceCount;                              // price per part
    hr::Handle<hr::Text> btnBuyText;                       // carousel buy button: "Buy" / "Owned"
    hr::Handle<hr::Text> buyBgButtonTextRef;               // room buy button: "Buy" / "Owned"
    hr::Handle<hr::GameObject> noMoneyUI;                  // shown when coins do not cover a price
    int partsNum = 0;                                      // part shown while character 0 is shown
    hr::List<hr::Handle<hr::GameObject>> players;          // the characters, by character index
    hr::List<hr::Handle<hr::GameObject>> allBgRef;         // the rooms, by room index
    hr::List<int> playerUnlockCost;                        // price per character (entry 0 unused)
    hr::List<int> bgUnclockCost;                           // price per room
    hr::Handle<hr::Image> pieceImageRef;                   // icon of the shown part
    int currentPlayer = 0;                                 // shown character
    int currentBg = 0;                                     // shown room
    hr::Handle<hr::GameObject> startButtonRef;             // starts the battle
    hr::Handle<hr::GameObject> selectBgButtonRef;          // selects the shown room (owned only)
    hr::Handle<hr::GameObject> playerSelectionPanelRef;    // carousel, buy, start
    hr::Handle<hr::GameObject> backgroundSelectionPanelRef; // the room panel
    int coinCount = 0;                                     // live coin total for purchases
    hr::Handle<freeCoin> freeCoinScript;                   // found on the "gameManage" object

    void onCreated() override;
    void onStart() override;

    void btnNext();
    void btnPrevious();
    void btnBuy();
    void btnPlay();
    void OnRoomsButtonClick();
    void OnNextBgButtonClick();
    void OnPreviousBgButtonClick();
    void OnBuyBgButtonClick();
    void OnSelectBackgroundButtonClick();
    // Leaves the room panel without choosing: the characters again, in the saved room.
    void OnBackBgButtonClick();

private:
    void check();
    void ActivateCurrentPlayer();
    void ActivateCurrentBg();
    void confirmPurchase();
    // Takes the price and marks the item owned; both reach the store together, coins first.
    void pay(int price, const std::string& ownershipKey);
};
