/*
 * Adds CoinLedger to the caller's type registry under that name, together with its coinAdd
 * operation.
 */
#include "tests/weapons_support.h"
#include "platform/core/json_codecs.h"
#include "tests/test_types.h"

using weapons_test::CoinLedger;

void registerWeaponsSupportTypes(hr::TypeRegistry& r)
{
    hr::addType<CoinLedger>(r, "CoinLedger", [](auto& t) {
        HR_OP(t, coinAdd);
    });
}
