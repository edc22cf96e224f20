// A small selection scene built in code: the manager and the free-coin behaviour on the object
// tagged "gameManage", P parts, N characters and R rooms, the labels, panels and buttons.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "selection/freeCoin.h"
#include "selection/gameManage_charSelect.h"

// Each price list needs at least as many entries as its count, because the rig indexes it without
// a check: characters = 4 needs a fourth entry in characterPrices.
struct SelectionShape {
    int parts = 3;
    int characters = 3;
    int rooms = 3;
    std::vector<int> partPrices{100, 200, 300};
    std::vector<int> characterPrices{0, 600, 900};
    std::vector<int> roomPrices{0, 500, 800};
    int freeCoins = 100;
};


// The pointers are plain views into the object tree, which the engine's world takes over at the
// end of the constructor. They hold only while that world keeps the objects.
struct SelectionRig {
    using Shape = SelectionShape;

    explicit SelectionRig(const Shape& s = {}) : engine(options())
    {
        auto root = std::make_unique<hr::GameObject>("gameManage");
        root->tag = "gameManage";
        hr::GameObject* r = root.get();
        manager = &r->add<gameManage_charSelect>();
        coins = &r->add<freeCoin>();

        coinLabel = label(r, "coin");
        pieceLabel = label(r, "piece");
        bgPriceLabel = label(r, "bgPrice");
        successLabel = label(r, "success");
        buyLabel = label(r, "buyText");
        buyBgLabel = label(r, "buyBgText");
        hr::GameObject* iconObj = object(r, "pieceImage");
        icon = &iconObj->add<hr::Image>();
        noMoney = object(r, "noMoney");
        // The one object hidden here; the others stay as they were created until the behaviours
        // change them.
        noMoney->setActive(false);
        start = object(r, "btnPlay");
        selectBg = object(r, "btnSelectBg");
        playerPanel = object(r, "playerPanel");
        bgPanel = object(r, "roomPanel");

        // partsObj, partsIcon and pieceCount are read by the same index, so all three grow
        // together. With the default shape, part 1 has the price 200.
        for (int i = 0; i < s.parts; ++i) {
            parts.push_back(object(r, "part" + std::to_string(i)));
            manager->partsObj.push_back(parts.back());
            manager->partsIcon.push_back(hr::SpriteRef{"icons/items/part" + std::to_string(i)});
            manager->pieceCount.push_back(s.partPrices[std::size_t(i)]);
        }
        // Here too the index ties object and price: character 2 costs 900 by default.
        for (int i = 0; i < s.characters; ++i) {
            characters.push_back(object(r, "character" + std::to_string(i)));
            manager->players.push_back(characters.back());
            manager->playerUnlockCost.push_back(s.characterPrices[std::size_t(i)]);
        }
        // Rooms follow the same pattern, with room 1 at 500 by default.
        for (int i = 0; i < s.rooms; ++i) {
            rooms.push_back(object(r, "room" + std::to_string(i)));
            manager->allBgRef.push_back(rooms.back());
            manager->bgUnclockCost.push_back(s.roomPrices[std::size_t(i)]);
        }
        manager->coinText = coinLabel;
        manager->pieceText = pieceLabel;
        manager->bgPriceTextRef = bgPriceLabel;
        manager->succesText = successLabel;
        manager->btnBuyText = buyLabel;
        manager->buyBgButtonTextRef = buyBgLabel;
        manager->pieceImageRef = icon;
        manager->noMoneyUI = noMoney;
        manager->startButtonRef = start;
        manager->selectBgButtonRef = selectBg;
        manager->playerSelectionPanelRef = playerPanel;
        manager->backgroundSelectionPanelRef = bgPanel;

        coins->freeCoinCount = s.freeCoins;
        // This is the label the manager also holds as coinText, so a reward and the manager's own
        // count appear in one place.
        coins->coinText.push_back(coinLabel);
        // Buttons and their labels share an index. Each button carries its own tag, freeCoin0 or
        // freeCoin1, and its label is a child object.
        for (int i = 0; i < 2; ++i) {
            hr::GameObject* b = object(r, "btnFreeCoin" + std::to_string(i));
            b->tag = "freeCoin" + std::to_string(i);
            freeButtons.push_back(b);
            coins->freeCoinBtn.push_back(b);
            coins->freeCoinText.push_back(label(b, "Text"));
        }
        // Handed over last, with every field filled in. The behaviours start in the first frame,
        // so a test can still change fields between construction and begin(), for example empty
        // one label entry.
        engine.world().spawn(std::move(root));
    }

    // Runs the first frame: every behaviour starts.
    void begin() { engine.frames(1); }

    int carouselCharacter() const { return manager->currentPlayer; }
    // One flag per object in the order of creation: {true, false, false} means that just the first
    // of three is on.
    std::vector<bool> shownCharacters() const { return activity(characters); }
    std::vector<bool> shownParts() const { return activity(parts); }
    std::vector<bool> shownRooms() const { return activity(rooms); }

    // Static because the constructor needs it before any member exists, and so that tests which
    // build their own engine can use the same settings.
    static hr::EngineOptions options()
    {
        hr::EngineOptions o;
        o.physics = false;
        return o;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    hr::Engine engine;
    gameManage_charSelect* manager = nullptr;
    freeCoin* coins = nullptr;
    hr::Text* coinLabel = nullptr;
    hr::Text* pieceLabel = nullptr;
    hr::Text* bgPriceLabel = nullptr;
    hr::Text* successLabel = nullptr;
    hr::Text* buyLabel = nullptr;
    hr::Text* buyBgLabel = nullptr;
    hr::Image* icon = nullptr;
    hr::GameObject* noMoney = nullptr;
    hr::GameObject* start = nullptr;
    hr::GameObject* selectBg = nullptr;
    hr::GameObject* playerPanel = nullptr;
    hr::GameObject* bgPanel = nullptr;
    std::vector<hr::GameObject*> parts;
    std::vector<hr::GameObject*> characters;
    std::vector<hr::GameObject*> rooms;
    std::vector<hr::GameObject*> freeButtons;

private:
    // The caller must not delete the result: once parented, the object belongs to the tree it
    // hangs in.
    static hr::GameObject* object(hr::GameObject* parent, const std::string& name)
    {
        auto* o = new hr::GameObject(name);
        o->setParent(parent, false);
        return o;
    }
    static hr::Text* label(hr::GameObject* parent, const std::string& name)
    {
        // Returns the text component; the object around it is reached through the tree.
        return &object(parent, name)->add<hr::Text>();
    }
    static std::vector<bool> activity(const std::vector<hr::GameObject*>& list)
    {
        std::vector<bool> out;
        // activeSelf() is the object's own switch, so hiding a parent does not change the answer.
        for (auto* o : list)
            out.push_back(o->activeSelf());
        return out;
    }
};

// Every test starts from an empty store and a fresh advertising service.
struct FreshServices {
    // Preferences and the advertising service are shared by the whole process, so leftovers of an
    // earlier test are cleared before anything reads them.
    FreshServices()
    {
        hr::Prefs::setBackend(nullptr);
        hr::Prefs::resetMemory();
        hr::AdService::instance().reset();
    }
    // Cleared again on the way out, or coins and ad readiness from this test would reach later
    // ones that do not use this helper. The backend is left unset.
    ~FreshServices()
    {
        hr::Prefs::resetMemory();
        hr::AdService::instance().reset();
    }
};
