/*
 * Sorts draw items into batches by opacity, mesh and texture, then lays their instances out in one
 * array. The first pass collects pointers to the items of each batch; the second writes them out,
 * opaque batches first, and gives each batch its range. The pointers refer to the caller's list,
 * which must stay unchanged meanwhile.
 */
#include "platform/render/batching.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace hr::gfx {

std::vector<Batch> buildBatches(const std::vector<DrawItem>& items, std::vector<InstanceData>& instances)
{
    using Key = std::tuple<bool, MeshId, TextureId>;
    // Maps a key to a position shared by `batches` and `members`, which must grow together.
    std::map<Key, std::size_t> index;
    std::vector<Batch> batches;
    std::vector<std::vector<const DrawItem*>> members;
    for (const DrawItem& item : items) {
        if (item.mesh == 0 || item.color.a <= 0)
            continue;
        // Opacity comes from the item's colour alone; a texture's own alpha plays no part.
        bool transparent = item.color.a < 1;
        Key key{transparent, item.mesh, item.texture};
        auto [it, added] = index.try_emplace(key, batches.size());
        if (added) {
            batches.push_back({item.mesh, item.texture, transparent, false, 0, 0});
            members.emplace_back();
        }
        members[it->second].push_back(&item);
        // One caster marks the whole batch; params.y still tells which instances cast.
        batches[it->second].castsShadow |= item.castShadow;
    }
    // Opaque batches first (stable, so the first-seen order holds within each group).
    std::vector<std::size_t> order(batches.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return !batches[a].transparent && batches[b].transparent;
    });

    instances.clear();
    std::vector<Batch> out;
    out.reserve(batches.size());
    for (std::size_t i : order) {
        Batch b = batches[i];
        // Batches of 3 and 2 items start at instances 0 and 3.
        b.firstInstance = static_cast<std::uint32_t>(instances.size());
        b.instanceCount = static_cast<std::uint32_t>(members[i].size());
        for (const DrawItem* item : members[i]) {
            const Color& c = item->color;
            instances.push_back({item->world, {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a},
                                 {item->emissive ? 1.0f : 0.0f, item->castShadow ? 1.0f : 0.0f, 0, 0}});
        }
        out.push_back(b);
    }
    return out;
}

} // namespace hr::gfx
