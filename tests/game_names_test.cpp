// The names the game's code reaches its content by are declared once; these check that each
// still names something: every tag is one the shipped scenes or templates set, and every
// message or routine is an operation of the type that receives it. A constant whose spelling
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

void collectTags(const nlohmann::json& j, std::set<std::string>& out)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "tag" && it.value().is_string())
                out.insert(it.value().get<std::string>());
            collectTags(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j)
            collectTags(e, out);
    }
}

std::set<std::string> shippedTags()
{
    std::set<std::string> tags;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(HITROOM_SOURCE_DIR) + "/content")) {
        if (e.path().extension() != ".json")
            continue;
        std::ifstream f(e.path());
        collectTags(nlohmann::json::parse(f, nullptr, false), tags);
    }
    return tags;
}

} // namespace

TEST(GameNames, EveryTagTheCodeLooksForIsSetByTheContent)
{
    const std::set<std::string> shipped = shippedTags();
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
