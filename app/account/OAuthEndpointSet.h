#pragma once

// The addresses and identity of one account service (production or staging).
//
// The hosts are deployment values that the environment may replace, so that tests and
// people can point the sign-in elsewhere:
//   ORBIS_ACCOUNT_HOST_PROD, ORBIS_ACCOUNT_HOST_STAGE     account service origin
//   ORBIS_ACCOUNT_ISSUER_PROD, ORBIS_ACCOUNT_ISSUER_STAGE expected issuer ("iss"); default:
//                                                         the account service origin
//   ORBIS_RELAY_HOST_PROD, ORBIS_RELAY_HOST_STAGE         relay page origin
// A host must be an https origin; plain http is taken only for a loopback host. An issuer
// follows the same rule but may carry a path; it is kept exactly as given, because "iss"
// is compared with it character for character. A value that is not acceptable is logged
// and the default kept.

#include <QString>

struct OAuthEndpointSet {
  QString clientId;
  QString authorizationEndpoint;
  QString tokenEndpoint;
  QString userinfoEndpoint;
  QString scope;
  QString redirectUri;
  QString callbackPath;
  QString issuer;

  // The set of a server mode (Prod = 0, Stage = 1) with the hosts the environment gives.
  static OAuthEndpointSet forMode(int mode);
  // True for an https origin, or an http origin on a loopback host; nothing but scheme,
  // host and port (no user, path, query or fragment).
  static bool isAcceptableOrigin(const QString& kOrigin);
  // True for an https URL, or an http URL on a loopback host, with an optional path and no
  // user, query or fragment.
  static bool isAcceptableIssuer(const QString& kIssuer);
};
