// Jointed objects hidden and shown again come back as they were hidden, and stand back up to the
// pose they were built in: the selection carousel shows every character whole, however often.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "boot/game_systems.h"
#include "platform/ads/ads.h"
#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "selection/AnimationHandler.h"
#include "selection/gameManage_charSelect.h"

using namespace hr;

namespace {

// A shoulder: a kinematic torso and an arm hanging from it on a sprung joint, under one root.
struct Shoulder {
    GameObject* root;
    GameObject* torso;
    GameObject* arm;

    explicit Shoulder(World& w)
    {
        root = w.createObject("figure");
        auto t = std::make_unique<GameObject>("torso");
        t->setLocalPosition({0, 2, 0});
        t->add<Rigidbody>().isKinematic = true;
        t->add<BoxCollider>().size = {0.5f, 0.6f, 0.3f};
        torso = w.spawn(std::move(t));
        torso->setParent(root, true);
        auto a = std::make_unique<GameObject>("arm");
        a->setLocalPosition({0.5f, 2, 0});
        a->layer = 1;
        a->add<Rigidbody>().mass = 1;
        a->add<BoxCollider>().size = {0.4f, 0.15f, 0.15f};
        auto& j = a->add<Joint>();
        j.connectedBody = torso->get<Rigidbody>();
        j.anchor = {-0.25f, 0, 0};
        j.spring = 40;
        j.damper = 2;
        arm = w.spawn(std::move(a));
        arm->setParent(torso, true);
    }
    float gap() const
    {
        return glm::length(arm->position() + arm->rotation() * glm::vec3(-0.25f, 0, 0) - glm::vec3(0.25f, 2, 0));
    }
};

} // namespace

TEST(JointedObjectShownAgain, ComesBackAsHiddenAndStandsToItsBuiltPose)
{
    Engine e;
    Shoulder s(e.world());
    e.run(2.0, 0.02);
    const glm::vec3 rest = s.arm->position(); // hanging on its spring
    ASSERT_LT(s.gap(), 0.01f);

    // Struck, and hidden while it swings.
    s.arm->get<Rigidbody>()->addForce({0, 0, 180});
    e.run(0.1, 0.02);
    const glm::vec3 hiddenAt = s.arm->position();
    const float gapHidden = s.gap();
    ASSERT_GT(glm::distance(hiddenAt, rest), 0.03f) << "the push must swing the arm to test the rest pose";
    s.root->setActive(false);
    e.run(1.0, 0.02);
    EXPECT_LT(glm::distance(s.arm->position(), hiddenAt), 1e-4f);

    s.root->setActive(true);
    e.frames(1, 0.02);
    EXPECT_LT(glm::distance(s.arm->position(), hiddenAt), 0.015f) << "shown where it was hidden (one step on)";
    EXPECT_LT(s.gap(), gapHidden + 0.002f) << "held at its joint again";
    e.run(3.0, 0.02);
    EXPECT_LT(glm::distance(s.arm->position(), rest), 0.01f) << "back to the pose it was joined in";
    EXPECT_LT(s.gap(), 0.01f);

    // Hidden and shown again at rest, several times: nothing drifts.
    for (int i = 0; i < 3; ++i) {
        s.root->setActive(false);
        e.frames(2, 0.02);
        s.root->setActive(true);
        e.run(1.0, 0.02);
    }
    EXPECT_LT(glm::distance(s.arm->position(), rest), 0.01f);
}

namespace {

class Carousel : public ::testing::Test {
protected:
    Carousel()
    {
        Prefs::setBackend(nullptr);
        Prefs::resetMemory();
        AdService::instance().reset();
        content::clearTemplates();
    }
    ~Carousel() override
    {
        Prefs::resetMemory();
        AdService::instance().reset();
    }

    struct Part {
        Handle<GameObject> object;
        std::string path;
        glm::vec3 built;
    };

    // The scene as built from its file, before any frame: where every body part belongs. The
    // idle gestures stay out (they move the pelvis and a hand on purpose).
    void open()
    {
        ASSERT_TRUE(engine.loadScene("charSelect"));
        manager = findWithTag("gameManage")->get<gameManage_charSelect>().get();
        for (int c = 0; c < manager->players.count(); ++c) {
            GameObject& character = *manager->players[c];
            if (auto h = character.get<AnimationHandler>())
                h->setEnabled(false);
            if (auto a = character.get<Animator>())
                for (int i = 0; i < a->parameters.count(); ++i)
                    a->setBool(a->parameters[i], false);
            std::vector<GameObject*> stack{&character};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                if (o->tag == "body" && o->get<Rigidbody>())
                    parts[c].push_back({Handle<GameObject>(o), character.name + "/" + o->name, o->position()});
                for (GameObject* ch : o->children())
                    stack.push_back(ch);
            }
        }
    }

    // Every part of the character on show within 1 cm of its place in the scene file, frame by frame.
    void watch(double seconds, const std::string& step)
    {
        const double end = Time::game() + seconds;
        while (Time::game() < end - 1e-9) {
            engine.frames(1);
            const int shown = manager->currentPlayer;
            ASSERT_TRUE(manager->players[shown]->activeInHierarchy()) << step;
            for (const Part& p : parts[shown]) {
                const float off = glm::distance(p.object->position(), p.built);
                ASSERT_LT(off, 0.01f) << p.path << " at " << p.object->position().x << " " << p.object->position().y << " " << p.object->position().z << " built " << p.built.x << " " << p.built.y << " " << p.built.z << " after " << step << ", " << Time::game() << " s";
            }
        }
    }

    log::Capture log;
    Engine engine{boot::gameEngineOptions()};
    gameManage_charSelect* manager = nullptr;
    std::map<int, std::vector<Part>> parts;
};

} // namespace

TEST_F(Carousel, EveryCharacterStaysWholeThroughFullCyclesBothWaysAndTheRooms)
{
    log.mute();
    open();
    watch(1.0, "the start");
    const int steps = manager->partsObj.count() + manager->players.count() - 1; // one full round
    ASSERT_GT(steps, 2);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < steps; ++i) {
            manager->btnNext();
            watch(0.6, "next " + std::to_string(round * steps + i + 1));
        }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < steps; ++i) {
            manager->btnPrevious();
            watch(0.6, "previous " + std::to_string(round * steps + i + 1));
        }
    manager->btnPrevious(); // on to the last character, through the room panel and back
    watch(0.6, "previous onto the last character");
    manager->OnRoomsButtonClick();
    for (int i = 0; i < manager->allBgRef.count(); ++i) {
        manager->OnNextBgButtonClick();
        watch(0.6, "next room " + std::to_string(i + 1));
    }
    manager->OnPreviousBgButtonClick();
    manager->OnNextBgButtonClick();
    manager->OnSelectBackgroundButtonClick();
    watch(3.0, "the rooms and back, and 3 s");
    for (int c = 0; c < manager->players.count(); ++c) {
        manager->btnNext();
        watch(3.0, "next, and 3 s");
    }
}
