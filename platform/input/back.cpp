/*
 * Routes a back press through the cover, then the registered handlers from newest to oldest, and
 * finally the quit question. All of it lives in per-engine state, and owners are compared by
 * address only.
 */
#include "platform/input/back.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/context.h"

namespace hr::input {
namespace {

struct Entry {
    const void* owner;
    BackHandler handler;
};

// The back key's state in this engine: who hears it, what covers the game, what asks to quit.
struct BackState {
    std::vector<Entry> handlers;
    std::function<bool()> cover;
    std::function<void()> quitQuestion;
};

std::vector<Entry>& handlers() { return engineState<BackState>().handlers; }
std::function<bool()>& cover() { return engineState<BackState>().cover; }
std::function<void()>& quitQuestion() { return engineState<BackState>().quitQuestion; }

} // namespace

void addBackHandler(const void* owner, BackHandler handler)
{
    // Removing first keeps one entry per owner, and registering again makes that owner the newest.
    removeBackHandler(owner);
    handlers().push_back({owner, std::move(handler)});
}

void removeBackHandler(const void* owner)
{
    std::erase_if(handlers(), [&](const Entry& e) { return e.owner == owner; });
}

bool hasBackHandler(const void* owner)
{
    return std::any_of(handlers().begin(), handlers().end(), [&](const Entry& e) { return e.owner == owner; });
}

bool isBackKey(std::string_view key) { return key == "escape" || key == "ac back"; }

void setBackCover(std::function<bool()> covered) { cover() = std::move(covered); }

void back()
{
    // The first test is for a cover being set at all, since calling an empty std::function throws.
    if (cover() && cover()())
        return;
    // A copy: a handler may load a scene or close the panel whose handler is next.
    const std::vector<Entry> snapshot = handlers();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // A handler that ran earlier in this loop may have removed this owner, whose copied
        // handler must then not run.
        if (!hasBackHandler(it->owner))
            continue;
        try {
            if (it->handler())
                return;
        } catch (const std::exception& e) {
            log::error(std::string("back: ") + e.what());
            // A handler that throws ends the press as if it had used it, so older handlers and the
            // quit question are skipped.
            return;
        }
    }
    askQuit();
}

void setQuitQuestion(std::function<void()> ask) { quitQuestion() = std::move(ask); }

void askQuit()
{
    if (quitQuestion())
        quitQuestion()();
    else
        log::info("back: the player is asked whether to quit");
}

} // namespace hr::input
