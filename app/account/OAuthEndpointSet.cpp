#include "OAuthEndpointSet.h"

#include <QDebug>
#include <QHostAddress>
#include <QUrl>

namespace {

const char* const kDefaultProdHost = "https://account.lumora.example";
const char* const kDefaultStageHost = "https://account-stage.lumora.example";
const char* const kDefaultRelayHost = "https://signin.lumora.example";

// The origin without a trailing "/", or kDefault when the variable is unset or unusable.
QString originFromEnvironment(const char* kVariable, const QString& kDefault) {
  QString value = qEnvironmentVariable(kVariable).trimmed();
  if (value.endsWith(QLatin1Char('/'))) value.chop(1);
  if (value.isEmpty()) return kDefault;
  if (!OAuthEndpointSet::isAcceptableOrigin(value)) {
    qWarning().noquote() << "[LmA] OAuthEndpointSet >> ignored" << kVariable << "=" << value
                         << "(needs https, or http on a loopback host)";
    return kDefault;
  }
  return value;
}

}  // namespace

bool OAuthEndpointSet::isAcceptableOrigin(const QString& kOrigin) {
  const QUrl kUrl(kOrigin, QUrl::StrictMode);
  if (!kUrl.isValid() || kUrl.host().isEmpty() || !kUrl.userInfo().isEmpty() ||
      kUrl.hasQuery() || kUrl.hasFragment() || !(kUrl.path().isEmpty() || kUrl.path() == "/")) {
    return false;
  }
  const QString kScheme = kUrl.scheme().toLower();
  if (kScheme == QLatin1String("https")) return true;
  if (kScheme != QLatin1String("http")) return false;
  // Plain http only where no one but this machine can listen in.
  if (kUrl.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress kAddress(kUrl.host());
  return !kAddress.isNull() && kAddress.isLoopback();
}

OAuthEndpointSet OAuthEndpointSet::forMode(int mode) {
  const bool kStage = mode == 1;
  const QString kHost = kStage
      ? originFromEnvironment("ORBIS_ACCOUNT_HOST_STAGE", QString::fromLatin1(kDefaultStageHost))
      : originFromEnvironment("ORBIS_ACCOUNT_HOST_PROD", QString::fromLatin1(kDefaultProdHost));
  const QString kIssuer =
      originFromEnvironment(kStage ? "ORBIS_ACCOUNT_ISSUER_STAGE" : "ORBIS_ACCOUNT_ISSUER_PROD", kHost);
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
