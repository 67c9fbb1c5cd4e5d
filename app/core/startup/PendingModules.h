#pragma once

// Modules that other parts of Orbiscope bring. Each is used from the moment its header is
// part of the build; until then the controller runs without it.
#if __has_include("catalogue/CApplicationModule.h")
#include "catalogue/CApplicationModule.h"
#define ORBIS_HAVE_APPLICATION_MODULE 1
#endif

#if __has_include("account/CSoftwareUpdateModule.h")
#include "account/CSoftwareUpdateEnum.h"
#include "account/CSoftwareUpdateModule.h"
#define ORBIS_HAVE_SOFTWARE_UPDATE_MODULE 1
#endif

#if __has_include("account/COAuthController.h")
#include "account/COAuthController.h"
#define ORBIS_HAVE_OAUTH_CONTROLLER 1
#endif

#if __has_include("account/CGA4Tracker.h")
#include "account/CGA4Tracker.h"
#define ORBIS_HAVE_GA4_TRACKER 1
#endif
