/*
 * Holds the single analytics identity, built from literals and two build settings, and hands it
 * out by reference.
 */
#include "AnalyticsIdentity.h"

namespace {
const AnalyticsIdentity kIdentity{QStringLiteral("Orbiscope"), QStringLiteral(ORBIS_GA4_MEASUREMENT_ID),
                                  QStringLiteral(ORBIS_GA4_API_SECRET),
                                  QStringLiteral("orbis_use_version")};
}  // namespace

const AnalyticsIdentity& orbiscopeAnalyticsIdentity() { return kIdentity; }
