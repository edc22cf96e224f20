// The type registry as content sees it: aliases of renamed types, and copies of engine
// components that carry every field but none of the engine's bookkeeping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/json_codecs.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "weapons/existTime.h"

using namespace hr;

namespace {

class TypesTest : public ::testing::Test {
protected:
    void SetUp() override { engineClock() = Clock{}; }
    World world;
};

TEST_F(TypesTest, AnAliasLoadsTheRenamedTypeWithItsFields)
{
    TypeRegistry::instance().alias("lifeTimer", "existTime");
    content::buildSceneFromText(world, R"({"objects": [
        {"name": "spark", "components": [{"type": "lifeTimer", "eTime": 4.5}]}
    ]})", "scenes/old.json");
    auto spark = world.findPath("spark");
    ASSERT_TRUE(spark);
    Handle<existTime> timer = spark->get<existTime>();
    ASSERT_TRUE(timer.get()) << "the old name made no existTime";
    EXPECT_EQ(timer->eTime, 4.5f);
    // The type keeps its own name: printed and bound by the name it has now.
    EXPECT_EQ(timer->typeName(), "existTime");
    EXPECT_EQ(TypeRegistry::instance().find("lifeTimer"), TypeRegistry::instance().find("existTime"));
}

TEST_F(TypesTest, AnAliasNeedsARegisteredTypeAndNeverHidesOne)
{
    EXPECT_THROW(TypeRegistry::instance().alias("ghost", "NoSuchType"), std::logic_error);
    EXPECT_EQ(TypeRegistry::instance().find("ghost"), nullptr);
    // A registered name always means its own type, whatever an alias says.
    TypeRegistry local;
    addType<existTime>(local, "existTime", [](auto& t) { HR_FIELD(t, eTime); });
    addType<Rigidbody>(local, "Rigidbody");
    local.alias("Rigidbody", "existTime");
    EXPECT_EQ(local.find("Rigidbody")->type, std::type_index(typeid(Rigidbody)));
}

// A template's copy of an engine component has every content field of the original, and a
// joint's copy its rest pose too.
TEST_F(TypesTest, CopiesCarryEveryField)
{
    content::buildSceneFromText(world, R"({"objects": [
        {"name": "anchor", "components": [{"type": "Rigidbody", "isKinematic": true}]},
        {"name": "part", "components": [
            {"type": "Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false, "continuous": true,
             "drag": 0.5, "angularDrag": 0.25, "initialSpeed": 7, "freezeRotation": true},
            {"type": "BoxCollider", "enabled": false, "isTrigger": true, "takesRays": false,
             "center": [1, 2, 3], "friction": 0.2, "bounciness": 0.7, "size": [2, 3, 4]},
            {"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 2, "friction": 0.1},
            {"type": "Joint", "connectedBody": "anchor", "anchor": [0, 1, 0], "axis": [0, 0, 1], "kind": 1,
             "swingLimit": 10, "twistLimit": 5, "spring": 40, "damper": 2}]}
    ]})", "scenes/copy.json");
    GameObject* part = world.findPath("part").get();
    ASSERT_TRUE(part);
    auto& joint = *part->get<Joint>();
    joint.restTaken = true; // the rest pose is the joint's own, and goes with its copy
    joint.restPosition = {1, 2, 3};

    PrintContext pc{[this](const GameObject* o) { return world.pathOf(o); }};
    for (const auto& c : part->components()) {
        SCOPED_TRACE(c->typeName());
        const TypeInfo* t = c->type();
        ASSERT_TRUE(t);
        const std::unique_ptr<Component> copy = t->clone(*c);
        ASSERT_FALSE(t->fields.empty());
        for (const auto& f : t->fields)
            EXPECT_EQ(f.print(*copy, pc), f.print(*c, pc)) << f.name;
        if (auto* j = dynamic_cast<Joint*>(copy.get())) {
            EXPECT_TRUE(j->restTaken);
            EXPECT_EQ(j->restPosition, glm::vec3(1, 2, 3));
        }
    }
}

// Types are listed by hand now, so a new behaviour left out of the list would load nowhere:
// every component class the game's folders declare must be in the registry.
TEST(GameTypes, EveryComponentClassOfTheGameIsListed)
{
    const std::regex decl(R"(^(?:class|struct) +(\w+)(?: final)? *: *public +(?:hr::)?(?:Behaviour|Component)\b)");
    int seen = 0;
    for (const char* folder : {"battle", "weapons", "selection", "boot", "widgets"}) {
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(HITROOM_SOURCE_DIR) / folder)) {
            if (e.path().extension() != ".h")
                continue;
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, decl))
                    continue;
                ++seen;
                EXPECT_TRUE(TypeRegistry::instance().find(m[1].str())) << m[1] << " (" << e.path().filename() << ") is not registered";
            }
        }
    }
    EXPECT_GT(seen, 0) << "no component classes found: the pattern no longer matches the headers";
}

} // namespace
