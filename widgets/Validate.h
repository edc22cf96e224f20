// Holds a list of text input fields and offers a check that each one is filled in.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/errors.h"
#include "platform/ui/ui.h"

class Validate : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::InputField>> inputFields; // the fields ValidateField visits

    // Tests every field's text for emptiness; nothing acts on the result yet.
    void ValidateField();
};
