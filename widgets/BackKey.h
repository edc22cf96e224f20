// What the back key does in a scene: it closes the open panel first (the first open one of
// `panels`, which the scene lists topmost first) by pressing its back button (see BackButton)
// or else by hiding it, and only then runs `onBack` (leave the battle, ask whether to quit).
// Without `onBack` bindings the engine's own answer follows (asking whether to quit).
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

class BackKey : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::GameObject>> panels; // closed by back before anything else, topmost first
    hr::Bindings onBack;                         // what back does when no panel is open

    void onEnabled() override;
    void onDisabled() override;
    void onRemoved() override;
    // Asks the player whether to quit (bound to `onBack` in the first scene a player returns to).
    void AskQuit();

private:
    bool back();
};
