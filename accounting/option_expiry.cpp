#include "accounting/option_expiry.h"

// No option can be bought yet, so none expires.
void ExpireOptions() {}
