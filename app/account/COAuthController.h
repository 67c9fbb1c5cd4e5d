#pragma once

// Signs the user in to the account service: OpenID Connect authorization code flow with
// PKCE, the browser coming back through the relay page to a listener on the loopback
// interface. One object for the whole run, on the GUI thread; QML reaches it as "oauth".
//
// One attempt owns one verifier and one state. The attempt ends when its callback has been
// answered, when it fails, is cancelled or times out, or at logout; its listeners close
// then, and its state with them, so no later request can start an exchange. A request to
// the listener that does not carry the attempt's state, or that is not the callback at all,
// is answered and changes nothing: anyone on this machine can send one.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QVariant>
#include <memory>

class CBrowserLauncher;
#include "CQTimerConnector.h"
class QNetworkReply;
class QTcpSocket;
struct OAuthEndpointSet;

class COAuthController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString authorizationEndpoint READ authorizationEndpoint WRITE setAuthorizationEndpoint
                 NOTIFY endpointsChanged)
  Q_PROPERTY(QString tokenEndpoint READ tokenEndpoint WRITE setTokenEndpoint NOTIFY endpointsChanged)
  Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY paramsChanged)
  Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY paramsChanged)
  Q_PROPERTY(QString redirectUri READ redirectUri NOTIFY paramsChanged)
  Q_PROPERTY(bool oauthFlowActive READ oauthFlowActive NOTIFY authStateChanged)
  Q_PROPERTY(int oauthTimeoutMs READ oauthTimeoutMs WRITE setOauthTimeoutMs NOTIFY authStateChanged)

 public:
  // A fixed underlying type: the program start may pass any configured number.
  enum COAuthServerMode : int { Prod = 0, Stage = 1 };
  Q_ENUM(COAuthServerMode)

  static constexpr quint16 kListenerPort = 3000;
  // A request header larger than this is refused; the browser's callback is far smaller.
  static constexpr int kMaxRequestHeaderBytes = 16 * 1024;

  // The browser launcher and the attempt's timer may be replaced (tests); by default the
  // desktop's browser and a real timer.
  explicit COAuthController(std::shared_ptr<CBrowserLauncher> pBrowser = nullptr,
                            std::unique_ptr<CQTimerConnector> pAuthTimer = nullptr);
  ~COAuthController() override;

  static COAuthController& instance();

  void setServerMode(COAuthServerMode mode);
  COAuthServerMode serverMode() const { return mServerMode; }

  QString authorizationEndpoint() const { return mAuthEndpoint; }
  void setAuthorizationEndpoint(const QString& kEndpoint);
  QString tokenEndpoint() const { return mTokenEndpoint; }
  void setTokenEndpoint(const QString& kEndpoint);
  QString clientId() const { return mClientId; }
  void setClientId(const QString& kClientId);
  QString scope() const { return mScope; }
  void setScope(const QString& kScope);
  QString redirectUri() const { return mRedirectUri; }
  bool oauthFlowActive() const { return mOauthFlowActive; }
  int oauthTimeoutMs() const { return mOauthTimeoutMs; }
  void setOauthTimeoutMs(int timeoutMs);

  // Transfer time-out of the token and userinfo requests (default 30 s).
  void setRequestTimeoutMs(int timeoutMs) { mRequestTimeoutMs = timeoutMs; }
  // Time a connection to the listener may stay silent before its request is complete
  // (default 10 s).
  void setRequestIdleTimeoutMs(int timeoutMs) { mRequestIdleTimeoutMs = timeoutMs; }
  // True while the listener on that address family listens.
  bool isListening(bool ipv6) const;

  Q_INVOKABLE bool useLoopbackRedirectFixed();
  Q_INVOKABLE QString buildAuthorizeUrl();
  Q_INVOKABLE void logout();
  Q_INVOKABLE void fetchUserInfo(const QString& accessToken);
  Q_INVOKABLE void cancelAuth();
  Q_INVOKABLE bool startLoginAttempt(bool loginFlowActive);
  Q_INVOKABLE bool bootstrapAutoLogin();

  // Text helpers of the listener and the authorization request.
  static QString normalizeRedirectPath(const QString& kPath);
  static QString base64UrlNoPadding(const QByteArray& kBytes);
  static QString codeChallengeFor(const QString& kVerifier);

 signals:
  void endpointsChanged();
  void paramsChanged();
  void tokensReady(const QString& accessToken, const QString& refreshToken, const QString& idToken);
  void errorOccured(const QString& message, int errorCode);
  void userInfoReady(const QString& name, const QString& email, const QString& picture);
  void bootstrapUserInfoReady(const QString& name, const QString& email, const QString& picture);
  void signedOut();
  void authStateChanged();
  void authCancelled();

 public slots:
  void handleIncoming(QTcpServer* pListener);
  void handleSocket(QTcpSocket* pSocket);

 private:
  void applyEndpointSet(const OAuthEndpointSet& kSet);
  void onAuthTimeout();
  void stopAuthFlow();
  // Ends the attempt: timer, flow flag, listeners, state (and the verifier unless an
  // exchange is about to use it).
  void endAttempt(bool keepVerifier);
  void closeListeners();
  void abortRequests();

  void readRequest(QTcpSocket* pSocket);
  void handleRequest(QTcpSocket* pSocket, const QByteArray& kHeader);
  void handleCallback(QTcpSocket* pSocket, const QUrl& kTarget);
  void failCallback(QTcpSocket* pSocket, int status, const QByteArray& kReason, const QString& kMessage,
                    const QString& kPage);
  void writeHttpResponse(QTcpSocket* pSocket, int status, const QByteArray& kReason, const QByteArray& kBody);
  QByteArray loadHtmlFromResource(const QString& kPath) const;

  void exchangeCodeForToken(const QString& kCode);
  void handleTokenReply(QNetworkReply* pReply);
  void handleUserInfoReply(QNetworkReply* pReply);
  QNetworkRequest makeRequest(const QString& kUrl) const;

  QVariant readSetting(const QString& kKey, const QVariant& kDefault) const;
  void writeSetting(const QString& kKey, const QVariant& kValue) const;

  QString mClientId;
  QString mAuthEndpoint;
  QString mTokenEndpoint;
  QString mUserinfoEndpoint;
  QString mScope = QStringLiteral("openid profile email offline_access");
  QString mRedirectUri;
  QString mCodeVerifier;
  QString mState;
  QString mIssuer;
  QNetworkAccessManager mNetworkManager;
  QPointer<QNetworkReply> mPendingReply;
  QList<QPointer<QNetworkReply>> mUserInfoReplies;
  QTcpServer mListenerV4;
  QTcpServer mListenerV6;
  QString mCallbackPath;
  bool mForceLoginNext = true;
  bool mOauthFlowActive = false;
  int mOauthTimeoutMs = 0;
  int mRequestTimeoutMs = 30000;
  int mRequestIdleTimeoutMs = 10000;
  std::unique_ptr<CQTimerConnector> mpAuthTimer;
  std::shared_ptr<CBrowserLauncher> mpBrowser;
  COAuthServerMode mServerMode = Stage;
  // Header bytes of each connection until its request is complete.
  QHash<QTcpSocket*, QByteArray> mRequestBuffers;
};
