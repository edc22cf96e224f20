/*
 * Walks the fields in list order and changes none of them; an empty list does nothing.
 */
#include "widgets/Validate.h"

#include "platform/core/registry.h"

using namespace hr;

void Validate::ValidateField()
{
    for (int i = 0; i < inputFields.count(); ++i) {
        [[maybe_unused]] const bool empty = inputFields[i]->text.empty();
    }
}
