// A small battle room built in code: the manager with its placement control, characters, coin
// counter, weapon bar template, auto-fire points and panels, on a test engine without physics.
// Ray casts go to a fake physics bridge whose answer each test chooses.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/Player.h"
#include "battle/autoFireCD.h"
#include "battle/btncontrol.h"
#include "battle/control.h"
#include "battle/gameManage.h"
#include "platform/ads/ads.h"
#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/prefs.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_bridge.h"
#include "platform/ui/ui.h"
#include "platform/view/camera.h"

namespace battle_test {

// What the fixture weapons heard: "created", "mouseUp" with the object that sent it.
struct WeaponEvent {
    std::string what;
    std::string name; // the weapon's name, kept after it is gone
    hr::Handle<hr::GameObject> weapon;
    hr::Handle<hr::GameObject> from;
};
std::vector<WeaponEvent>& weaponEvents();

// A weapon that only records its creation and its release.
struct FakeWeapon : hr::Behaviour {
    void onCreated() override;
    void mouseUp(hr::GameObject* from);
};

// Answers every ray with the hit the test set (or nothing), and keeps the rays it was given.
struct FakeRays : hr::PhysicsBridge {
    std::optional<hr::RaycastHit> answer;
    std::vector<hr::Ray> rays;
    bool raycast(const hr::Ray& ray, hr::RaycastHit& hit) override
    {
        rays.push_back(ray);
        if (!answer)
            return false;
        hit = *answer;
        return true;
    }
    void hitObject(hr::GameObject* o, const glm::vec3& point)
    {
        hr::RaycastHit h;
        h.object = o;
        h.tag = o->tag;
        h.point = point;
        answer = h;
    }
};

// A store that records every write (with the game time) and every transaction.
struct RecordingPrefs : hr::PrefBackend {
    std::map<std::string, int> values;
    std::vector<std::string> journal; // "coin=5", "begin", "commit"
    std::vector<std::pair<std::string, double>> writeTimes;
    int getInt(const std::string& k, int def) const override
    {
        auto it = values.find(k);
        return it == values.end() ? def : it->second;
    }
    void setInt(const std::string& k, int v) override;
    bool hasKey(const std::string& k) const override { return values.count(k) > 0; }
    void transaction(const std::function<void()>& body) override
    {
        journal.push_back("begin");
        body();
        journal.push_back("commit");
    }
    std::vector<std::pair<std::string, int>> all() const override { return {values.begin(), values.end()}; }
};

struct RoomShape {
    std::string name;
    glm::vec3 localPosition{0.0f};
    glm::vec3 localEuler{0.0f};
    glm::vec3 localScale{1.0f};
};

struct BattleOptions {
    int weapons = 6;
    std::vector<RoomShape> rooms{{"roomA"}, {"roomB", {1, 2, 3}, {0, 90, 0}, {2, 2, 2}}};
    int characters = 3;
    int parts = 4;
    int autoFirePoints = 2;
    float autoFireCD = 30;
    std::vector<int> prices{0, 100, 200, 300, 400, 500, 600, 700};
};

inline const hr::Color templateColor{0.5f, 0.5f, 0.5f, 1.0f};

// The battle room and handles to everything a test looks at.
struct BattleRoom {
    hr::GameObject* camera = nullptr;
    hr::GameObject* floor = nullptr;
    hr::GameObject* bodyPart = nullptr;
    hr::GameObject* manager = nullptr;
    gameManage* gm = nullptr;
    control* placement = nullptr;
    std::vector<hr::GameObject*> characters;
    std::vector<hr::Animator*> heads;
    std::vector<hr::GameObject*> parts;
    hr::GameObject* playerPoint = nullptr;
    hr::GameObject* counter = nullptr;
    hr::Text* coinText = nullptr;
    hr::GameObject* bar = nullptr;
    hr::GameObject* btn = nullptr;
    std::vector<hr::GameObject*> points;
    hr::GameObject* noMoney = nullptr;
    hr::GameObject* newWeapon = nullptr;

    // The bar item of weapon i (after the manager has started).
    hr::GameObject& item(int i) const { return *bar->childAt(i + 1).require(); }
    hr::GameObject& part(int i, const char* name) const { return *item(i).child(name).require(); }
    btncontrol& button(int i, const char* name) const { return *part(i, name).get<btncontrol>(); }
    // Every live copy of the coin piece template.
    int coinPieces() const;
    // Every live copy of fixture weapon i.
    std::vector<hr::GameObject*> weaponsNamed(const std::string& name) const;
};

// Builds the room in the engine's world; nothing has started until the first frame.
BattleRoom buildBattle(const BattleOptions& o = {});

// The test engine, a fresh store and ad service, fake rays; everything put back afterwards.
class BattleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    hr::World& world() { return engine->world(); }
    void frames(int n) { engine->frames(n); }
    void run(double s) { engine->run(s); }

    std::unique_ptr<hr::Engine> engine;
    FakeRays rays;
    hr::PhysicsBridge* previousBridge = nullptr;
};

} // namespace battle_test
