/*
 * Builds the endpoint set by starting from the defaults and overriding them from the environment.
 */
#include "catalogue/CRemoteEndpoints.h"

#include <QtGlobal>

namespace {
// An unset variable and one set to an empty string both leave the default in place, so the
// environment cannot blank out a value.
void replaceFromEnvironment(const char* kName, QString& kValue) {
  const QString kSet = qEnvironmentVariable(kName);
  if (!kSet.isEmpty()) {
    kValue = kSet;
  }
}
}  // namespace

CRemoteEndpoints CRemoteEndpoints::fromEnvironment() {
  CRemoteEndpoints endpoints;
  replaceFromEnvironment("ORBIS_CATALOGUE_BASE_URL", endpoints.catalogueBaseUrl);
  replaceFromEnvironment("ORBIS_CONTENT_API_BASE_URL", endpoints.contentApiBaseUrl);
  replaceFromEnvironment("ORBIS_EXPLORE_PATH", endpoints.explorePath);
  replaceFromEnvironment("ORBIS_DETAIL_API_PATH", endpoints.detailApiPath);
  return endpoints;
}
