#pragma once

// Kept at its former place for code that includes it from here.
#include "factory/plugin-factory.h"
