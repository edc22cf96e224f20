#include "platform/core/context.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>

namespace hr {
namespace {

// Which context is current, and the contexts engines run in, oldest first: the engine's one
// piece of process-wide bookkeeping.
Current<EngineContext> currentContext;
std::vector<EngineContext*> running;

} // namespace

std::size_t EngineContext::nextSlotId()
{
    static std::atomic<std::size_t> next{0};
    return next++;
}

EngineContext::EngineContext(EngineContext* host) : host_(host ? &host->host() : nullptr) {}

EngineContext::~EngineContext()
{
    // The state's destructors (stored templates' components leaving their lists) reach this
    // context's state, not another's. State made while destroying is destroyed in turn.
    ContextScope scope(*this);
    while (!madeOrder_.empty()) {
        const std::size_t id = madeOrder_.back();
        madeOrder_.pop_back();
        const Slot s = slots_[id];
        slots_[id] = {};
        if (s.object)
            s.destroy(s.object);
    }
}

EngineContext* EngineContext::active() { return currentContext.get(); }
EngineContext* EngineContext::makeCurrent(EngineContext* context) { return currentContext.set(context); }

void EngineContext::enter(EngineContext& context)
{
    running.push_back(&context);
    currentContext.set(&context);
}

void EngineContext::leave(EngineContext& context)
{
    const auto it = std::find(running.rbegin(), running.rend(), &context);
    if (it != running.rend())
        running.erase(std::next(it).base());
    currentContext.set(running.empty() ? nullptr : running.back());
}

EngineContext& EngineContext::current()
{
    if (EngineContext* c = currentContext.get())
        return *c;
    // Made on first use and destroyed at exit, after every engine has gone.
    static const std::unique_ptr<EngineContext> host = std::make_unique<EngineContext>();
    return *host;
}

ContextScope::ContextScope(EngineContext& context) : context_(&context), previous_(currentContext.set(&context))
{
    running.push_back(&context);
}

ContextScope::~ContextScope()
{
    const auto it = std::find(running.rbegin(), running.rend(), context_);
    if (it != running.rend())
        running.erase(std::next(it).base());
    currentContext.set(previous_);
}

} // namespace hr
