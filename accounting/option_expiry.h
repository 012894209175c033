// Options that reach their expiry week.
#pragma once

#include "core/records.h"

// The tax relief an option brings when it lapses: the tax rate on what its lots cost
// with commission. Nothing else is paid: a lapsed option is not exercised.
double ExpiryRelief(const Position& pos, float commission, float tax);

// For every player in the course, in turn as the current player: removes the options
// whose expiry week has come, lists them and credits the relief.
void ExpireOptions();
