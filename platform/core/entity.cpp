#include "platform/core/entity.h"

#include <vector>

namespace hr {
namespace {

struct Slot {
    Entity* ptr = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<std::uint32_t> freeList;
    std::uint64_t nextSerial = 1;
};

// Never destroyed: stored templates are freed by static destructors in other files, and
// their entities still need the table then.
SlotTable& table()
{
    static SlotTable* t = new SlotTable;
    return *t;
}

} // namespace

Entity::Entity()
{
    SlotTable& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].ptr = this;
    generation_ = t.slots[slot_].generation;
    serial_ = t.nextSerial++;
}

Entity::Entity(const Entity&) : Entity() {}

Entity::~Entity()
{
    SlotTable& t = table();
    Slot& s = t.slots[slot_];
    s.ptr = nullptr;
    if (++s.generation == 0)
        s.generation = 1;
    t.freeList.push_back(slot_);
}

Entity* Entity::lookup(std::uint32_t slot, std::uint32_t generation)
{
    SlotTable& t = table();
    if (slot == 0 || slot >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.ptr : nullptr;
}

} // namespace hr
