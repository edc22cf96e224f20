// Grouping draw items into instanced batches.
#include "platform/render/batching.h"

#include <gtest/gtest.h>

using namespace hr::gfx;
using hr::Color;
using hr::hexColor;

// Checks how buildBatches groups draw items by mesh, texture and transparency and writes their
// data into one shared instance array. A batch names its slice of that array through firstInstance
// and instanceCount, so the tests follow firstInstance to reach an item's colour, flags and
// matrix. Items that would draw nothing take no place in either output.
TEST(RenderBatching, ThousandsOfAlikeItemsMakeOneBatch)
{
    std::vector<DrawItem> items;
    for (int i = 0; i < 2000; ++i)
        items.push_back({1, glm::mat4(1), hexColor(0xffcc00)});
    for (int i = 0; i < 300; ++i)
        items.push_back({2, glm::mat4(1), hexColor(0xffd000)});
    std::vector<InstanceData> instances;
    auto batches = buildBatches(items, instances);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].instanceCount, 2000u);
    // The second batch starts right behind the first one's 2000 instances.
    EXPECT_EQ(batches[1].firstInstance, 2000u);
    EXPECT_EQ(instances.size(), 2300u);
}

TEST(RenderBatching, KeysSplitAndOrderBatches)
{
    glm::mat4 moved = glm::mat4(1);
    moved[3] = glm::vec4(5, 0, 0, 1);
    std::vector<DrawItem> items = {
        {1, glm::mat4(1), hexColor(0xffffff, 0.5f)}, // transparent: drawn last
        {1, glm::mat4(1), hexColor(0x808080), 0, true},
        {1, moved, hexColor(0xffffff), 3},           // another texture
        {2, glm::mat4(1), hexColor(0xffffff)},
        {1, glm::mat4(1), hexColor(0xffffff)},
        {0, glm::mat4(1), hexColor(0xffffff)},       // no mesh: dropped
        {2, glm::mat4(1), hexColor(0xffffff, 0.0f)}, // invisible: dropped
    };
    // Index 3 is the opaque mesh 2 item, which ends up alone in batches[2].
    items[3].castShadow = false;
    std::vector<InstanceData> instances;
    auto batches = buildBatches(items, instances);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].mesh, 1);
    EXPECT_EQ(batches[0].instanceCount, 2u);
    EXPECT_EQ(batches[1].texture, 3);
    EXPECT_EQ(batches[2].mesh, 2);
    EXPECT_FALSE(batches[2].castsShadow);
    EXPECT_TRUE(batches[3].transparent);
    EXPECT_EQ(instances.size(), 5u);

    // Instance data: colours linear, emissive flagged, matrix kept.
    const InstanceData& grey = instances[batches[0].firstInstance];
    // Grey precedes white in the input and the batch keeps that order, so grey is its first
    // instance; 128/255 in sRGB is about 0.216 linear.
    EXPECT_NEAR(grey.color.r, 0.216f, 1e-3);
    EXPECT_EQ(grey.params.x, 1.0f);
    EXPECT_EQ(instances[batches[1].firstInstance].world[3].x, 5);
    EXPECT_EQ(instances[batches[2].firstInstance].params.y, 0.0f) << "casts no shadow";
    EXPECT_FLOAT_EQ(instances[batches[3].firstInstance].color.a, 0.5f);
}
