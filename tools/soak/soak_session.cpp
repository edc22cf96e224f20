/*
 * Plays one seeded session of the game and checks coins, purchases, saves and leftovers as it
 * goes. run() opens a store, an engine and a script runner, then calls move() until the time is
 * up; a move is drawn from weighted chances and turned into script text for exec(). The runner
 * steps its frames through Driver into Session::frame(), so the ledger is checked while a command
 * is still running, not after it. The random generator, the current script line and the last
 * frame's coin figures are shared by all of this, so an added or reordered random draw changes
 * what a given seed plays.
 */
#include "tools/soak/soak_session.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "battle/control.h"
#include "battle/gameManage.h"
#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/app/engine.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/core/log.h"
#include "platform/device/screen.h"
#include "platform/graphics/camera.h"
#include "platform/physics/raycast.h"
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"
#include "platform/store/store_backend.h"
#include "platform/store/temp_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui.h"
#include "selection/gameManage_charSelect.h"

namespace soak {
namespace {

using namespace hr;

// A button bound to this goes to another scene: the battle, the selection, the preview.
bool leavesTheScene(const Binding& bind)
{
    // "Open" counts only when bound to a SceneLink; the same operation on another type leaves the
    // button among the ordinary ones, which may be pressed at any moment of a visit.
    return bind.operation == "btnPlay" || bind.operation == "btnCharSelect" || (bind.type == "SceneLink" && bind.operation == "Open");
}

// Takes the second field of statm, the resident pages, and scales it by the page size: 2500 pages
// of 4096 bytes give 10000 KB. Where the file cannot be read the result is 0.
long residentKb()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Ownership keys: a prefix and a decimal index.
bool ownershipKey(const std::string& key, std::string& prefix, int& index)
{
    // "parts12" yields the prefix "parts" and the index 12. A bare "parts" fails the length test
    // and "partsX" the digit test, so neither counts as something owned.
    for (const char* p : {"atkObj", "parts", "player", "BG_"}) {
        const std::string s = p;
        if (key.size() > s.size() && key.compare(0, s.size(), s) == 0 &&
            std::all_of(key.begin() + long(s.size()), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            prefix = s;
            index = std::stoi(key.substr(s.size()));
            return true;
        }
    }
    // Neither output has been written here, so a caller may read them only after true.
    return false;
}

class Session;

// Sees every periodic save of the battle manager from inside the fixed step that made it: added
// to the manager's object after the manager, it runs right after it in every step.
class SaveProbe : public Behaviour {
public:
    // Session and manager are filled in by sceneLoaded() right after the probe is added; both
    // hooks below need them.
    Session* session = nullptr;
    Handle<gameManage> manager;
    // The manager's timeTemp as last seen. A change of it is how the probe recognises a save.
    float lastSave = 0;
    // Starting from the current value keeps the first fixed step from reporting a save that was
    // not made.
    void onStart() override { lastSave = manager ? manager->timeTemp : 0; }
    void onFixedStep() override;
};

// One session from boot to quit. It is built for a single run(): the figures, the script line and
// the ledger are not reset for a second one.
class Session {
public:
    // The multiplication, which wraps at 64 bits, spreads neighbouring seeds far apart, since a
    // run over several seeds uses N, N+1 and so on.
    explicit Session(const Options& o) : opt_(o), rng_(o.seed * 0x9E3779B97F4A7C15ull + 17) {}
    Figures run();
    void frame(double dt);
    void saveSeen(int live);
    void violation(const std::string& what);

private:
    // Hands the runner's frames to the session, so that a command such as "wait 3" is checked at
    // each of its frames and not just at its end.
    class Driver : public FrameDriver {
    public:
        explicit Driver(Session& s) : s_(s) {}
        void frame(double dt) override { s_.frame(dt); }

    private:
        Session& s_;
    };

    // ---- commands ----
    bool exec(const std::string& text);
    std::string xy(const glm::vec2& screenPoint) const; // engine pixels to script pixels

    // ---- moves ----
    void move();
    void resolveAds();
    void moveBattle();
    void moveSelection();
    void moveCommon();
    void tapFloor(bool aimed);
    void tapAnywhere();
    // A point anywhere on the screen (not over the way out of the scene when staying).
    glm::vec2 anyPoint();
    bool overWayOut(const glm::vec2& screenPoint) const;
    void drag();
    void clickSomething(bool allowSwitch);
    void click(GameObject* element);
    void leaveScene();
    void rest();
    void focusLostAndBack();
    void keyOrPad();
    void toggleAds();

    // ---- what is on screen ----
    std::vector<GameObject*> clickables(bool switches) const;
    bool floorPoint(glm::vec2& screenPoint);
    // Looked up afresh on each call, because the object goes with its scene. Battle and selection
    // share the tag; which component the object carries tells them apart.
    Handle<GameObject> manager() const { return findWithTag("gameManage"); }
    gameManage* battle() const;
    gameManage_charSelect* selection() const;
    int priceOf(const std::string& key) const;

    // ---- checks ----
    void sceneLoaded();
    void checkLedger();
    std::map<std::string, int> objectNames() const;

    // ---- random ----
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    // Gives 0 to n - 1. With n of 0 or less it returns 0 and draws nothing from the generator.
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }

    Options opt_;
    Figures fig_;
    std::mt19937_64 rng_;
    // Set only while the engine in run() is alive; everything that reads it must be called between
    // those two points.
    Engine* engine_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    std::ofstream record_;
    int line_ = 1; // the script's first line is its header
    std::string lastCommand_;
    // What the runner said during the current command. exec() empties it before each one, so the
    // last entry belongs to the command that failed.
    std::vector<std::string> answers_;
    std::set<std::string> warningsSeen_;

    // the scene visit
    long long loadsSeen_ = 0;
    // Keeps the name of the scene being left until sceneLoaded() replaces it, which is how a
    // return from the preview is noticed.
    std::string scene_;
    double visitStart_ = 0;
    double visitBudget_ = 60;
    double lastRest_ = 0;
    // False from a scene load until move() has let the scene settle and counted its objects;
    // rest() compares nothing before that.
    bool baselineTaken_ = false;
    std::size_t baselineObjects_ = 0;
    std::size_t baselineRoutines_ = 0;
    std::map<std::string, int> baselineNames_;
    bool restedThisVisit_ = false;
    bool wayOutReported_ = false;

    // the ledger, frame to frame
    bool havePrev_ = false;
    int prevStored_ = 0;
    std::set<std::string> prevOwned_;
    // Whether the manager's coinCount may be believed yet. It is false for the check made at the
    // scene load itself and true from the next frame on.
    bool liveValid_ = false;
    bool havePrevLive_ = false;
    int prevLive_ = 0;
    // Set when a rewarded ad is about to be completed and cleared by the next ledger check. It
    // lifts the exact price test for that check, as a reward may come in along with the item.
    bool rewardPending_ = false;
    int lastLiveInBattle_ = -1; // the battle's live total at the end of the last frame
    bool stopped_ = false; // content failed to load: nothing more can be played
};

void SaveProbe::onFixedStep()
{
    // An exact comparison of floats works here because lastSave is a plain copy of the same field,
    // not a recomputed value.
    if (!manager || manager->timeTemp == lastSave)
        return;
    lastSave = manager->timeTemp;
    session->saveSeen(manager->coinCount);
}

// ------------------------------------------------------------------------------------------

void Session::violation(const std::string& what)
{
    // The script line and the command lead from the message to the place in a recorded script.
    // After 200 entries further ones are dropped, and the main loop in run() ends at the same
    // number.
    std::ostringstream s;
    s.precision(3);
    s << std::fixed << "t=" << Time::game() << " line " << line_ << " (" << lastCommand_ << ") [" << scene_ << "]: " << what;
    if (fig_.violations.size() < 200)
        fig_.violations.push_back(s.str());
}

void Session::saveSeen(int live)
{
    ++fig_.saves;
    // Runs inside the fixed step that saved, before later steps can credit more coins, so the two
    // totals must be exactly equal.
    const int stored = Prefs::getInt("coin");
    if (stored != live)
        violation("periodic save stored " + std::to_string(stored) + " while the live total is " + std::to_string(live));
}

bool Session::exec(const std::string& text)
{
    std::vector<ScriptCommand> commands;
    ScriptError error;
    // The parser numbers its text from 1, so lines are shifted to their place in the whole script.
    // With line_ at 1 for the header, the first command gets 2 + (1 - 1) = 2.
    const int firstLine = line_ + 1;
    if (!parseScript(text + "\n", commands, error)) {
        violation("the soak made a bad command \"" + text + "\": " + error.message());
        return false;
    }
    // Written before the command runs, so the script also holds the one that went wrong. Text that
    // does not parse is left out and does not advance line_.
    if (record_)
        record_ << text << "\n";
    bool ok = true;
    for (ScriptCommand& c : commands) {
        c.line = firstLine + (c.line - 1);
        line_ = c.line;
        lastCommand_ = c.name;
        for (const auto& a : c.args)
            lastCommand_ += " " + a;
        ++fig_.commands;
        answers_.clear();
        // Commands are run one by one so that the exit code and the answers can be tied to a
        // single command.
        const int code = runner_->run({c});
        // Code 3 ends the session through stopped_. Other non-zero codes are reported below and
        // play goes on.
        if (code == 3) {
            violation("content cannot be loaded");
            stopped_ = true;
            return false;
        }
        if (code != 0) {
            violation("runner ended the command with code " + std::to_string(code) +
                      (answers_.empty() ? std::string() : ": " + answers_.back()));
            ok = false;
        }
    }
    return ok;
}

std::string Session::xy(const glm::vec2& p) const
{
    char buf[64];
    // Script pixels count y from the top, engine pixels from the bottom: on a screen 720 high,
    // (100.4, 700) becomes "100 20".
    std::snprintf(buf, sizeof buf, "%d %d", int(std::lround(p.x)), int(std::lround(double(screen::height()) - p.y)));
    return buf;
}

// The pointer is good only while the scene stands, so it is fetched again for each use and not
// kept across a command.
gameManage* Session::battle() const
{
    const Handle<GameObject> m = manager();
    if (!m)
        return nullptr;
    auto b = m->get<gameManage>();
    return b ? b.get() : nullptr;
}

gameManage_charSelect* Session::selection() const
{
    const Handle<GameObject> m = manager();
    if (!m)
        return nullptr;
    auto s = m->get<gameManage_charSelect>();
    return s ? s.get() : nullptr;
}

// Gives 0 for a key that is no ownership key, an index outside the list, or an item whose price
// list belongs to the other scene. The ledger takes 0 as "costs nothing" and does not count it as
// a purchase.
int Session::priceOf(const std::string& key) const
{
    std::string prefix;
    int i = 0;
    if (!ownershipKey(key, prefix, i))
        return 0;
    auto at = [&](const List<int>& l) { return i >= 0 && i < l.count() ? l[i] : 0; };
    if (prefix == "atkObj") {
        if (const gameManage* b = battle())
            return at(b->atkObjPiece);
    } else if (const gameManage_charSelect* s = selection()) {
        if (prefix == "parts")
            return at(s->pieceCount);
        // Index 0 is free whatever the list says; the same holds for "BG_" below.
        if (prefix == "player")
            return i == 0 ? 0 : at(s->playerUnlockCost);
        if (prefix == "BG_")
            return i == 0 ? 0 : at(s->bgUnclockCost);
    }
    return 0;
}

// ------------------------------------------------------------------------------------------

void Session::frame(double dt)
{
    World& w = engine_->world();
    w.frame(dt);
    ++fig_.frames;
    fig_.maxLiveObjects = std::max(fig_.maxLiveObjects, w.liveObjectCount());
    fig_.maxRoutines = std::max(fig_.maxRoutines, w.routineCount());
    // Memory is sampled every 1200 frames to avoid reading /proc on each one; run() adds the start
    // and end values, so a short session still has a maximum.
    if (fig_.frames % 1200 == 0)
        fig_.rssMaxKb = std::max(fig_.rssMaxKb, residentKb());
    // The load counter is compared, not the name, so reloading the same scene also starts a new
    // visit. sceneLoaded() does its own ledger check, hence the return.
    if (w.scenesLoaded() != loadsSeen_) {
        loadsSeen_ = w.scenesLoaded();
        sceneLoaded();
        return;
    }
    checkLedger();
}

void Session::sceneLoaded()
{
    World& w = engine_->world();
    // Has to be read before scene_ is overwritten on the next line.
    const bool backFromSideTrip = scene_ == "preview";
    scene_ = w.sceneName();
    ++fig_.sceneLoads;
    ++fig_.scenes[scene_];
    visitStart_ = Time::game();
    lastRest_ = visitStart_;
    // The inner max keeps the range valid when longestVisit is set below shortestVisit; the visit
    // then lasts shortestVisit.
    visitBudget_ = uniform(opt_.shortestVisit, std::max(opt_.shortestVisit, opt_.longestVisit));
    // The preview is a side trip from the shop: a few animations, then back, and on from there
    // as the visit it interrupted would have gone.
    if (scene_ == "preview")
        visitBudget_ = uniform(2, 8);
    else if (backFromSideTrip)
        visitBudget_ = 0;
    baselineTaken_ = false;
    // After a side trip the budget is 0 and the visit counts as rested, so move() goes straight to
    // leaving once the baseline is taken.
    restedThisVisit_ = backFromSideTrip;
    wayOutReported_ = false;
    liveValid_ = false;
    havePrevLive_ = false;
    // Every coin credited in a battle is stored when it ends (its objects are gone by now, the
    // next scene has not started).
    if (lastLiveInBattle_ >= 0 && Prefs::getInt("coin") < lastLiveInBattle_)
        violation("the battle ended with " + std::to_string(lastLiveInBattle_) + " coins but " +
                  std::to_string(Prefs::getInt("coin")) + " are stored");
    // -1 stands for "no battle total seen", so loads that do not follow a battle skip the test
    // above.
    lastLiveInBattle_ = -1;
    if (gameManage* b = battle()) {
        // Added by hand at each battle load, since the probe is destroyed with the manager's
        // object when the scene goes.
        SaveProbe& probe = b->gameObject().add<SaveProbe>();
        probe.session = this;
        probe.manager = Handle<gameManage>(b);
    }
    // The stored side carries over: the store outlives the scene.
    checkLedger();
}

// Compares the store and the live total with those of the last check. The store is followed across
// scene loads, the live total only within one scene.
void Session::checkLedger()
{
    const int stored = Prefs::getInt("coin");
    std::set<std::string> owned;
    for (const auto& [key, value] : Prefs::all()) {
        std::string prefix;
        int i = 0;
        // Only the value 1 means owned; a key present with another value is treated as not bought.
        if (value == 1 && ownershipKey(key, prefix, i))
            owned.insert(key);
    }
    int price = 0;
    int bought = 0;
    // The first check of a session has nothing to compare with and only records the state, so what
    // a given store already owns is not counted as purchases.
    if (havePrev_) {
        for (const auto& k : prevOwned_)
            if (!owned.count(k))
                violation("purchase lost: " + k + " no longer holds 1");
        for (const auto& k : owned)
            if (!prevOwned_.count(k)) {
                // Prices are summed because several items may turn up between two checks; free
                // ones are accepted without raising the purchase count.
                const int p = priceOf(k);
                price += p;
                if (p > 0)
                    ++bought;
            }
        fig_.purchases += bought;
    }
    if (stored < 0)
        violation("stored coin total is negative: " + std::to_string(stored));
    // Coins may fall by no more than what was bought. From 500 with a purchase of 120, a total of
    // 380 passes and 379 is reported; a higher total passes too, since coins may have come in
    // meanwhile.
    if (havePrev_ && stored < prevStored_ - price)
        violation("stored coins fell from " + std::to_string(prevStored_) + " to " + std::to_string(stored) +
                  " with purchases worth " + std::to_string(price));
    // In the selection the price must match exactly. The battle is left out because coins are
    // earned there in the same frames, and a frame with a pending reward for the same reason.
    if (havePrev_ && bought > 0 && scene_ == "charSelect" && !rewardPending_ && stored != prevStored_ - price)
        violation("an item was granted but the stored coins went from " + std::to_string(prevStored_) + " to " +
                  std::to_string(stored) + " for a price of " + std::to_string(price));

    // The live total of the scene's manager, once it has started.
    int live = 0;
    bool haveLive = false;
    if (const gameManage* b = battle()) {
        live = b->coinCount;
        haveLive = true;
    } else if (const gameManage_charSelect* s = selection()) {
        live = s->coinCount;
        haveLive = true;
    }
    if (haveLive && liveValid_) {
        if (live < 0)
            violation("live coin total is negative: " + std::to_string(live));
        // The same rule as for the stored coins, applied to the manager's own count, which can
        // change between saves.
        if (havePrevLive_ && live < prevLive_ - price)
            violation("live coins fell from " + std::to_string(prevLive_) + " to " + std::to_string(live) +
                      " with purchases worth " + std::to_string(price));
        if (battle()) {
            // Kept for the moment the battle is gone: sceneLoaded() and the end of run() hold the
            // store against it. Earnings below are net rises, so a frame that goes from 100 to 80
            // adds nothing even if coins came in during it.
            lastLiveInBattle_ = live;
            if (havePrevLive_ && live > prevLive_)
                fig_.coinsEarned += live - prevLive_;
            // The battle stores only its live total: the store can never be ahead of it.
            if (stored > live)
                violation("stored coins " + std::to_string(stored) + " are above the live total " + std::to_string(live));
            if (bought > 0 && stored != live)
                violation("unlock stored " + std::to_string(stored) + " but the live total is " + std::to_string(live));
        }
        prevLive_ = live;
        havePrevLive_ = true;
    }
    liveValid_ = haveLive; // from the second frame of a scene on, its manager has started
    // Cleared after one check, so the reward exemption cannot hide a wrong price in a later frame.
    rewardPending_ = false;
    prevStored_ = stored;
    prevOwned_ = std::move(owned);
    havePrev_ = true;
}

// Counts objects by name, so that rest() can say which kind has grown and not just by how many.
std::map<std::string, int> Session::objectNames() const
{
    std::map<std::string, int> names;
    for (GameObject* o : engine_->world().objects())
        ++names[o->name];
    return names;
}

// ------------------------------------------------------------------------------------------

std::vector<GameObject*> Session::clickables(bool switches) const
{
    std::vector<GameObject*> found;
    for (GameObject* o : engine_->world().objects()) {
        auto b = o->get<Button>();
        // Leaves out buttons that are inactive, not interactable or refused by the runner's click
        // test, since clicking them would be reported as a failed command.
        if (!b || !o->activeInHierarchy() || !b->interactable || !ui::clickProblem(*o).empty())
            continue;
        // The runner's own test: the topmost element at the centre is the element or inside it.
        GameObject* top = ui::hitTest(ui::elementCenter(*o)).get();
        if (top != o && !(top && top->isDescendantOf(o)))
            continue;
        bool isSwitch = false;
        for (const Binding& bind : b->onClick)
            isSwitch = isSwitch || leavesTheScene(bind);
        // Splits the buttons into two groups: with switches true the ways out of the scene, with
        // false all the rest. The pointers must be used before the next frame, which may destroy
        // the objects.
        if (isSwitch == switches)
            found.push_back(o);
    }
    return found;
}

// Tries up to 16 random points. The argument is overwritten even when none hits the floor, so on
// false its value is just the last miss.
bool Session::floorPoint(glm::vec2& p)
{
    const Handle<Camera> cam = Camera::main();
    if (!cam)
        return false;
    for (int tries = 0; tries < 16; ++tries) {
        p = anyPoint();
        RaycastHit hit;
        if (physics::raycast(cam->screenPointToRay(p), hit) && hit.tag == "groud")
            return true;
    }
    return false;
}

void Session::tapFloor(bool aimed)
{
    glm::vec2 p;
    if (!floorPoint(p))
        return tapAnywhere();
    // Counted after the fallback, because tapAnywhere() counts its own tap.
    ++fig_.taps;
    if (!aimed) {
        exec("tap " + xy(p));
        exec("frames 1"); // the release reaches the game in the next frame
        return;
    }
    // Held a while and moved about: the weapon follows the finger, a knife aims meanwhile.
    exec("down " + xy(p));
    exec("wait " + std::to_string(uniform(0.05, 0.6)));
    // Zero to two moves. A separate q is used because a failed search would otherwise replace p,
    // and the release below must happen where the finger last was.
    for (int n = below(3); n > 0; --n) {
        glm::vec2 q;
        if (floorPoint(q)) {
            p = q;
            exec("move " + xy(p));
            exec("frames " + std::to_string(1 + below(10)));
        }
    }
    exec("up " + xy(p));
    exec("frames 1");
}

bool Session::overWayOut(const glm::vec2& p) const
{
    if (!opt_.stay)
        return false;
    // Climbs from the element under the point to its ancestors, because the point may lie on a
    // label or image inside the button.
    for (GameObject* o = ui::eventTarget(p).get(); o; o = o->parentPtr())
        if (auto b = o->get<Button>())
            for (const Binding& bind : b->onClick)
                if (leavesTheScene(bind))
                    return true;
    return false;
}

glm::vec2 Session::anyPoint()
{
    glm::vec2 p;
    // Draws again until the point is clear of a way out. Unless the session stays in its scene,
    // overWayOut() is false and the first point is taken.
    do
        p = {float(uniform(0, screen::width())), float(uniform(0, screen::height()))};
    while (overWayOut(p));
    return p;
}

void Session::tapAnywhere()
{
    ++fig_.taps;
    const glm::vec2 p = anyPoint();
    exec("tap " + xy(p));
    exec("frames 1");
}

void Session::drag()
{
    ++fig_.taps;
    glm::vec2 p = anyPoint();
    exec("down " + xy(p));
    for (int n = 1 + below(5); n > 0; --n) {
        p += glm::vec2(float(uniform(-200, 200)), float(uniform(-200, 200)));
        // Steps go up to 200 pixels either way on both axes, so the point is held within the
        // screen.
        p = glm::clamp(p, glm::vec2(0.0f), glm::vec2(float(screen::width()), float(screen::height())));
        // A frame between the moves lets the game see the finger at each place and not just at the
        // last.
        exec("frames 1");
        exec("move " + xy(p));
    }
    exec("frames 1");
    exec("up " + xy(p));
    exec("frames 1");
}

void Session::clickSomething(bool allowSwitch)
{
    std::vector<GameObject*> c = clickables(false);
    if (allowSwitch) {
        const auto s = clickables(true);
        c.insert(c.end(), s.begin(), s.end());
    }
    // With nothing to press, for instance under a covering panel, a tap still keeps the session
    // going.
    if (c.empty())
        return tapAnywhere();
    GameObject* o = c[std::size_t(below(int(c.size())))];
    click(o);
}

void Session::click(GameObject* o)
{
    ++fig_.clicks;
    // The path is built before the command runs; afterwards the element may no longer exist, so it
    // is not touched again. The quotes keep names with spaces in one argument.
    exec("click \"" + engine_->world().pathOf(o) + "\"");
    exec("frames 1"); // a button acts on the release, in the next frame
}

void Session::leaveScene()
{
    // The way on (to the battle, back to the selection) before a side trip to the preview,
    // which is taken now and then; from the preview its way back is the way on.
    const auto s = clickables(true);
    // A SceneLink is a side trip except in the preview, where it is the way back and must be taken
    // at once.
    auto sideTrip = [&](GameObject* o) {
        for (const Binding& bind : o->get<Button>()->onClick)
            if (bind.type == "SceneLink")
                return scene_ != "preview";
        return false;
    };
    for (GameObject* o : s)
        if (!sideTrip(o)) {
            click(o);
            return;
        }
    // Only side trips are left at this point. They are taken three times in ten; otherwise
    // something else is pressed and the next move tries again.
    if (!s.empty() && chance(0.3)) {
        click(s.front());
        return;
    }
    // The way out is hidden or covered (a panel, a character not owned yet): a player presses
    // something else first. Only the battle's way back may be called as its button would.
    const double over = Time::game() - visitStart_ - visitBudget_;
    // More than 60 s over its budget, the battle is left by calling the manager directly. It
    // returns here, so the 300 s report below concerns the other scenes.
    if (over > 60 && battle()) {
        exec("call \"" + engine_->world().pathOf(manager().get()) + "\" btnCharSelect");
        exec("frames 1");
        return;
    }
    // Reported once per visit, as this is reached again on each further move and would soon fill
    // the list of violations.
    if (over > 300 && !wayOutReported_) {
        violation("no way out of the scene for 300 s");
        wayOutReported_ = true;
    }
    clickSomething(false);
}

void Session::rest()
{
    // Nothing may stay held: a tap on the floor lets the held weapon go (and the new one too).
    if (gameManage* b = battle()) {
        // A held weapon would otherwise be counted as an object left behind.
        auto c = b->gameObject().get<control>();
        if (c && c->atkObjTemp)
            tapFloor(false);
    }
    exec("wait " + std::to_string(opt_.restSeconds));
    resolveAds();
    // Set before the early return below, so that a rest which could not be compared still counts
    // as taken.
    lastRest_ = Time::game();
    restedThisVisit_ = true;
    // A scene loaded during the wait clears baselineTaken_, so the new scene is not measured
    // against the old one's counts.
    if (engine_->world().scenesLoaded() != loadsSeen_ || !baselineTaken_)
        return;
    ++fig_.rests;
    World& w = engine_->world();
    // Only growth is reported, as a scene may use up objects it began with. The total decides and
    // the names explain: a name that went from 2 to 5 adds "+3", but one up by three and another
    // down by three pass.
    if (w.liveObjectCount() > baselineObjects_) {
        std::string extra;
        const auto now = objectNames();
        for (const auto& [name, n] : now) {
            const auto it = baselineNames_.find(name);
            const int before = it == baselineNames_.end() ? 0 : it->second;
            if (n > before)
                extra += " " + name + " +" + std::to_string(n - before);
        }
        violation("objects left after a rest: " + std::to_string(w.liveObjectCount()) + " (at the start of the scene " +
                  std::to_string(baselineObjects_) + "):" + extra);
    }
    if (w.routineCount() > baselineRoutines_)
        violation("routines left after a rest: " + std::to_string(w.routineCount()) + " (at the start " +
                  std::to_string(baselineRoutines_) + ")");
}

// The check comes right after the command and before further frames, so a periodic save cannot
// make up for a missing one. The game then stays out of focus for 1 to 120 frames.
void Session::focusLostAndBack()
{
    ++fig_.focusLosses;
    exec("focus lost");
    // The battle writes its live total when focus goes: the system may end the process now.
    if (const gameManage* b = battle())
        if (Prefs::getInt("coin") != b->coinCount)
            violation("focus lost with " + std::to_string(b->coinCount) + " coins live but " +
                      std::to_string(Prefs::getInt("coin")) + " stored");
    exec("frames " + std::to_string(1 + below(120)));
    exec("focus gained");
}

void Session::keyOrPad()
{
    ++fig_.taps;
    switch (below(3)) {
    case 0:
        exec("key down space");
        exec("wait " + std::to_string(uniform(0, 0.5)));
        exec("key up space");
        break;
    case 1:
        exec("pad down a");
        exec("wait " + std::to_string(uniform(0, 1.2)));
        exec("pad up a");
        break;
    default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "stick %.2f %.2f", uniform(-1, 1), uniform(-1, 1));
        exec(buf);
        exec("frames " + std::to_string(1 + below(30)));
        // Back to the centre, or the stick would stay tilted through the moves that follow.
        exec("stick 0 0");
        break;
    }
    }
    exec("frames 1");
}

void Session::toggleAds()
{
    // Changes only whether an ad is available; one that is then shown is dealt with by
    // resolveAds(). Six in ten calls concern rewarded ads and seven in ten switch on, so 42% make
    // a rewarded ad ready.
    const bool rewarded = chance(0.6);
    exec(std::string("ad ready ") + (rewarded ? "rewarded" : "fullscreen") + (chance(0.7) ? " on" : " off"));
}

void Session::resolveAds()
{
    // Closing one ad may bring up another, so it looks again, up to four times. What is still
    // showing then is left to the next move(), which begins here.
    for (int guard = 0; guard < 4; ++guard) {
        AdService& ads = AdService::instance();
        if (ads.rewardedShowing()) {
            exec("frames " + std::to_string(1 + below(90)));
            const bool completed = chance(0.7);
            completed ? ++fig_.adsCompleted : ++fig_.adsSkipped;
            // Set after the waiting frames, whose ledger checks would clear it, and before the
            // command that may pay the reward.
            rewardPending_ = completed;
            exec(std::string("ad finish ") + (completed ? "completed" : "skipped"));
            exec("frames 1");
        } else if (ads.fullscreenShowing()) {
            ++fig_.fullscreenAds;
            exec("frames " + std::to_string(1 + below(90)));
            exec("ad close");
        } else {
            return;
        }
    }
}

void Session::moveCommon()
{
    // The limits are cumulative: 35% waiting, 20% taps, 10% each for drags, keys and ads, 7% focus
    // losses and 8% clicks. A draw of 60 is a drag.
    const int r = below(100);
    if (r < 35)
        exec("wait " + std::to_string(uniform(0.05, 3)));
    else if (r < 55)
        tapAnywhere();
    else if (r < 65)
        drag();
    else if (r < 75)
        keyOrPad();
    else if (r < 85)
        toggleAds();
    else if (r < 92)
        focusLostAndBack();
    else
        clickSomething(false);
}

void Session::moveBattle()
{
    // The last 28% goes to the common moves, so a focus loss is about 2% of the battle's moves
    // (0.28 x 0.07).
    const int r = below(100);
    if (r < 30)
        tapFloor(false);
    else if (r < 42)
        tapFloor(true);
    else if (r < 72)
        clickSomething(false);
    else
        moveCommon();
}

void Session::moveSelection()
{
    const int r = below(100);
    if (r < 65)
        clickSomething(false);
    else
        moveCommon();
}

void Session::move()
{
    // Comes first so that an ad left showing by the last move is settled before new input is
    // chosen.
    resolveAds();
    World& w = engine_->world();
    const long long loads = w.scenesLoaded();
    if (!baselineTaken_) {
        // A second of the new scene with no input: what it holds of its own.
        exec("wait 1");
        // The scene changed during the second of quiet, so the counts would belong to the wrong
        // one; the next move starts over for the new scene.
        if (w.scenesLoaded() != loads)
            return;
        // Taken after the scene has started, so that objects and routines it makes for itself are
        // not reported later as left behind.
        baselineTaken_ = true;
        baselineObjects_ = w.liveObjectCount();
        baselineRoutines_ = w.routineCount();
        baselineNames_ = objectNames();
        return;
    }
    if (scene_ != "game" && scene_ != "charSelect" && scene_ != "preview") {
        // The boot scene moves on by itself.
        exec("wait 0.5");
        if (Time::game() - visitStart_ > 30)
            violation("still in scene " + scene_ + " after 30 s");
        return;
    }
    const double inScene = Time::game() - visitStart_;
    // Past the budget, a visit rests first with a chance of 60% per move, then tries to leave.
    // leaveScene() may fail to find a way, so this branch can be entered many times.
    if (inScene > visitBudget_ && !opt_.stay) {
        // Most visits end with a quiet spell, so that what they left behind is counted.
        if (!restedThisVisit_ && scene_ != "preview" && chance(0.6)) {
            rest();
            return;
        }
        leaveScene();
        return;
    }
    // Long visits also rest in the middle: from 60 s after the last rest, three moves in a hundred
    // do.
    if (Time::game() - lastRest_ > 60 && chance(0.03)) {
        rest();
        return;
    }
    if (scene_ == "game")
        moveBattle();
    else
        moveSelection();
}

Figures Session::run()
{
    // Declared before the store, so that the temporary path outlives the store opened on it. A
    // path given in the options is used instead and keeps what the session saved.
    hr::TempStore temp("hitroom-soak");
    const std::string storePath = opt_.prefsPath.empty() ? temp.path() : opt_.prefsPath;
    if (!opt_.recordPath.empty()) {
        record_.open(opt_.recordPath, std::ios::trunc);
        record_.precision(17);
        record_ << "# hitroom --headless --seed " << opt_.seed << " --size " << opt_.width << "x" << opt_.height
                << " --scene " << opt_.scene << "\n";
    }

    // Errors are violations each time; a warning is kept once per text. The sink holds this
    // session's address, so the previous one must be restored before the session ends.
    const log::Sink previousSink = log::setSink([this](log::Level level, std::string_view line) {
        if (level == log::Level::error)
            violation("error in the log: " + std::string(line));
        else if (level == log::Level::warning && warningsSeen_.insert(std::string(line)).second)
            fig_.warnings.push_back(std::string(line));
    });
    fig_.rssStartKb = residentKb();

    {
        // The nested blocks fix the order of the ending: the engine is destroyed first, then the
        // backend is unhooked, then the store is closed. The game may still save until the engine
        // is gone.
        PrefStore store;
        store.open(storePath);
        StoreBackend backend(store);
        Prefs::setBackend(&backend);
        {
            EngineOptions eo = boot::gameEngineOptions();
            eo.seed = opt_.seed;
            eo.width = opt_.width;
            eo.height = opt_.height;
            // A session plays as a fresh process would: the class-wide auto-fire index is the
            // one piece of game state that outlives scenes.
            gameManage::autoFCurrent = 0;
            Engine engine(eo);
            engine_ = &engine;
            // The ad service is shared by the whole process, so an earlier session's state would
            // otherwise carry into this one.
            AdService::instance().reset();
            if (!engine.loadScene(opt_.scene)) {
                violation("scene " + opt_.scene + " cannot be loaded");
            } else {
                Driver driver(*this);
                runner_ = std::make_unique<ScriptRunner>(
                    engine, driver, [this](const std::string& l) { answers_.push_back(l); }, opt_.frameStep);
                // Set before the first frame, so that frame() does not take the starting scene for
                // a new load and count it twice.
                loadsSeen_ = engine.world().scenesLoaded();
                sceneLoaded();
                const double end = Time::game() + opt_.gameSeconds;
                double lastTime = Time::game();
                long long lastFrames = fig_.frames;
                int stillMoves = 0;
                while (Time::game() < end && fig_.violations.size() < 200 && !stopped_) {
                    move();
                    // Watches for a game that no longer advances. Frames are counted for a clock
                    // that stands still while frames run, moves for commands that step no frame at
                    // all; more than 3000 of either ends the session.
                    if (Time::game() > lastTime) {
                        lastTime = Time::game();
                        lastFrames = fig_.frames;
                        stillMoves = 0;
                    } else if (fig_.frames - lastFrames > 3000 || ++stillMoves > 3000) {
                        AdService& ads = AdService::instance();
                        violation(std::string("game time stands still (paused ") +
                                  std::to_string(engineClock().pauseCount) + ", time scale " +
                                  std::to_string(Time::scale()) + ", full-screen ad " +
                                  (ads.fullscreenShowing() ? "shown" : "not shown") + ", rewarded ad " +
                                  (ads.rewardedShowing() ? "shown" : "not shown") + ")");
                        break;
                    }
                }
                // An ad still open is finished before the game is told to quit.
                resolveAds();
                fig_.gameSeconds = Time::game();
                // The runner was built on the engine and the local driver, so it goes before
                // either of them does.
                runner_.reset();
            }
            // Quit is announced while the scene still exists, so its objects can save; only then
            // is it unloaded and the store compared.
            engine.world().broadcastQuit();
            engine.world().unloadScene();
            // No further scene load will make this check for a battle that was still running at
            // the end.
            if (lastLiveInBattle_ >= 0 && Prefs::getInt("coin") < lastLiveInBattle_)
                violation("the game quit in a battle with " + std::to_string(lastLiveInBattle_) + " coins but " +
                          std::to_string(Prefs::getInt("coin")) + " are stored");
            engine_ = nullptr;
        }
        Prefs::setBackend(nullptr);
        store.close();
    }
    // Measured after the engine and the store are gone, so a rise over the start is memory the
    // process still holds.
    fig_.rssEndKb = residentKb();
    fig_.rssMaxKb = std::max({fig_.rssMaxKb, fig_.rssStartKb, fig_.rssEndKb});
    log::setSink(previousSink);
    return fig_;
}

} // namespace

// A new Session for each call, so nothing of the ledger or the random state passes from one seed
// to the next.
Figures run(const Options& options)
{
    Session s(options);
    return s.run();
}

std::string describe(const Figures& f)
{
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << "game time " << f.gameSeconds << " s, frames " << f.frames << ", commands " << f.commands
      << ", taps " << f.taps << ", clicks " << f.clicks << ", purchases " << f.purchases << "\n"
      << "rewarded ads completed " << f.adsCompleted << ", skipped " << f.adsSkipped << ", full-screen ads "
      << f.fullscreenAds << ", focus losses " << f.focusLosses << "\n"
      << "scene loads " << f.sceneLoads << " (";
    bool first = true;
    for (const auto& [name, n] : f.scenes) {
        s << (first ? "" : ", ") << name << " " << n;
        first = false;
    }
    // Memory is printed in whole megabytes rounded down: 2047 KB shows as 1 MB.
    s << "), periodic saves checked " << f.saves << ", rests checked " << f.rests << ", coins earned "
      << f.coinsEarned << "\n"
      << "live objects at most " << f.maxLiveObjects << ", routines at most " << f.maxRoutines << ", resident memory "
      << f.rssStartKb / 1024 << " MB at the start, " << f.rssMaxKb / 1024 << " MB at most, " << f.rssEndKb / 1024
      << " MB at the end\n"
      << "warnings " << f.warnings.size() << ", violations " << f.violations.size() << "\n";
    for (const auto& w : f.warnings)
        s << "  warning: " << w << "\n";
    // Lists the first 40 violations; the number above counts all that were kept.
    for (std::size_t i = 0; i < f.violations.size() && i < 40; ++i)
        s << "  VIOLATION " << f.violations[i] << "\n";
    return s.str();
}

} // namespace soak
