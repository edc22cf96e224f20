// The names the game's code reaches its content by are declared once; these check that each
// still names something: every tag is one the shipped scenes or templates set, and every
// message or routine is an operation of the type that receives it, every scene loaded by name
// is shipped, and every animator trigger is a parameter some shipped animator declares. A constant whose spelling
// drifted from the content would otherwise find nothing, silently (no receiver is no error).
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "selection/names.h"

namespace {

const std::string contentDir = std::string(HITROOM_SOURCE_DIR) + "/content";

struct Shipped {
    std::set<std::string> tags, parameters;
};

void collect(const nlohmann::json& j, Shipped& out)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "tag" && it.value().is_string())
                out.tags.insert(it.value().get<std::string>());
            if (it.key() == "parameters" && it.value().is_array())
                for (const auto& p : it.value())
                    if (p.is_string())
                        out.parameters.insert(p.get<std::string>());
            collect(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j)
            collect(e, out);
    }
}

Shipped shipped()
{
    Shipped s;
    for (const auto& e : std::filesystem::recursive_directory_iterator(contentDir)) {
        if (e.path().extension() != ".json")
            continue;
        std::ifstream f(e.path());
        collect(nlohmann::json::parse(f, nullptr, false), s);
    }
    return s;
}

} // namespace

TEST(GameNames, EveryTagTheCodeLooksForIsSetByTheContent)
{
    const std::set<std::string> shipped = ::shipped().tags;
    ASSERT_FALSE(shipped.empty());
    for (std::string_view tag : {tags::gameManage, tags::playerPoint, tags::body, tags::coinPoint, tags::mainCamera,
                                 tags::atkTank, tags::tankPoint, tags::groud, tags::btnAtkObj, tags::btnAutoFire})
        EXPECT_TRUE(shipped.count(std::string(tag))) << tag << " is looked for but no content sets it";
}

TEST(GameNames, EveryMessageSentIsAnOperationOfItsReceiver)
{
    const struct {
        std::string_view name, receiver;
    } sent[] = {
        {messages::coinAdd, "gameManage"}, {messages::mouseUp, "gun"},        {messages::mouseUp, "knife"},
        {messages::mouseUp, "atkTankGun"}, {messages::celebrate, "Celebration"}, {routines::freeCoinCheck, "freeCoin"},
    };
    for (const auto& s : sent) {
        const hr::TypeInfo* type = hr::TypeRegistry::instance().find(s.receiver);
        ASSERT_NE(type, nullptr) << s.receiver;
        EXPECT_NE(type->operation(s.name), nullptr) << s.receiver << " has no operation " << s.name;
    }
}

TEST(GameNames, EverySceneAndTriggerTheCodeNamesIsShipped)
{
    for (std::string_view scene : {scenes::game, scenes::charSelect})
        EXPECT_TRUE(std::filesystem::exists(contentDir + "/scenes/" + std::string(scene) + ".json")) << scene;
    const std::set<std::string> parameters = shipped().parameters;
    for (std::string_view trigger : {triggers::hit, triggers::play})
        EXPECT_TRUE(parameters.count(std::string(trigger))) << trigger << " is set but no animator declares it";
}
