/*
 * Runs a browser sign-in with an authorization code and a PKCE verifier. startLoginAttempt opens
 * loopback listeners on a fixed port and points the browser at an authorize URL carrying a fresh
 * state and code challenge. The redirect arrives as a raw HTTP request: readRequest buffers it,
 * handleRequest routes it by path, and handleCallback checks it against the held state and issuer.
 * A good code is posted to the token endpoint and the tokens are emitted. fetchUserInfo stores the
 * profile in QSettings for bootstrapAutoLogin, and the timer, cancelAuth and logout all end the
 * attempt through endAttempt.
 */
#include "COAuthController.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "CDesktopBrowserLauncher.h"
#include "CLogSafeText.h"

#include "OAuthEndpointSet.h"

namespace {

const char* const kOrganisation = "Lumora";
const char* const kApplication = "Orbiscope";
const char* const kGroup = "lmaOAuth";
// Read with a default of true, so a start with no stored settings asks the service to show its
// login page.
const char* const kKeyForceLoginNext = "forceLoginNext";
const char* const kKeyUserName = "username";
const char* const kKeyEmail = "email";
const char* const kKeyAvatar = "avatar";

const char* const kSuccessPage = ":/html/LmAsigned_in_ok.html";
const char* const kFailurePage = ":/html/LmAsigned_in_ng.html";
const char* const kFallbackPage = "<html><body>Unable to load page.</body></html>";

// 66 characters; buildAuthorizeUrl maps each 32-bit random draw onto one of them by
// multiply-and-shift.
const char* const kVerifierAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
constexpr int kVerifierLength = 64;
// Four 32-bit draws fill the 16 bytes, which encode to 22 base64url characters with no padding.
constexpr int kStateBytes = 16;

const char* const kSomethingWentWrong = "Something went wrong. Please try clicking \"Log in\" again.";

// Gives the enumerator's name, such as "ConnectionRefusedError"; a value the enum lacks yields an
// empty string.
QString networkErrorName(QNetworkReply::NetworkError error) {
  return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

QString jsonTypeName(const QJsonValue& kValue) {
  switch (kValue.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Undefined: return QStringLiteral("undefined");
  }
  return QStringLiteral("unknown");
}

// Empty for a missing member and for one that is not a string, so a number or null never reaches
// callers as text.
QString stringMember(const QJsonObject& kObject, const char* kKey) {
  const QJsonValue kValue = kObject.value(QLatin1String(kKey));
  return kValue.isString() ? kValue.toString() : QString();
}

// Any 2xx counts; the 0 read from a reply that carried no HTTP status fails.
bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

// "key=value&..." with each value percent-encoded as a query needs it: a blank is "%20", a
// "+" or "&" is escaped, ":" and "/" stay as they are.
QByteArray encodePairs(const QList<QPair<QString, QString>>& kPairs) {
  QByteArray out;
  for (const auto& kPair : kPairs) {
    // The separator goes only between pairs, so a single pair has no "&" and an empty list gives
    // an empty body.
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(kPair.first) + '=' + QUrl::toPercentEncoding(kPair.second, ":/");
  }
  return out;
}

}  // namespace

// A null argument is replaced by a default timer connector or a desktop browser launcher.
COAuthController::COAuthController(std::shared_ptr<CBrowserLauncher> pBrowser,
                                   std::unique_ptr<CQTimerConnector> pAuthTimer)
    : QObject(nullptr),
      mpAuthTimer(pAuthTimer ? std::move(pAuthTimer) : std::make_unique<CQTimerConnector>()),
      mpBrowser(pBrowser ? std::move(pBrowser) : std::make_shared<CDesktopBrowserLauncher>()) {
  // Single shot: one timeout ends one attempt, and startLoginAttempt starts it again for the next.
  mpAuthTimer->setSingleShot(true);
  // Once for the controller's life: an attempt must not add a handler of its own.
  connect(mpAuthTimer.get(), &CQTimerConnector::timeout, this, &COAuthController::onAuthTimeout);
  // Each lambda passes its own server, so handleIncoming drains the listener that signalled.
  connect(&mListenerV4, &QTcpServer::newConnection, this, [this] { handleIncoming(&mListenerV4); });
  connect(&mListenerV6, &QTcpServer::newConnection, this, [this] { handleIncoming(&mListenerV6); });
  mForceLoginNext = readSetting(kKeyForceLoginNext, true).toBool();
}

// Outstanding replies are disconnected and aborted first, so none finishes into a controller being
// destroyed.
COAuthController::~COAuthController() {
  abortRequests();
  for (QTcpServer* pListener : {&mListenerV4, &mListenerV6}) {
    pListener->close();
    // The sockets go before the members their handlers use.
    const QList<QTcpSocket*> kSockets = pListener->findChildren<QTcpSocket*>();
    for (QTcpSocket* pSocket : kSockets) {
      // Disconnecting before the delete keeps the socket's disconnected handler from erasing from
      // mRequestBuffers and scheduling a second deletion.
      pSocket->disconnect(this);
      delete pSocket;
    }
  }
}

// Built on first use with the default dependencies, and it lives until the program exits.
COAuthController& COAuthController::instance() {
  static COAuthController controller;
  return controller;
}

// --- server mode and properties ---

void COAuthController::setServerMode(COAuthServerMode mode) {
  qDebug().noquote() << "[LmA] setServerMode >> mode=" << static_cast<int>(mode);
  mServerMode = mode;
  qDebug().noquote() << "[LmA] setServerMode >> mServerMode=" << static_cast<int>(mServerMode);
  // Any mode other than Stage selects the production endpoints; unlike the single setters below,
  // this emits no change signal.
  applyEndpointSet(OAuthEndpointSet::forMode(mServerMode == Stage ? Stage : Prod));
}

void COAuthController::applyEndpointSet(const OAuthEndpointSet& kSet) {
  mClientId = kSet.clientId;
  mAuthEndpoint = kSet.authorizationEndpoint;
  mTokenEndpoint = kSet.tokenEndpoint;
  mUserinfoEndpoint = kSet.userinfoEndpoint;
  mScope = kSet.scope;
  mRedirectUri = kSet.redirectUri;
  mCallbackPath = kSet.callbackPath;
  mIssuer = kSet.issuer;
}

void COAuthController::setAuthorizationEndpoint(const QString& kEndpoint) {
  mAuthEndpoint = kEndpoint;
  emit endpointsChanged();
}

void COAuthController::setTokenEndpoint(const QString& kEndpoint) {
  mTokenEndpoint = kEndpoint;
  emit endpointsChanged();
}

void COAuthController::setClientId(const QString& kClientId) {
  mClientId = kClientId;
  emit paramsChanged();
}

void COAuthController::setScope(const QString& kScope) {
  mScope = kScope;
  emit paramsChanged();
}

void COAuthController::setOauthTimeoutMs(int timeoutMs) {
  // Zero or below turns the timeout off: -5 becomes 0, and startLoginAttempt then starts no timer.
  // Setting the current value again emits nothing.
  const int kValue = timeoutMs < 1 ? 0 : timeoutMs;
  if (kValue == mOauthTimeoutMs) return;
  mOauthTimeoutMs = kValue;
  emit authStateChanged();
}

bool COAuthController::isListening(bool ipv6) const {
  return ipv6 ? mListenerV6.isListening() : mListenerV4.isListening();
}

// --- settings ---

QVariant COAuthController::readSetting(const QString& kKey, const QVariant& kDefault) const {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
  settings.beginGroup(kGroup);
  const QVariant kValue = settings.value(kKey, kDefault);
  settings.endGroup();
  return kValue;
}

void COAuthController::writeSetting(const QString& kKey, const QVariant& kValue) const {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
  settings.beginGroup(kGroup);
  settings.setValue(kKey, kValue);
  settings.endGroup();
  settings.sync();
}

// --- the attempt ---

bool COAuthController::bootstrapAutoLogin() {
  // Auto-login needs the force flag cleared and both a stored name and email; an empty avatar is
  // allowed. On success the stored profile is emitted and no request is sent.
  const bool kForce = readSetting(kKeyForceLoginNext, true).toBool();
  const QString kName = readSetting(kKeyUserName, QString()).toString();
  const QString kEmail = readSetting(kKeyEmail, QString()).toString();
  const QString kAvatar = readSetting(kKeyAvatar, QString()).toString();
  if (kForce || kName.isEmpty() || kEmail.isEmpty()) return false;
  emit bootstrapUserInfoReady(kName, kEmail, kAvatar);
  return true;
}

bool COAuthController::startLoginAttempt(bool loginFlowActive) {
  // A second click while the browser flow runs is reported yet returns true; only a failure to
  // listen or to build the URL returns false.
  if (loginFlowActive) {
    emit errorOccured(
        QStringLiteral("Login is already in progress. Please finish the browser flow or try again later."), 0);
    return true;
  }
  // The listeners go up before the browser opens, so the redirect has somewhere to land.
  if (!useLoopbackRedirectFixed()) {
    emit errorOccured(QString::fromLatin1(kSomethingWentWrong), 0);
    return false;
  }
  const QString kUrl = buildAuthorizeUrl();
  // buildAuthorizeUrl returns empty when the endpoint, client id or redirect URI is unset.
  if (kUrl.isEmpty()) {
    // Nothing can come back for this attempt; the listeners stay only for one still waiting.
    if (!mOauthFlowActive) closeListeners();
    emit errorOccured(QString::fromLatin1(kSomethingWentWrong), 0);
    return false;
  }
  mpBrowser->openUrl(QUrl(kUrl, QUrl::StrictMode));
  mOauthFlowActive = true;
  emit authStateChanged();
  // Stopped before restarting, so an earlier attempt's countdown never ends this one.
  mpAuthTimer->stop();
  if (mOauthTimeoutMs > 0) {
    mpAuthTimer->start(mOauthTimeoutMs);
  } else {
    qDebug().noquote() << "[LmA] Auth timer disabled (waiting for explicit cancel)";
  }
  return true;
}

// endAttempt clears the held state, so a redirect arriving after the timeout is refused in
// handleCallback.
void COAuthController::onAuthTimeout() {
  qDebug().noquote() << "[LmA] startAuthTimer >> auth timeout";
  endAttempt(false);
  emit authCancelled();
}

// Only stops the timer and marks the flow inactive; listeners, state and verifier stay.
// authStateChanged fires only on a real change.
void COAuthController::stopAuthFlow() {
  mpAuthTimer->stop();
  if (mOauthFlowActive) {
    mOauthFlowActive = false;
    emit authStateChanged();
  }
}

// keepVerifier is true only after a good callback, where exchangeCodeForToken still needs the
// verifier; every other ending drops it.
void COAuthController::endAttempt(bool keepVerifier) {
  stopAuthFlow();
  closeListeners();
  mState.clear();
  if (!keepVerifier) mCodeVerifier.clear();
}

void COAuthController::closeListeners() {
  if (mListenerV4.isListening()) mListenerV4.close();
  if (mListenerV6.isListening()) mListenerV6.close();
}

// Does nothing when no flow is active, so a cancel after success emits no authCancelled.
void COAuthController::cancelAuth() {
  if (!mOauthFlowActive) return;
  abortRequests();
  endAttempt(false);
  emit authCancelled();
}

void COAuthController::logout() {
  qDebug().noquote() << "[LmA] Enter COAuthController::logout";
  // A reply still on its way must not sign the user in again or store a profile.
  abortRequests();
  endAttempt(false);
  // The next authorize URL then carries prompt=login and max_age=0, and the stored flag keeps that
  // across restarts.
  mForceLoginNext = true;
  writeSetting(kKeyForceLoginNext, true);
  writeSetting(kKeyUserName, QString());
  writeSetting(kKeyEmail, QString());
  writeSetting(kKeyAvatar, QString());
  emit signedOut();
  qDebug().noquote() << "[LmA] Exit COAuthController::logout";
}

void COAuthController::abortRequests() {
  // The user asked for the end; an aborted request reports nothing.
  QList<QPointer<QNetworkReply>> replies = mUserInfoReplies;
  replies << mPendingReply;
  mUserInfoReplies.clear();
  mPendingReply = nullptr;
  // A QPointer becomes null once its reply is deleted, so replies already gone are skipped.
  for (const QPointer<QNetworkReply>& kReply : replies) {
    if (!kReply) continue;
    kReply->disconnect(this);
    kReply->abort();
    kReply->deleteLater();
  }
}

// --- authorization request ---

QString COAuthController::base64UrlNoPadding(const QByteArray& kBytes) {
  // Example: 16 bytes give 22 characters and a 32-byte SHA-256 digest gives 43, using "-" and "_"
  // and no "=".
  return QString::fromLatin1(
      kBytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The S256 challenge: the SHA-256 of the verifier's UTF-8 bytes, in base64url without padding.
QString COAuthController::codeChallengeFor(const QString& kVerifier) {
  return base64UrlNoPadding(QCryptographicHash::hash(kVerifier.toUtf8(), QCryptographicHash::Sha256));
}

QString COAuthController::buildAuthorizeUrl() {
  if (mAuthEndpoint.isEmpty() || mClientId.isEmpty() || mRedirectUri.isEmpty()) {
    if (mAuthEndpoint.isEmpty()) qDebug().noquote() << "[LmA] buildAuthorizeUrl >> mAuthEndpoint string is empty";
    if (mClientId.isEmpty()) qDebug().noquote() << "[LmA] buildAuthorizeUrl >> mClientId string is empty";
    if (mRedirectUri.isEmpty()) qDebug().noquote() << "[LmA] buildAuthorizeUrl >> mRedirectUri string is empty";
    return QString();
  }
  QRandomGenerator* pRandom = QRandomGenerator::system();
  QString verifier;
  verifier.reserve(kVerifierLength);
  const int kAlphabetSize = static_cast<int>(qstrlen(kVerifierAlphabet));
  for (int i = 0; i < kVerifierLength; ++i) {
    const quint64 kDraw = pRandom->generate();
    // generate() gives 32 bits; multiplying by the alphabet size and shifting right by 32 maps the
    // draw onto 0..65. Example: 0x80000000 gives (2^31 × 66) >> 32 = 33, the letter "h".
    verifier.append(QLatin1Char(kVerifierAlphabet[(kDraw * kAlphabetSize) >> 32]));
  }
  // Each call replaces the verifier and the state, so a callback for an earlier URL no longer
  // matches.
  mCodeVerifier = verifier;

  QByteArray stateBytes(kStateBytes, Qt::Uninitialized);
  for (int i = 0; i < kStateBytes; i += 4) {
    const quint32 kValue = pRandom->generate();
    // memcpy copies the draw's bytes in host order; only their randomness matters for the state.
    memcpy(stateBytes.data() + i, &kValue, sizeof kValue);
  }
  mState = base64UrlNoPadding(stateBytes);

  QList<QPair<QString, QString>> items = {
      {QStringLiteral("response_type"), QStringLiteral("code")},
      {QStringLiteral("client_id"), mClientId},
      {QStringLiteral("redirect_uri"), mRedirectUri},
      {QStringLiteral("scope"), mScope},
      {QStringLiteral("code_challenge"), codeChallengeFor(mCodeVerifier)},
      {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
      {QStringLiteral("state"), mState},
  };
  if (mForceLoginNext) {
    items.append({QStringLiteral("prompt"), QStringLiteral("login")});
    items.append({QStringLiteral("max_age"), QStringLiteral("0")});
  }
  QUrl url(mAuthEndpoint);
  url.setQuery(QString::fromLatin1(encodePairs(items)));
  // Only the endpoint is logged, without the query that holds the state and challenge.
  qDebug().noquote() << "[LmA] buildAuthorizeUrl << url =" << url.toString(QUrl::RemoveQuery | QUrl::FullyEncoded);
  return url.toString(QUrl::FullyEncoded);
}

// --- token and userinfo requests ---

QNetworkRequest COAuthController::makeRequest(const QString& kUrl) const {
  QNetworkRequest request{QUrl(kUrl)};
  // The account service answers directly; a redirect is an answer of its own, not followed.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // The transfer timeout fires after mRequestTimeoutMs with no data moving, not after the whole
  // request takes that long.
  request.setTransferTimeout(mRequestTimeoutMs);
  return request;
}

void COAuthController::exchangeCodeForToken(const QString& kCode) {
  if (mTokenEndpoint.isEmpty()) {
    qDebug().noquote() << "[LmA] exchangeCodeForToken >> Token endpoint is not configured.";
    emit errorOccured(QString::fromLatin1(kSomethingWentWrong), 0);
    return;
  }
  // One exchange at a time: a second good callback while a reply is pending is dropped without a
  // message to the user.
  if (mPendingReply) {
    qDebug().noquote() << "[LmA] exchangeCodeForToken >> token exchange already in progress, ignoring duplicate call.";
    return;
  }
  QNetworkRequest request = makeRequest(mTokenEndpoint);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
  const QByteArray kBody = encodePairs({
      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
      {QStringLiteral("code"), kCode},
      {QStringLiteral("client_id"), mClientId},
      {QStringLiteral("redirect_uri"), mRedirectUri},
      {QStringLiteral("code_verifier"), mCodeVerifier},
  });
  // The verifier has served its one use.
  mCodeVerifier.clear();
  // mPendingReply lets abortRequests cancel the post, and it blocks a duplicate exchange until
  // this reply finishes.
  QNetworkReply* pReply = mNetworkManager.post(request, kBody);
  mPendingReply = pReply;
  connect(pReply, &QNetworkReply::finished, this, [this, pReply] { handleTokenReply(pReply); });
}

void COAuthController::handleTokenReply(QNetworkReply* pReply) {
  // Cleared first, so a new exchange may start even when this reply fails.
  mPendingReply = nullptr;
  const QByteArray kBody = pReply->readAll();
  const QNetworkReply::NetworkError kError = pReply->error();
  const QString kErrorText = pReply->errorString();
  const int kStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  qDebug().noquote() << "[LmA] exchangeCodeForToken >> HTTP Status:" << kStatus << "Qt Error:" << networkErrorName(kError);
  // deleteLater lets the values read above and the rest of this call finish before the reply goes.
  pReply->deleteLater();

  // A body that is not a JSON object gives an empty object, so every member read below is empty.
  const QJsonObject kObject = QJsonDocument::fromJson(kBody).object();
  if (kError != QNetworkReply::NoError || !isSuccessStatus(kStatus)) {
    stopAuthFlow();
    // Only the error's name: a body may echo what the request carried.
    qDebug().noquote() << "[LmA] exchangeCodeForToken >> QNetworkReply error:" << networkErrorName(kError) << kErrorText
                       << "Response error:" << stringMember(kObject, "error");
    // This one error also signs the user out, clearing the stored profile and forcing a login
    // prompt next time.
    if (kError == QNetworkReply::ProtocolInvalidOperationError) {
      qDebug().noquote() << "[LmA] QNetworkReply::ProtocolInvalidOperationError occured";
      logout();
    }
    emit errorOccured(QStringLiteral("Token exchange failed."), static_cast<int>(kError));
    return;
  }
  const QString kAccess = stringMember(kObject, "access_token");
  const QString kRefresh = stringMember(kObject, "refresh_token");
  const QString kId = stringMember(kObject, "id_token");
  // The flow ends whether or not an access token came back.
  stopAuthFlow();
  if (kAccess.isEmpty()) {
    qDebug().noquote() << "[LmA] exchangeCodeForToken >> accessToken is empty";
    emit errorOccured(QStringLiteral("Response does not contain access_token."), 400);
    return;
  }
  // Only a successful exchange clears the forced login, so later attempts may reuse the service's
  // session.
  if (mForceLoginNext) {
    mForceLoginNext = false;
    writeSetting(kKeyForceLoginNext, false);
  }
  emit tokensReady(kAccess, kRefresh, kId);
}

void COAuthController::fetchUserInfo(const QString& accessToken) {
  QNetworkRequest request = makeRequest(mUserinfoEndpoint);
  // Each call sends its own request; the replies are kept in a list, so several may run and
  // abortRequests can cancel them all.
  request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
  QNetworkReply* pReply = mNetworkManager.get(request);
  mUserInfoReplies << pReply;
  connect(pReply, &QNetworkReply::finished, this, [this, pReply] { handleUserInfoReply(pReply); });
}

void COAuthController::handleUserInfoReply(QNetworkReply* pReply) {
  // Dropped from the list first, so a later abortRequests no longer touches this reply.
  mUserInfoReplies.removeAll(pReply);
  const int kStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError kError = pReply->error();
  const QString kErrorText = pReply->errorString();
  const QString kContentType = pReply->header(QNetworkRequest::ContentTypeHeader).toString();
  const QByteArray kBody = pReply->readAll();
  pReply->deleteLater();
  qDebug().noquote() << "[LmA] fetchUserInfo >> userinfo http=" << kStatus << " err=" << static_cast<int>(kError)
                     << " content-type=" << kContentType;

  QJsonParseError parseError;
  const QJsonDocument kDocument = QJsonDocument::fromJson(kBody, &parseError);
  // Transport and status are judged before the parse, so an error page that is not JSON still
  // gives the best text: error_description, then error, then Qt's error string.
  if (kError != QNetworkReply::NoError || !isSuccessStatus(kStatus)) {
    // An error reply is no profile: report it and keep what is stored.
    const QJsonObject kObject = kDocument.object();
    QString reason = stringMember(kObject, "error_description");
    if (reason.isEmpty()) reason = stringMember(kObject, "error");
    if (reason.isEmpty()) reason = kErrorText;
    qDebug().noquote() << "[LmA] fetchUserInfo >> userinfo request failed:" << reason;
    emit errorOccured(QStringLiteral("Failed to fetch userinfo: %1").arg(reason), static_cast<int>(kError));
    return;
  }
  // A 2xx reply whose body is not valid JSON is reported and changes nothing stored.
  if (parseError.error != QJsonParseError::NoError) {
    qDebug().noquote() << "[LmA] fetchUserInfo >> Failed to parse userinfo:" << parseError.errorString();
    qDebug().noquote() << "[LmA] fetchUserInfo >> userinfo raw:" << QString::fromUtf8(kBody.left(500));
    emit errorOccured(QStringLiteral("Failed to parse userinfo: %1").arg(parseError.errorString()),
                      static_cast<int>(kError));
    return;
  }
  const QJsonObject kObject = kDocument.object();
  // Only key names and JSON types are logged, never the profile values.
  QString keys = QStringLiteral("[LmA] fetchUserInfo >> userinfo keys/types:");
  for (auto it = kObject.constBegin(); it != kObject.constEnd(); ++it) {
    keys += QStringLiteral("\n  %1: %2").arg(it.key(), jsonTypeName(it.value()));
  }
  qDebug().noquote() << keys;

  // A name that is missing or not a string falls back to preferred_username, which may itself be
  // empty.
  QString name = stringMember(kObject, "name");
  if (!kObject.value(QLatin1String("name")).isString()) name = stringMember(kObject, "preferred_username");
  const QString kEmail = stringMember(kObject, "email");
  const QString kPicture = stringMember(kObject, "picture");
  // Missing members are stored as empty strings; an empty name or email makes bootstrapAutoLogin
  // return false on the next start.
  writeSetting(kKeyUserName, name);
  writeSetting(kKeyEmail, kEmail);
  writeSetting(kKeyAvatar, kPicture);
  emit userInfoReady(name, kEmail, kPicture);
}

// --- loopback listener ---

bool COAuthController::useLoopbackRedirectFixed() {
  // The listeners of an earlier attempt are closed first, so listen() never fails on a port this
  // controller already holds.
  closeListeners();
  qDebug().noquote() << "[LmA] useLoopbackRedirectFixed >> Starting loopback listeners on port" << kListenerPort;
  const bool kV4 = mListenerV4.listen(QHostAddress(QHostAddress::LocalHost), kListenerPort);
  const bool kV6 = mListenerV6.listen(QHostAddress(QHostAddress::LocalHostIPv6), kListenerPort);
  // Success needs only one address family; a machine without IPv6 still signs in over 127.0.0.1.
  if (!kV4 && !kV6) {
    const QMetaEnum kErrors = QMetaEnum::fromType<QAbstractSocket::SocketError>();
    qDebug().noquote() << "[LmA] useLoopbackRedirectFixed >> [v4] listen failed addr=127.0.0.1 port=" << kListenerPort
                       << "err=" << kErrors.valueToKey(mListenerV4.serverError()) << mListenerV4.errorString();
    qDebug().noquote() << "[LmA] useLoopbackRedirectFixed >> [v6] listen failed addr=::1 port=" << kListenerPort
                       << "err=" << kErrors.valueToKey(mListenerV6.serverError()) << mListenerV6.errorString();
    return false;
  }
  emit paramsChanged();
  return true;
}

void COAuthController::handleIncoming(QTcpServer* pListener) {
  if (!pListener) return;
  while (pListener->hasPendingConnections()) handleSocket(pListener->nextPendingConnection());
}

void COAuthController::handleSocket(QTcpSocket* pSocket) {
  if (!pSocket) return;
  // An entry marks the socket as still reading its request; writeHttpResponse and the disconnected
  // handler remove it.
  mRequestBuffers.insert(pSocket, QByteArray());
  // A connection that never completes its request is dropped, not held for ever.
  auto* pIdle = new QTimer(pSocket);
  // The timer is a child of the socket and is deleted with it. Each readyRead restarts it, so only
  // mRequestIdleTimeoutMs of silence drops the connection.
  pIdle->setSingleShot(true);
  connect(pIdle, &QTimer::timeout, pSocket, [pSocket] {
    qDebug().noquote() << "[LmA] handleSocket >> request incomplete, connection dropped";
    pSocket->abort();
  });
  pIdle->start(mRequestIdleTimeoutMs);
  // After an abort or the browser closing, the socket deletes itself and its buffer entry goes.
  connect(pSocket, &QTcpSocket::disconnected, this, [this, pSocket] {
    mRequestBuffers.remove(pSocket);
    pSocket->deleteLater();
  });
  connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket, pIdle] {
    pIdle->start(mRequestIdleTimeoutMs);
    readRequest(pSocket);
  });
}

void COAuthController::readRequest(QTcpSocket* pSocket) {
  auto it = mRequestBuffers.find(pSocket);
  if (it == mRequestBuffers.end()) {
    // Already answered: the rest of the connection is not read.
    pSocket->readAll();
    return;
  }
  // Data is gathered until the blank line that ends the headers; any body after it is ignored.
  it->append(pSocket->readAll());
  const qsizetype kEnd = it->indexOf("\r\n\r\n");
  if (kEnd < 0) {
    // Before the header end arrives, only an oversized buffer is answered; a smaller one waits for
    // more data.
    if (it->size() > kMaxRequestHeaderBytes) {
      qDebug().noquote() << "[LmA] handleSocket >> request header too large";
      mRequestBuffers.erase(it);
      writeHttpResponse(pSocket, 400, "Bad Request", loadHtmlFromResource(kFailurePage));
    }
    return;
  }
  const QByteArray kHeader = it->left(kEnd);
  mRequestBuffers.erase(it);
  // The end may arrive in the same read as too many bytes, so the header is measured again here.
  if (kHeader.size() > kMaxRequestHeaderBytes) {
    qDebug().noquote() << "[LmA] handleSocket >> request header too large";
    writeHttpResponse(pSocket, 400, "Bad Request", loadHtmlFromResource(kFailurePage));
    return;
  }
  handleRequest(pSocket, kHeader);
}

void COAuthController::handleRequest(QTcpSocket* pSocket, const QByteArray& kHeader) {
  // Example: "GET /cb?code=a&state=b HTTP/1.1" gives the method "GET" and the target
  // "/cb?code=a&state=b"; a line lacking a second blank gives an empty target.
  const QByteArray kLine = kHeader.left(kHeader.indexOf("\r\n") < 0 ? kHeader.size() : kHeader.indexOf("\r\n"));
  const qsizetype kFirst = kLine.indexOf(' ');
  const QByteArray kMethod = kFirst > 0 ? kLine.left(kFirst) : QByteArray();
  const qsizetype kSecond = kFirst >= 0 ? kLine.indexOf(' ', kFirst + 1) : -1;
  const QByteArray kTarget = kSecond > kFirst ? kLine.mid(kFirst + 1, kSecond - kFirst - 1) : QByteArray();

  // Anything but the callback is a stray request: answered, and the attempt goes on.
  if (kMethod != "GET") {
    qDebug().noquote() << "[LmA] Unsupported HTTP method:" << CLogSafeText::escape(kMethod);
    writeHttpResponse(pSocket, 405, "Method Not Allowed", loadHtmlFromResource(kFailurePage));
    return;
  }
  // A path-only target is resolved against the loopback origin so QUrl can split path and query;
  // an absolute target replaces that origin.
  const QUrl kUrl = QUrl(QStringLiteral("http://127.0.0.1")).resolved(QUrl(QString::fromUtf8(kTarget)));
  const QString kReceived = normalizeRedirectPath(kUrl.path(QUrl::FullyDecoded));
  const QString kExpected = normalizeRedirectPath(mCallbackPath);
  // An unset callback path makes every request a mismatch.
  if (kExpected.isEmpty() || kReceived != kExpected) {
    qDebug().noquote() << "[LmA] Redirect path mismatch expected=" << kExpected
                       << "got=" << CLogSafeText::escape(kReceived);
    writeHttpResponse(pSocket, 404, "Not Found", loadHtmlFromResource(kFailurePage));
    return;
  }
  handleCallback(pSocket, kUrl);
}

void COAuthController::handleCallback(QTcpSocket* pSocket, const QUrl& kTarget) {
  const QUrlQuery kQuery(kTarget);
  const QString kCode = kQuery.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  const QString kIss = kQuery.queryItemValue(QStringLiteral("iss"), QUrl::FullyDecoded);
  const QString kState = kQuery.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
  const QString kFailure = QString::fromLatin1(kFailurePage);

  // With no attempt waiting there is nothing to complete, and the answer leaves everything as it
  // is.
  if (mState.isEmpty()) {
    qDebug().noquote() << "[LmA] handleSocket >> callback without a sign-in in progress, refused";
    writeHttpResponse(pSocket, 400, "Bad Request", loadHtmlFromResource(kFailure));
    return;
  }
  // Any local program or web page can send this; only the held state proves the request
  // came back from the account service. A forged one is refused and leaves the attempt, its
  // listeners, state and verifier as they are, so the real redirect still completes it.
  // The values are compared, never written to the log.
  if (kState != mState) {
    qDebug().noquote() << "[LmA] handleSocket >> state mismatch, callback refused"
                       << (kState.isEmpty() ? "(no state returned)" : "");
    writeHttpResponse(pSocket, 400, "Bad Request", loadHtmlFromResource(kFailure));
    return;
  }
  // From here on the state has matched, so a bad issuer or a missing code ends the attempt through
  // failCallback.
  if (kIss.isEmpty()) {
    failCallback(pSocket, 400, "Bad Request",
                 QStringLiteral("Invalid callback: missing iss (Identity Provider Issuer)."), kFailure);
    return;
  }
  if (kIss != mIssuer) {
    qDebug().noquote() << "[LmA] handleSocket >> issuer mismatch expected=" << mIssuer
                       << "got=" << CLogSafeText::escape(kIss);
    failCallback(pSocket, 400, "Bad Request",
                 QStringLiteral("Invalid callback: unexpected iss (Identity Provider Issuer)."), kFailure);
    return;
  }
  if (kCode.isEmpty()) {
    failCallback(pSocket, 400, "Bad Request",
                 QStringLiteral("Invalid callback: missing code (Authorization Code)."), kFailure);
    return;
  }
  // The browser gets its page before the exchange starts. endAttempt clears the state so a
  // replayed callback is refused, and it keeps the verifier for exchangeCodeForToken, which clears
  // it.
  writeHttpResponse(pSocket, 200, "OK", loadHtmlFromResource(QString::fromLatin1(kSuccessPage)));
  endAttempt(true);
  exchangeCodeForToken(kCode);
}

void COAuthController::failCallback(QTcpSocket* pSocket, int status, const QByteArray& kReason,
                                    const QString& kMessage, const QString& kPage) {
  // Unlike the answers to stray requests, this ends the attempt, drops the verifier and reports to
  // the UI.
  writeHttpResponse(pSocket, status, kReason, loadHtmlFromResource(kPage));
  endAttempt(false);
  emit errorOccured(kMessage, status);
}

void COAuthController::writeHttpResponse(QTcpSocket* pSocket, int status, const QByteArray& kReason,
                                         const QByteArray& kBody) {
  // Removing the buffer marks the socket as answered, so readRequest discards whatever arrives
  // next.
  mRequestBuffers.remove(pSocket);
  QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + kReason;
  response += "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close";
  // Content-Length tells the browser where the page ends; disconnectFromHost closes the connection
  // only after the written data has gone out.
  response += "\r\nContent-Length: " + QByteArray::number(kBody.size());
  response += "\r\n\r\n" + kBody;
  pSocket->write(response);
  pSocket->flush();
  pSocket->disconnectFromHost();
}

QByteArray COAuthController::loadHtmlFromResource(const QString& kPath) const {
  QFile file(kPath);
  // A resource that cannot be opened still yields a page, so every answer has a body.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    qDebug().noquote() << "[LmA] loadHtmlFromResource >> Failed to open resource: " << kPath << file.errorString();
    return QByteArray(kFallbackPage);
  }
  return file.readAll();
}

QString COAuthController::normalizeRedirectPath(const QString& kPath) {
  // Example: "/callback/" becomes "/callback", while "/" stays "/" because a single character is
  // never chopped.
  QString path = QUrl::fromPercentEncoding(kPath.toUtf8());
  if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}
