// Everything of the platform base in one include.
#pragma once
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/cmap.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "platform/geometry.h"
#include "platform/memory.h"
#include "platform/number.h"
#include "platform/sync.h"
#include "platform/types.h"
