#include "tests/weapons_support.h"

using weapons_test::CoinLedger;

HR_REGISTER(CoinLedger) { t.op("coinAdd", &CoinLedger::coinAdd); }
