// The saved-progress store as behaviours use it: integers by key, an absent key reads as the
// default. The durable store plugs in underneath; without one, values live in memory.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hr {

class PrefBackend {
public:
    virtual ~PrefBackend() = default;
    virtual int getInt(const std::string& key, int def) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    // Runs body so that every write inside it is committed together, or none is.
    virtual void transaction(const std::function<void()>& body) = 0;
    virtual std::vector<std::pair<std::string, int>> all() const = 0;
};

namespace Prefs {
int getInt(const std::string& key, int def = 0);
void setInt(const std::string& key, int value);
bool hasKey(const std::string& key);
// Writes that belong together (a price and the item it buys) commit as one.
void transaction(const std::function<void()>& body);
std::vector<std::pair<std::string, int>> all();
// Plugs a store in (not owned); null goes back to the in-memory one.
void setBackend(PrefBackend* backend);
// Empties the in-memory store (tests).
void resetMemory();
} // namespace Prefs

} // namespace hr
