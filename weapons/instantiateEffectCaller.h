// instantiateEffectCaller — a repeating, timed chain of effect spawns.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/types.h"

// One entry of the chain: spawns its effect once per cycle when the cycle clock reaches its time.
struct chainEffect {
    bool isPlayed = false;                   // spawned in the current cycle
    float activateTimer = 0;                 // cycle time of the spawn
    hr::TemplateRef Effect;                  // the effect copied
    hr::Handle<hr::GameObject> effectLocator; // where: its world placement at the moment of spawning
};
void describe(hr::RecordBuilder<chainEffect>& r);

class instantiateEffectCaller : public hr::Behaviour {
public:
    bool fired = false;                       // cleared whenever a cycle ends; nothing reads it
    float timer = 0;                          // seconds since the current cycle began
    float timeLimit = 0;                      // cycle length
    hr::List<chainEffect> chainEffectList;    // examined in order

    void ResetTimers();

    void onFrame() override;

private:
    void CheckTimer();
};
