/*
 * Registers the payment ledger as "CoinLedger" in the type registry, with coinAdd as its
 * operation.
 */
#include "platform/core/json_codecs.h"
#include "tests/support/test_types.h"
#include "tests/weapons/weapons_support.h"

using weapons_test::CoinLedger;

void registerWeaponsSupportTypes(hr::TypeRegistry& r)
{
    hr::addType<CoinLedger>(r, "CoinLedger", [](auto& t) {
        HR_OP(t, coinAdd);
    });
}
