#pragma once

// Where the remote catalogue lives and how long a transfer may take. Defaults are the
// deployment values; each can be replaced from the environment, so that tests and the demo
// serve the catalogue from loopback:
//   ORBIS_CATALOGUE_BASE_URL     catalogue base address (origin, no trailing "/")
//   ORBIS_CONTENT_API_BASE_URL   content API base address (ends in "/api")
//   ORBIS_EXPLORE_PATH           explore path ("/explores")
//   ORBIS_DETAIL_API_PATH        detail API path ("/application-details")

#include <QString>

class CRemoteEndpoints {
 public:
  QString catalogueBaseUrl = QStringLiteral("https://catalogue.lumora.example");
  QString contentApiBaseUrl = QStringLiteral("https://content.lumora.example/api");
  QString explorePath = QStringLiteral("/explores");
  QString detailApiPath = QStringLiteral("/application-details");

  // The defaults with every value that the environment sets non-empty replaced.
  static CRemoteEndpoints fromEnvironment();
};
