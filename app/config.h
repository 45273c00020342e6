#pragma once
// The configuration step lives in the library below app (config/config.h).
#include "config/config.h"
