#include "tools/economy/greedy_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>

#include "battle/btncontrol.h"
#include "battle/control.h"
#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/device/screen.h"
#include "platform/physics/raycast.h"
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"
#include "platform/store/store_backend.h"
#include "platform/store/temp_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "selection/gameManage_charSelect.h"
#include "weapons/weaponInfo.h"

namespace economy {
namespace {

using namespace hr;

// Something the shop sells, with its key in the store.
struct ShopItem {
    std::string shelf; // "item", "character", "room"
    std::string key;   // "parts3", "player1", "BG_2"
    std::string name;
    int price = 0;
};

class Player {
public:
    explicit Player(const Options& o) : opt_(o) {}
    Timeline run();

private:
    // ---- the runner ----
    bool exec(const std::string& text);
    std::string xy(const glm::vec2& screenPoint) const; // engine pixels to script pixels
    std::string pathOf(const GameObject& o) const;
    bool click(const GameObject& element);
    // The shown button bound to an operation (the scene's own binding), if one can be tapped.
    GameObject* buttonFor(const std::string& operation) const;
    bool clickOp(const std::string& operation);
    void waitForScene(const std::string& name);

    // ---- the battle ----
    void battle();
    gameManage* battleManager() const;
    bool owned(int weapon) const;
    btncontrol* barButton(const char* role, int weapon) const;
    int nextLockedWeapon() const;
    int bestHeld() const;
    btncontrol* autoFireToPress() const;
    bool closePanel(const char* path);
    void select(int weapon);
    void release();
    bool findHoldPoint();

    // ---- the shop ----
    void shop();
    gameManage_charSelect* selectionManager() const;
    void learnShop(const gameManage_charSelect& s);
    const ShopItem* cheapestLeft() const;
    void buy(const ShopItem& item);
    void leaveShop();

    // ---- the ledger ----
    void noteCoins(int live);
    void bought(const std::string& what, const std::string& shelf, int price, int coinsAfter);
    double now() const { return Time::game() - start_; }

    Options opt_;
    Timeline t_;
    Engine* engine_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    std::vector<std::string> answers_;
    bool stop_ = false;

    double start_ = 0;       // game time when the first battle began
    bool started_ = false;
    glm::vec2 holdAt_{0.0f}; // screen point over the floor where weapons are dropped
    bool holding_ = false;
    int blocked_ = 0;        // frames in a row the hold point has not been over the floor
    std::vector<ShopItem> shop_;
    std::vector<std::string> weaponNames_;
    // Coins earned in battles, for the income: (time, total earned so far).
    std::deque<std::pair<double, long long>> earned_;
    long long earnedTotal_ = 0;
    int lastLive_ = -1;
};

// ------------------------------------------------------------------------------------------

bool Player::exec(const std::string& text)
{
    std::vector<ScriptCommand> commands;
    ScriptError error;
    if (!parseScript(text + "\n", commands, error)) {
        t_.problems.push_back("bad command \"" + text + "\": " + error.message());
        stop_ = true;
        return false;
    }
    answers_.clear();
    const int code = runner_->run(commands);
    if (code != 0) {
        t_.problems.push_back("t=" + std::to_string(int(now())) + " \"" + text + "\" ended with " + std::to_string(code) +
                              (answers_.empty() ? std::string() : ": " + answers_.back()));
        if (code == 3 || t_.problems.size() > 20)
            stop_ = true;
        return false;
    }
    return true;
}

std::string Player::xy(const glm::vec2& p) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d", int(std::lround(p.x)), int(std::lround(double(screen::height()) - p.y)));
    return buf;
}

std::string Player::pathOf(const GameObject& o) const
{
    std::vector<std::string> parts;
    for (const GameObject* at = &o; at; at = at->parentPtr()) {
        // Siblings of the same name are told apart by their place among them.
        std::vector<GameObject*> same;
        if (const GameObject* p = at->parentPtr()) {
            for (GameObject* c : p->children())
                if (c->name == at->name)
                    same.push_back(c);
        } else {
            for (GameObject* r : engine_->world().roots())
                if (r->name == at->name)
                    same.push_back(r);
        }
        std::string part = at->name;
        if (same.size() > 1)
            part += "#" + std::to_string(std::find(same.begin(), same.end(), at) - same.begin());
        parts.push_back(part);
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path;
}

bool Player::click(const GameObject& element)
{
    const bool ok = exec("click " + pathOf(element));
    exec("frames 1"); // the tap reaches the game in the next frame
    return ok;
}

GameObject* Player::buttonFor(const std::string& operation) const
{
    for (GameObject* o : engine_->world().objects()) {
        const Button* b = o->getPtr<Button>();
        if (!b || !o->activeInHierarchy() || !b->interactable || !ui::clickProblem(*o).empty())
            continue;
        for (const Binding& bind : b->onClick)
            if (bind.operation == operation)
                return o;
    }
    return nullptr;
}

bool Player::clickOp(const std::string& operation)
{
    GameObject* b = buttonFor(operation);
    if (!b) {
        t_.problems.push_back("t=" + std::to_string(int(now())) + " no button to tap for " + operation);
        return false;
    }
    return click(*b);
}

void Player::waitForScene(const std::string& name)
{
    for (int i = 0; i < 600 && !stop_; ++i) {
        if (engine_->world().sceneName() == name && i > 2)
            return;
        exec("frames 1");
    }
}

// ------------------------------------------------------------------------------------------

gameManage* Player::battleManager() const
{
    const Handle<GameObject> m = findWithTag("gameManage");
    gameManage* g = m ? m->getPtr<gameManage>() : nullptr;
    return g && g->started() ? g : nullptr;
}

bool Player::owned(int weapon) const { return weapon == 0 || Prefs::getInt("atkObj" + std::to_string(weapon)) == 1; }

btncontrol* Player::barButton(const char* role, int weapon) const
{
    for (GameObject* o : engine_->world().objects())
        if (o->name == role && o->activeInHierarchy())
            if (btncontrol* b = o->getPtr<btncontrol>(); b && b->atkObjNum == weapon)
                return b;
    return nullptr;
}

int Player::nextLockedWeapon() const
{
    const gameManage* gm = battleManager();
    for (int i = 1; gm && i < gm->atkObj.count(); ++i)
        if (!owned(i))
            return i;
    return -1;
}

int Player::bestHeld() const
{
    // The priciest weapon owned that is held or thrown; the tank strike is called besides.
    const gameManage* gm = battleManager();
    int best = 0;
    for (int i = 1; gm && i < gm->atkObj.count(); ++i)
        if (i != 5 && owned(i) && gm->atkObjPiece[i] >= gm->atkObjPiece[best])
            best = i;
    return best;
}

btncontrol* Player::autoFireToPress() const
{
    const gameManage* gm = battleManager();
    if (!gm || std::none_of(gm->autoFirePoint.begin(), gm->autoFirePoint.end(),
                            [](const Handle<GameObject>& p) { return p && p->activeInHierarchy(); }))
        return nullptr;
    btncontrol* best = nullptr;
    for (int i = 1; i < gm->atkObj.count(); ++i) {
        // The weapon placed last, while it runs, would place nothing and only cool the button.
        if (i == 5 || !owned(i) || i == gameManage::autoFCurrent)
            continue;
        btncontrol* b = barButton("btnAutoFire", i);
        if (!b || b->autoDO || glm::length(b->gameObject().localPosition() - btncontrol::homePosition) > 1.0f)
            continue;
        if (!best || gm->atkObjPiece[i] >= gm->atkObjPiece[best->atkObjNum])
            best = b;
    }
    return best;
}

bool Player::closePanel(const char* path)
{
    const Handle<GameObject> panel = engine_->world().findPath(path);
    if (!panel || !panel->activeInHierarchy())
        return false;
    release();
    for (GameObject* o : engine_->world().objects())
        if (o->isDescendantOf(panel.get()) && o->getPtr<Button>() && o->activeInHierarchy() &&
            ui::clickProblem(*o).empty())
            return click(*o);
    exec("key down escape");
    exec("frames 1");
    exec("key up escape");
    exec("frames 1");
    return true;
}

void Player::select(int weapon)
{
    if (btncontrol* b = barButton("btnAtkObj", weapon)) {
        release();
        click(b->gameObject());
    }
}

void Player::release()
{
    if (!holding_)
        return;
    exec("up " + xy(holdAt_));
    exec("frames 1");
    holding_ = false;
}

bool Player::findHoldPoint()
{
    // On the bare floor before the character, between the auto-fire points.
    const Handle<Camera> cam = Camera::main();
    if (!cam)
        return false;
    holdAt_ = glm::vec2(cam->worldToScreenPoint(glm::vec3(0.35f, 0.0f, -5.5f)));
    RaycastHit hit;
    return physics::raycast(cam->screenPointToRay(holdAt_), hit) && hit.tag == "groud";
}

void Player::battle()
{
    gameManage* gm = battleManager();
    if (!gm) {
        holding_ = false;
        exec("frames 1");
        return;
    }
    if (!started_) {
        started_ = true;
        start_ = Time::game();
        t_.firstBattle = start_;
        earned_.push_back({0.0, 0});
        for (const TemplateRef& w : gm->atkObj) {
            const weaponInfo* info = w.object ? w.object->getPtr<weaponInfo>() : nullptr;
            weaponNames_.push_back(info ? info->title : w.path);
        }
        t_.weapons = gm->atkObj.count() - 1;
    }
    noteCoins(gm->coinCount);
    if (closePanel("Canvas/getAtkObjUI") || closePanel("Canvas/noMoneyUI"))
        return;
    if (!findHoldPoint()) {
        // Something stands before the floor for a moment (a panel closing): look again.
        if (++blocked_ > 600) {
            t_.problems.push_back("no floor under the hold point");
            stop_ = true;
        }
        release();
        exec("frames 1");
        return;
    }
    blocked_ = 0;

    const int next = nextLockedWeapon();
    if (next > 0 && gm->coinCount >= gm->atkObjPiece[next]) {
        if (btncontrol* unlock = barButton("btnUnlock", next)) {
            release();
            const int price = gm->atkObjPiece[next];
            click(unlock->gameObject());
            if (owned(next))
                bought(weaponNames_[std::size_t(next)], "weapon", price, gm->coinCount);
            return;
        }
    }
    if (next < 0) {
        const ShopItem* item = cheapestLeft();
        if (!item) {
            t_.everything = true;
            stop_ = true;
            return;
        }
        if (item->price <= gm->coinCount) {
            release();
            noteCoins(gm->coinCount);
            lastLive_ = -1;
            clickOp("btnCharSelect");
            waitForScene("charSelect");
            return;
        }
    }
    if (btncontrol* b = autoFireToPress()) {
        release();
        click(b->gameObject());
        return;
    }
    if (owned(5) && !findWithTag("atkTank")) {
        select(5);
        exec("tap " + xy(holdAt_));
        exec("frames 2");
        return;
    }
    const int best = bestHeld();
    if (gm->gameObject().get<control>()->objNum != best) {
        select(best);
        return;
    }
    if (best == 0) {
        // The knife: thrown twice a second, each held a moment so that it aims.
        exec("down " + xy(holdAt_));
        exec("wait 0.15");
        exec("up " + xy(holdAt_));
        exec("wait 0.35");
        return;
    }
    if (!holding_) {
        exec("down " + xy(holdAt_));
        holding_ = true;
    }
    exec("wait 0.25");
}

// ------------------------------------------------------------------------------------------

gameManage_charSelect* Player::selectionManager() const
{
    const Handle<GameObject> m = findWithTag("gameManage");
    gameManage_charSelect* s = m ? m->getPtr<gameManage_charSelect>() : nullptr;
    return s && s->started() ? s : nullptr;
}

void Player::learnShop(const gameManage_charSelect& s)
{
    if (!shop_.empty())
        return;
    for (int i = 0; i < s.partsObj.count(); ++i)
        shop_.push_back({"item", "parts" + std::to_string(i), s.partsObj[i] ? s.partsObj[i]->name : "?", s.pieceCount[i]});
    for (int i = 1; i < s.players.count(); ++i)
        shop_.push_back({"character", "player" + std::to_string(i), s.players[i] ? s.players[i]->name : "?",
                         s.playerUnlockCost[i]});
    for (int i = 1; i < s.allBgRef.count(); ++i)
        shop_.push_back({"room", "BG_" + std::to_string(i), s.allBgRef[i] ? s.allBgRef[i]->name : "?", s.bgUnclockCost[i]});
    t_.shopItems = int(shop_.size());
}

const ShopItem* Player::cheapestLeft() const
{
    const ShopItem* best = nullptr;
    for (const ShopItem& i : shop_)
        if (Prefs::getInt(i.key) != 1 && (!best || i.price < best->price))
            best = &i;
    return best;
}

void Player::buy(const ShopItem& item)
{
    gameManage_charSelect* s = selectionManager();
    const int index = std::stoi(item.key.substr(item.shelf == "item" ? 5 : item.shelf == "character" ? 6 : 3));
    if (item.shelf == "room") {
        clickOp("OnRoomsButtonClick");
        for (int n = 0; n < 10 && s->currentBg != index; ++n)
            clickOp("OnNextBgButtonClick");
        clickOp("OnBuyBgButtonClick");
        clickOp("OnSelectBackgroundButtonClick");
    } else {
        auto there = [&] {
            return item.shelf == "item" ? s->currentPlayer == 0 && s->partsNum == index : s->currentPlayer == index;
        };
        for (int n = 0; n < 20 && !there(); ++n)
            clickOp("btnNext");
        clickOp("btnBuy");
    }
    if (Prefs::getInt(item.key) == 1)
        bought(item.name, item.shelf, item.price, s->coinCount);
    else
        t_.problems.push_back("t=" + std::to_string(int(now())) + " could not buy " + item.key);
}

void Player::leaveShop()
{
    gameManage_charSelect* s = selectionManager();
    // The start button shows only for a character the player owns.
    for (int n = 0; n < 20 && !(s->startButtonRef && s->startButtonRef->activeInHierarchy()); ++n)
        clickOp("btnNext");
    clickOp("btnPlay");
    waitForScene("game");
}

void Player::shop()
{
    gameManage_charSelect* s = selectionManager();
    if (!s) {
        exec("frames 1");
        return;
    }
    learnShop(*s);
    closePanel("Canvas/noMoneyPanel");
    // Weapons come first: the shop buys only once every weapon is the player's.
    bool allWeapons = started_;
    for (int w = 1; allWeapons && w <= t_.weapons; ++w)
        allWeapons = owned(w);
    for (int n = 0; allWeapons && n < 20 && !stop_; ++n) {
        const ShopItem* item = cheapestLeft();
        if (!item || item->price > s->coinCount)
            break;
        buy(*item);
    }
    if (allWeapons && !cheapestLeft()) {
        t_.everything = true;
        stop_ = true;
        return;
    }
    leaveShop();
}

// ------------------------------------------------------------------------------------------

void Player::noteCoins(int live)
{
    if (lastLive_ >= 0 && live > lastLive_)
        earnedTotal_ += live - lastLive_;
    lastLive_ = live;
    if (earned_.empty() || now() - earned_.back().first >= 5.0)
        earned_.push_back({now(), earnedTotal_});
    while (earned_.size() > 2 && now() - earned_[1].first > 60.0)
        earned_.pop_front();
}

void Player::bought(const std::string& what, const std::string& shelf, int price, int coinsAfter)
{
    double income = 0;
    if (!earned_.empty() && now() - earned_.front().first > 1.0)
        income = double(earnedTotal_ - earned_.front().second) / (now() - earned_.front().first);
    t_.purchases.push_back({now(), what, shelf, price, coinsAfter, income});
    lastLive_ = coinsAfter;
}

Timeline Player::run()
{
    hr::TempStore temp("hitroom-greedy");
    const log::Sink previousSink = log::setSink([this](log::Level level, std::string_view line) {
        if (level == log::Level::error)
            t_.problems.push_back("error in the log: " + std::string(line));
    });
    {
        PrefStore store;
        store.open(temp.path());
        StoreBackend backend(store);
        Prefs::setBackend(&backend);
        {
            EngineOptions eo = boot::gameEngineOptions(); // the game's systems and physics rules
            eo.seed = opt_.seed;
            eo.width = opt_.width;
            eo.height = opt_.height;
            gameManage::autoFCurrent = 0; // as in a fresh process
            Engine engine(eo);
            engine_ = &engine;
            AdService::instance().reset();
            if (!engine.loadScene("boot")) {
                t_.problems.push_back("the boot scene cannot be loaded");
            } else {
                HeadlessDriver driver(engine.world());
                runner_ = std::make_unique<ScriptRunner>(
                    engine, driver, [this](const std::string& l) { answers_.push_back(l); }, opt_.frameStep);
                while (!stop_ && (!started_ || now() < opt_.gameSeconds)) {
                    const std::string& scene = engine.world().sceneName();
                    if (scene == "game")
                        battle();
                    else if (scene == "charSelect")
                        shop();
                    else
                        exec("frames 5");
                }
                release();
                t_.gameSeconds = now();
                t_.frames = Time::frame();
                runner_.reset();
            }
            engine.world().unloadScene();
            engine_ = nullptr;
        }
        Prefs::setBackend(nullptr);
        store.close();
    }
    log::setSink(previousSink);
    return t_;
}

std::string clock(double seconds)
{
    const long s = std::lround(seconds);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

} // namespace

Timeline play(const Options& options)
{
    Player p(options);
    return p.run();
}

std::string describe(const Timeline& t)
{
    std::ostringstream s;
    char line[160];
    std::snprintf(line, sizeof line, "%9s  %-10s %-14s %8s %9s %10s %9s\n", "time", "shelf", "bought", "price",
                  "coins left", "coins/s", "gap");
    s << line;
    double last = 0, longestGap = 0, firstWeapon = -1, lastWeapon = -1, lastShop = -1;
    int weapons = 0, items = 0;
    for (const Purchase& p : t.purchases) {
        const double gap = p.time - last;
        longestGap = std::max(longestGap, gap);
        last = p.time;
        if (p.shelf == "weapon") {
            ++weapons;
            if (firstWeapon < 0)
                firstWeapon = p.time;
            lastWeapon = p.time;
        } else {
            ++items;
            lastShop = p.time;
        }
        std::snprintf(line, sizeof line, "%9s  %-10s %-14s %8d %9d %10.1f %9s\n", clock(p.time).c_str(), p.shelf.c_str(),
                      p.what.c_str(), p.price, p.coinsAfter, p.income, clock(gap).c_str());
        s << line;
    }
    s << "\nplayed " << clock(t.gameSeconds) << " of game time in " << t.frames << " frames, from the first battle ("
      << clock(t.firstBattle) << " after the boot)\n";
    s << "first weapon   " << (firstWeapon < 0 ? "never" : clock(firstWeapon)) << "\n";
    s << "all weapons    "
      << (weapons == t.weapons && lastWeapon >= 0 ? clock(lastWeapon) : "not by the end (" + std::to_string(weapons) + " of " + std::to_string(t.weapons) + ")")
      << "\n";
    s << "whole shop     "
      << (t.everything && lastShop >= 0 ? clock(lastShop) : "not by the end (" + std::to_string(items) + " of " + std::to_string(t.shopItems) + ")")
      << "\n";
    s << "longest gap    " << clock(longestGap) << " between purchases\n";
    for (const std::string& p : t.problems)
        s << "PROBLEM " << p << "\n";
    return s.str();
}

} // namespace economy
