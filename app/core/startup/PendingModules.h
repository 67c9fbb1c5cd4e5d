#pragma once

// The self-update module comes with another part of Orbiscope. It is used from the moment its
// header is part of the build; until then the controller runs without it.
#if __has_include("account/CSoftwareUpdateModule.h")
#include "account/CSoftwareUpdateEnum.h"
#include "account/CSoftwareUpdateModule.h"
#define ORBIS_HAVE_SOFTWARE_UPDATE_MODULE 1
#endif
