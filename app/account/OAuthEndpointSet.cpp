/*
 * Builds the sign-in endpoints for production or staging, letting environment variables replace
 * the default hosts. forMode first reads the account host, then the issuer, whose default is that
 * host, then the relay host. Each value goes through valueFromEnvironment, which keeps the default
 * for an unset variable and logs and keeps it for a rejected one. Origins and issuers are both
 * judged by isSecureLocation; an origin must also have no path.
 */
#include "OAuthEndpointSet.h"

#include <QDebug>
#include <QHostAddress>
#include <QUrl>

namespace {

const char* const kDefaultProdHost = "https://account.lumora.example";
const char* const kDefaultStageHost = "https://account-stage.lumora.example";
const char* const kDefaultRelayHost = "https://signin.lumora.example";

// The variable's value when it passes kAcceptable, else kDefault (logged when it was set).
QString valueFromEnvironment(const char* kVariable, const QString& kValue, const QString& kDefault,
                             bool (*kAcceptable)(const QString&), const char* kRule) {
  // An unset or blank variable arrives here empty and counts as unset, so nothing is logged.
  if (kValue.isEmpty()) return kDefault;
  if (!kAcceptable(kValue)) {
    qWarning().noquote() << "[LmA] OAuthEndpointSet >> ignored" << kVariable << "=" << kValue << kRule;
    return kDefault;
  }
  return kValue;
}

// The origin without a trailing "/", or kDefault when the variable is unset or unusable.
QString originFromEnvironment(const char* kVariable, const QString& kDefault) {
  QString value = qEnvironmentVariable(kVariable).trimmed();
  if (value.endsWith(QLatin1Char('/'))) value.chop(1);
  return valueFromEnvironment(kVariable, value, kDefault, &OAuthEndpointSet::isAcceptableOrigin,
                              "(needs https, or http on a loopback host)");
}

// The issuer as given (a trailing "/" belongs to it), or kDefault.
QString issuerFromEnvironment(const char* kVariable, const QString& kDefault) {
  return valueFromEnvironment(kVariable, qEnvironmentVariable(kVariable).trimmed(), kDefault,
                              &OAuthEndpointSet::isAcceptableIssuer,
                              "(needs https, or http on a loopback host, and no query or fragment)");
}

// https anywhere; plain http only where no one but this machine can listen in.
bool isSecureLocation(const QUrl& kUrl) {
  // User info, a query or a fragment fails at once; an unparsable string fails through isValid.
  if (!kUrl.isValid() || kUrl.host().isEmpty() || !kUrl.userInfo().isEmpty() || kUrl.hasQuery() ||
      kUrl.hasFragment()) {
    return false;
  }
  const QString kScheme = kUrl.scheme().toLower();
  if (kScheme == QLatin1String("https")) return true;
  if (kScheme != QLatin1String("http")) return false;
  if (kUrl.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress kAddress(kUrl.host());
  return !kAddress.isNull() && kAddress.isLoopback();
}

}  // namespace

bool OAuthEndpointSet::isAcceptableOrigin(const QString& kOrigin) {
  const QUrl kUrl(kOrigin, QUrl::StrictMode);
  return isSecureLocation(kUrl) && (kUrl.path().isEmpty() || kUrl.path() == QLatin1String("/"));
}

bool OAuthEndpointSet::isAcceptableIssuer(const QString& kIssuer) {
  return isSecureLocation(QUrl(kIssuer, QUrl::StrictMode));
}

OAuthEndpointSet OAuthEndpointSet::forMode(int mode) {
  // Only 1 selects staging; any other mode, including a negative one, gets production.
  const bool kStage = mode == 1;
  const QString kHost = kStage
      ? originFromEnvironment("ORBIS_ACCOUNT_HOST_STAGE", QString::fromLatin1(kDefaultStageHost))
      : originFromEnvironment("ORBIS_ACCOUNT_HOST_PROD", QString::fromLatin1(kDefaultProdHost));
  // The issuer defaults to the host already resolved, so overriding only the account host moves
  // the expected issuer with it.
  const QString kIssuer =
      issuerFromEnvironment(kStage ? "ORBIS_ACCOUNT_ISSUER_STAGE" : "ORBIS_ACCOUNT_ISSUER_PROD", kHost);
  const QString kRelay = originFromEnvironment(
      kStage ? "ORBIS_RELAY_HOST_STAGE" : "ORBIS_RELAY_HOST_PROD", QString::fromLatin1(kDefaultRelayHost));

  OAuthEndpointSet set;
  set.clientId = kStage ? QStringLiteral("5d7e1f30-c9a2-4b86-8e1d-2a7c5f3b9e04")
                        : QStringLiteral("a0c4d9e2-7b18-4f6a-9c35-1d2e8f0b6a47");
  set.authorizationEndpoint = kHost + QStringLiteral("/auth/v1/oidc/signin");
  set.tokenEndpoint = kHost + QStringLiteral("/auth/v1/oidc/token");
  set.userinfoEndpoint = kHost + QStringLiteral("/auth/v1/oidc/userinfo");
  set.scope = QStringLiteral("openid profile email offline_access");
  set.redirectUri = kRelay + (kStage ? QStringLiteral("/Dev/lm_redirect") : QStringLiteral("/Prod/lm_redirect"));
  set.callbackPath = QStringLiteral("/auth/callback");
  set.issuer = kIssuer;
  return set;
}
