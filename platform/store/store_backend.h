// Plugs the durable progress store under the game's preference calls.
#pragma once
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"

namespace hr {

// Keeps no state of its own: nesting, write-through and undoing a body that throws are all the
// store's work.
class StoreBackend : public PrefBackend {
public:
    explicit StoreBackend(PrefStore& store) : store_(store) {}
    int getInt(const std::string& key, int def) const override { return store_.getInt(key, def); }
    void setInt(const std::string& key, int value) override { store_.setInt(key, value); }
    bool hasKey(const std::string& key) const override { return store_.hasKey(key); }
    void transaction(const std::function<void()>& body) override { store_.transaction(body); }
    std::vector<std::pair<std::string, int>> all() const override { return store_.all(); }

private:
    // Not owned: the store must outlive this adapter, and the adapter its use as the Prefs
    // backend.
    PrefStore& store_;
};

} // namespace hr
