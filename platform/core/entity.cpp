/*
 * Gives each entity a slot in the current context's table and takes it back on destruction,
 * raising the generation so that old handles stop matching. Lookup reads the table of whichever
 * context is current at the call.
 */
#include "platform/core/entity.h"

#include "platform/core/context.h"

namespace hr {

Entity::Entity() : table_(&EngineContext::current().entities)
{
    EntitySlots& t = *table_;
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(EntitySlots::Slot{});
    }
    t.slots[slot_].ptr = this;
    generation_ = t.slots[slot_].generation;
    serial_ = t.nextSerial++;
}

Entity::Entity(const Entity&) : Entity() {}

Entity::~Entity()
{
    // The table of the context it was made in, whichever is current now.
    EntitySlots::Slot& s = table_->slots[slot_];
    s.ptr = nullptr;
    // Generation 0 marks an unset handle, so a counter that wraps past 4294967295 goes to 1.
    if (++s.generation == 0)
        s.generation = 1;
    table_->freeList.push_back(slot_);
}

Entity* Entity::lookup(std::uint32_t slot, std::uint32_t generation)
{
    const EntitySlots& t = EngineContext::current().entities;
    if (slot == 0 || slot >= t.slots.size())
        return nullptr;
    const EntitySlots::Slot& s = t.slots[slot];
    return s.generation == generation ? s.ptr : nullptr;
}

} // namespace hr
