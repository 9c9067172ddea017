// Everything a component or plugin of the platform layer may call.
#pragma once

#include "plat/types.h"
#include "plat/text.h"
#include "plat/system.h"
#include "plat/window.h"
#include "plat/gdi.h"
#include "plat/ext.h"
