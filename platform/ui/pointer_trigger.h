// Binds the pointer events of an interface element to public operations, as Button binds its
// click: content uses it to play interface sounds on press, release and hover.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace hr {

class PointerTrigger : public Behaviour {
public:
    Bindings onPressed;
    Bindings onReleased;
    Bindings onEntered;
    Bindings onLeft;
    Bindings onClicked;

    void onPointerPressed(const PointerEvent&) override { run(onPressed, "onPressed"); }
    void onPointerReleased(const PointerEvent&) override { run(onReleased, "onReleased"); }
    void onPointerEntered(const PointerEvent&) override { run(onEntered, "onEntered"); }
    void onPointerLeft(const PointerEvent&) override { run(onLeft, "onLeft"); }
    void onPointerClicked(const PointerEvent&) override { run(onClicked, "onClicked"); }

private:
    // Each binding on its own: one that fails is logged and the others still run.
    void run(const Bindings& bindings, const char* event);
};

} // namespace hr
