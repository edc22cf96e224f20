/*
 * Integer preferences stored by string key for the current host. Each call looks up the active
 * store afresh: the backend given to setBackend if there is one, otherwise an in-memory map.
 * Nothing here copies values between the two when the backend changes.
 */
#include "platform/core/prefs.h"

#include <map>

#include "platform/core/context.h"

namespace hr {
namespace {

class MemoryPrefs : public PrefBackend {
public:
    int getInt(const std::string& key, int def) const override
    {
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    void setInt(const std::string& key, int value) override { values[key] = value; }
    bool hasKey(const std::string& key) const override { return values.count(key) > 0; }
    // Runs the body directly with no rollback, so writes made before an exception stay.
    void transaction(const std::function<void()>& body) override { body(); }
    // Comes out in key order, because std::map is sorted.
    std::vector<std::pair<std::string, int>> all() const override { return {values.begin(), values.end()}; }
    std::map<std::string, int> values;
};

// The saved progress is the host's: every engine it runs shares one store, as they would share
// the device's storage.
MemoryPrefs& memory() { return EngineContext::current().host().get<MemoryPrefs>(); }

Current<PrefBackend>& backend() { return EngineContext::current().host().get<Current<PrefBackend>>(); }

PrefBackend& active() { return backend().orElse(memory()); }

} // namespace

namespace Prefs {
int getInt(const std::string& key, int def) { return active().getInt(key, def); }
void setInt(const std::string& key, int value) { active().setInt(key, value); }
bool hasKey(const std::string& key) { return active().hasKey(key); }
void transaction(const std::function<void()>& body) { active().transaction(body); }
std::vector<std::pair<std::string, int>> all() { return active().all(); }
void setBackend(PrefBackend* b) { backend().set(b); }
// Empties only the in-memory map, even while another backend is active.
void resetMemory() { memory().values.clear(); }
} // namespace Prefs

} // namespace hr
