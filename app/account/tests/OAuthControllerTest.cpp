// The sign-in controller against scripted account-service replies: endpoint sets, the
// authorize URL, the attempt's life, the loopback listener's answers and the token and
// userinfo roads.

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <memory>

#include "../../core/tests/LogCapture.h"
#include "COAuthController.h"
#include "OAuthEndpointSet.h"
#include "SignInHarness.h"
#include "testsupport/LoopbackHttpServer.h"

using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;

namespace {

const QString kCallback = QStringLiteral("/auth/callback");
// An issuer with a path, as providers that serve several tenants have.
const QString kIssuerOverride = QStringLiteral("http://127.0.0.1:9/auth/v1/oidc");

// Builds a callback request target. A null argument omits that query item, which lets tests send
// requests missing state, code or iss. Values are percent-encoded before they are added, so
// characters such as '+', '/' or '&' stay part of the value. With no items the bare path is
// returned.
QString callbackTarget(const QString& kPath, const QString& kCode, const QString& kIss, const QString& kState) {
  QUrlQuery query;
  if (!kCode.isNull()) query.addQueryItem("code", QUrl::toPercentEncoding(kCode));
  if (!kIss.isNull()) query.addQueryItem("iss", QUrl::toPercentEncoding(kIss));
  if (!kState.isNull()) query.addQueryItem("state", QUrl::toPercentEncoding(kState));
  return query.isEmpty() ? kPath : kPath + "?" + query.query(QUrl::FullyEncoded);
}

}  // namespace

// init() gives every test a fresh scripted account server and a Stage controller. The controller
// uses a recording browser and a hand-driven timer, so tests can read opened URLs and fire
// time-outs without a real browser or clock.
class OAuthControllerTest : public QObject {
  Q_OBJECT

 private:
  // Scratch settings location used for the whole run. Stored profile values and forceLoginNext are
  // written here, not to the user's own settings.
  QTemporaryDir mSettingsDir;
  std::unique_ptr<LoopbackHttpServer> mpServer;
  std::shared_ptr<RecordingBrowser> mpBrowser;
  // Non-owning pointer to the timer the controller owns. It is valid only until makeController()
  // or cleanup() destroys that controller.
  ManualTimer* mpTimer = nullptr;
  std::unique_ptr<COAuthController> mpController;

  // A Stage controller whose account service is the scripted server.
  void makeController() {
    // The previous controller is destroyed before the new one is built, so two controllers never
    // exist at once.
    mpController.reset();
    mpBrowser = std::make_shared<RecordingBrowser>();
    auto timer = std::make_unique<ManualTimer>();
    mpTimer = timer.get();
    mpController = std::make_unique<COAuthController>(mpBrowser, std::move(timer));
    // Stage mode makes the controller pick up the _STAGE environment values set in init(), which
    // point the account host at the scripted server.
    mpController->setServerMode(COAuthController::Stage);
  }
  // Starts an attempt; the browser holds its URL.
  void startAttempt() {
    // The attempt opens a URL through mpBrowser. heldState() and the challenge checks read it back
    // from there.
    QVERIFY(mpController->startLoginAttempt(false));
    QVERIFY(mpController->oauthFlowActive());
  }
  // Reads the state of the URL most recently opened, so after a second attempt it returns the
  // newer state.
  QString heldState() const { return mpBrowser->lastQueryItem("state"); }
  // An accepted callback for the running attempt.
  void answerCallback(const QString& kCode = QStringLiteral("code-1")) {
    // Sends the held state and the configured issuer override, the combination the listener
    // accepts. Anything other than 200 fails the calling test.
    const HttpAnswer kAnswer = sendGet(callbackTarget(kCallback, kCode, kIssuerOverride, heldState()));
    QCOMPARE(kAnswer.status, 200);
  }

 private slots:
  void initTestCase() {
    QVERIFY(mSettingsDir.isValid());
    useScratchSettings(mSettingsDir);
  }

  void init() {
    // Settings are cleared before every test, so a remembered profile or forceLoginNext from one
    // test cannot change the next.
    clearSettings();
    mpServer = std::make_unique<LoopbackHttpServer>();
    // The stage account host is the scripted server. The relay host only appears inside
    // redirect_uri, which authorizeUrl checks as text.
    qputenv("ORBIS_ACCOUNT_HOST_STAGE", QByteArray::fromStdString(mpServer->BaseUrl()));
    // The issuer has a path, so a callback has to return the whole issuer. The listener rows show
    // that its origin alone is refused.
    qputenv("ORBIS_ACCOUNT_ISSUER_STAGE", kIssuerOverride.toUtf8());
    qputenv("ORBIS_RELAY_HOST_STAGE", "http://127.0.0.1:8");
    makeController();
  }

  void cleanup() {
    // The controller is destroyed before the server it sends requests to.
    mpController.reset();
    mpServer.reset();
  }

  // --- endpoint sets ---

  void endpointSet_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("relayPath");
    QTest::newRow("prod") << 0 << "a0c4d9e2-7b18-4f6a-9c35-1d2e8f0b6a47" << "/Prod/lm_redirect";
    QTest::newRow("stage") << 1 << "5d7e1f30-c9a2-4b86-8e1d-2a7c5f3b9e04" << "/Dev/lm_redirect";
    // Any mode value that is not a known mode falls back to the production set, as row 7 shows.
    QTest::newRow("unknown mode is prod") << 7 << "a0c4d9e2-7b18-4f6a-9c35-1d2e8f0b6a47" << "/Prod/lm_redirect";
  }
  void endpointSet() {
    QFETCH(int, mode);
    QFETCH(QString, clientId);
    QFETCH(QString, relayPath);
    COAuthController controller(mpBrowser, std::make_unique<ManualTimer>());
    // A controller whose mode was never set has no endpoints. attemptWithoutEndpointsFails relies
    // on this.
    QVERIFY(controller.authorizationEndpoint().isEmpty());
    controller.setServerMode(static_cast<COAuthController::COAuthServerMode>(mode));
    QCOMPARE(controller.clientId(), clientId);
    QVERIFY(controller.redirectUri().endsWith(relayPath));
    QVERIFY(controller.authorizationEndpoint().endsWith("/auth/v1/oidc/signin"));
    QVERIFY(controller.tokenEndpoint().endsWith("/auth/v1/oidc/token"));
    QCOMPARE(controller.scope(), QString("openid profile email offline_access"));
    // The userinfo endpoint and callback path are read from the endpoint set for the same mode,
    // because these asserts use no controller accessor for them.
    const OAuthEndpointSet kSet = OAuthEndpointSet::forMode(mode);
    QVERIFY(kSet.userinfoEndpoint.endsWith("/auth/v1/oidc/userinfo"));
    QCOMPARE(kSet.callbackPath, kCallback);
  }

  void acceptableOrigin_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("acceptable");
    // Any https host is accepted, with or without a port. Plain http is accepted only for the
    // loopback address forms and localhost.
    QTest::newRow("https") << "https://account.example.com" << true;
    QTest::newRow("https with port") << "https://account.example.com:8443" << true;
    QTest::newRow("http loopback v4") << "http://127.0.0.1:4000" << true;
    QTest::newRow("http loopback v6") << "http://[::1]:4000" << true;
    QTest::newRow("http localhost") << "http://localhost:4000" << true;
    QTest::newRow("http remote") << "http://account.example.com" << false;
    QTest::newRow("http private address") << "http://192.168.1.10" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
    // Only scheme, host and optional port are allowed. A path, user info or query refuses the
    // origin, and so do a missing host or text that is not a URL.
    QTest::newRow("with path") << "https://account.example.com/x" << false;
    QTest::newRow("with user") << "https://u@account.example.com" << false;
    QTest::newRow("with query") << "https://account.example.com?a=1" << false;
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("not a url") << "account" << false;
  }
  void acceptableOrigin() {
    QFETCH(QString, origin);
    QFETCH(bool, acceptable);
    QCOMPARE(OAuthEndpointSet::isAcceptableOrigin(origin), acceptable);
  }

  void acceptableIssuer_data() {
    QTest::addColumn<QString>("issuer");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("https origin") << "https://account.example.com" << true;
    // An issuer, unlike an origin, may carry a path, including a trailing slash. The
    // http-only-for-loopback rule still holds.
    QTest::newRow("https with path") << "https://account.example.com/auth/v1/oidc" << true;
    QTest::newRow("trailing slash") << "https://account.example.com/tenant/" << true;
    QTest::newRow("http loopback with path") << "http://127.0.0.1:4400/auth/v1/oidc" << true;
    QTest::newRow("http loopback v6 with path") << "http://[::1]:4400/auth" << true;
    QTest::newRow("http remote with path") << "http://account.example.com/auth/v1/oidc" << false;
    // A query, even an empty trailing '?', a fragment, user info or a blank in the path all refuse
    // the issuer.
    QTest::newRow("with query") << "https://account.example.com/auth?tenant=1" << false;
    QTest::newRow("empty query") << "https://account.example.com/auth?" << false;
    QTest::newRow("with fragment") << "https://account.example.com/auth#x" << false;
    QTest::newRow("with user") << "https://u@account.example.com/auth" << false;
    QTest::newRow("blank in path") << "https://account.example.com/a b" << false;
    QTest::newRow("no host") << "https:///auth" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/auth" << false;
  }
  void acceptableIssuer() {
    QFETCH(QString, issuer);
    QFETCH(bool, acceptable);
    QCOMPARE(OAuthEndpointSet::isAcceptableIssuer(issuer), acceptable);
  }

  // The issuer is taken exactly as configured; one that is refused leaves the default, the
  // account service's origin.
  void issuerFromEnvironment_data() {
    QTest::addColumn<QString>("configured");
    // An empty expected issuer means the configured value is refused. The set then falls back to
    // the account host's origin and logs that the variable was ignored.
    QTest::addColumn<QString>("issuer");  // empty: the account service origin
    QTest::newRow("path") << "http://127.0.0.1:4400/auth/v1/oidc" << "http://127.0.0.1:4400/auth/v1/oidc";
    QTest::newRow("trailing slash kept") << "https://id.example/tenant/" << "https://id.example/tenant/";
    QTest::newRow("origin") << "https://id.example" << "https://id.example";
    QTest::newRow("query refused") << "https://id.example/auth?x=1" << "";
    QTest::newRow("http remote refused") << "http://id.example/auth" << "";
  }
  void issuerFromEnvironment() {
    QFETCH(QString, configured);
    QFETCH(QString, issuer);
    // The PROD variables exist only around forMode(0). They are removed before any QCOMPARE,
    // because a failing compare returns early and would otherwise leave them set for later tests.
    qputenv("ORBIS_ACCOUNT_ISSUER_PROD", configured.toUtf8());
    qputenv("ORBIS_ACCOUNT_HOST_PROD", "https://account.example.com");
    LogCapture log;
    const OAuthEndpointSet kSet = OAuthEndpointSet::forMode(0);
    qunsetenv("ORBIS_ACCOUNT_ISSUER_PROD");
    qunsetenv("ORBIS_ACCOUNT_HOST_PROD");
    QCOMPARE(kSet.issuer, issuer.isEmpty() ? QString("https://account.example.com") : issuer);
    QCOMPARE(log.contains("ignored ORBIS_ACCOUNT_ISSUER_PROD"), issuer.isEmpty());
  }

  void unacceptableHostKeepsDefault() {
    // The default set is computed with no host override present, which gives the built-in https
    // endpoints to compare against.
    const OAuthEndpointSet kDefault = [] {
      qunsetenv("ORBIS_ACCOUNT_HOST_PROD");
      return OAuthEndpointSet::forMode(0);
    }();
    QVERIFY(kDefault.tokenEndpoint.startsWith("https://"));
    // Plain http to a remote host is refused. Token endpoint and issuer stay at the defaults, and
    // the log names the refused variable.
    qputenv("ORBIS_ACCOUNT_HOST_PROD", "http://account.example.com");
    LogCapture log;
    const OAuthEndpointSet kSet = OAuthEndpointSet::forMode(0);
    qunsetenv("ORBIS_ACCOUNT_HOST_PROD");
    QCOMPARE(kSet.tokenEndpoint, kDefault.tokenEndpoint);
    QCOMPARE(kSet.issuer, kDefault.issuer);
    QVERIFY(log.contains("ORBIS_ACCOUNT_HOST_PROD"));
  }

  // --- authorize URL ---

  void authorizeUrl_data() {
    QTest::addColumn<bool>("forceLogin");
    QTest::newRow("fresh login asked") << true;
    QTest::newRow("after a sign-in") << false;
  }
  void authorizeUrl() {
    QFETCH(bool, forceLogin);
    // The controller is rebuilt after the setting is stored, so the new controller starts from
    // that stored value.
    storeSetting("forceLoginNext", forceLogin);
    makeController();
    const QString kUrl = mpController->buildAuthorizeUrl();
    const QUrl kParsed(kUrl);
    // With the query removed, the URL must equal the authorization endpoint exactly, so nothing is
    // inserted in the path.
    QCOMPARE(kParsed.toString(QUrl::RemoveQuery), mpController->authorizationEndpoint());
    // The spaces in scope are sent as %20, not '+'. redirect_uri keeps ':' and '/' unescaped, so
    // the exact text is checked, not only the decoded value.
    QVERIFY(kUrl.contains("scope=openid%20profile%20email%20offline_access"));
    QVERIFY2(kUrl.contains("redirect_uri=http://127.0.0.1:8/Dev/lm_redirect"), qPrintable(kUrl));
    const QUrlQuery kQuery(kParsed);
    QStringList keys;
    for (const auto& kItem : kQuery.queryItems()) keys << kItem.first;
    QStringList expected = {"response_type", "client_id", "redirect_uri", "scope", "code_challenge",
                            "code_challenge_method", "state"};
    if (forceLogin) expected << "prompt" << "max_age";
    // Keys must appear in exactly this order. prompt and max_age are appended only when a fresh
    // login is asked for.
    QCOMPARE(keys, expected);
    QCOMPARE(kQuery.queryItemValue("response_type"), QString("code"));
    QCOMPARE(kQuery.queryItemValue("client_id"), mpController->clientId());
    QCOMPARE(kQuery.queryItemValue("code_challenge_method"), QString("S256"));
    if (forceLogin) {
      QCOMPARE(kQuery.queryItemValue("prompt"), QString("login"));
      QCOMPARE(kQuery.queryItemValue("max_age"), QString("0"));
    }
  }

  // Eight URLs are built in a row, and each must carry a new state and a new challenge.
  void verifierStateAndChallenge() {
    const QRegularExpression kBase64Url("^[A-Za-z0-9_-]+$");
    QSet<QString> states;
    QSet<QString> challenges;
    for (int i = 0; i < 8; ++i) {
      const QUrlQuery kQuery{QUrl(mpController->buildAuthorizeUrl())};
      const QString kState = kQuery.queryItemValue("state");
      const QString kChallenge = kQuery.queryItemValue("code_challenge");
      // 22 unpadded base64url characters hold exactly 16 bytes. 43 hold 32 bytes, the size of the
      // SHA-256 digest that S256 uses.
      QCOMPARE(kState.size(), 22);
      QCOMPARE(kChallenge.size(), 43);
      QVERIFY(kBase64Url.match(kState).hasMatch());
      QVERIFY(kBase64Url.match(kChallenge).hasMatch());
      states << kState;
      challenges << kChallenge;
    }
    // All eight values must differ, so every URL build draws fresh random material.
    QCOMPARE(states.size(), 8);
    QCOMPARE(challenges.size(), 8);
  }

  // The challenge itself is checked by the real provider (sign-in end to end).
  void base64Url_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // 0xFB 0xFF is "+/8=" in standard base64. The URL alphabet swaps '+' for '-' and '/' for '_',
    // and the padding '=' is dropped, giving "-_8".
    QTest::newRow("url alphabet") << QByteArray("\xfb\xff", 2) << "-_8";
    // "a" is "YQ==" in standard base64, which becomes "YQ" without padding.
    QTest::newRow("no padding") << QByteArray("a") << "YQ";
    QTest::newRow("empty") << QByteArray() << "";
  }
  void base64Url() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(COAuthController::base64UrlNoPadding(bytes), text);
  }

  void authorizeUrlNeedsEveryField_data() {
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QStringList>("logged");
    QTest::newRow("no client") << "" << "https://a.example/x" << QStringList{"mClientId string is empty"};
    QTest::newRow("no endpoint") << "c" << ""
                                 << QStringList{"mAuthEndpoint string is empty"};
  }
  void authorizeUrlNeedsEveryField() {
    QFETCH(QString, clientId);
    QFETCH(QString, endpoint);
    QFETCH(QStringList, logged);
    // Only one field is cleared per row. redirectUri keeps its Stage value, so its message must
    // never appear, which shows each field is checked and logged on its own.
    mpController->setClientId(clientId);
    mpController->setAuthorizationEndpoint(endpoint);
    LogCapture log;
    QVERIFY(mpController->buildAuthorizeUrl().isEmpty());
    for (const QString& kLine : logged) QVERIFY(log.contains(kLine));
    QVERIFY(!log.contains("mRedirectUri string is empty"));
  }

  // --- properties and remembered profile ---

  void timeoutProperty_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("notified");
    // A negative time-out is stored as 0. authStateChanged is emitted only when the stored value
    // actually changes: -5 from 500 stores 0 and notifies once, while -5 from 0 stays silent.
    QTest::newRow("negative from zero") << 0 << -5 << 0 << 0;
    QTest::newRow("negative from set") << 500 << -5 << 0 << 1;
    QTest::newRow("same value") << 500 << 500 << 500 << 0;
    QTest::newRow("new value") << 0 << 60000 << 60000 << 1;
  }
  void timeoutProperty() {
    QFETCH(int, before);
    QFETCH(int, written);
    QFETCH(int, stored);
    QFETCH(int, notified);
    mpController->setOauthTimeoutMs(before);
    QSignalSpy changed(mpController.get(), &COAuthController::authStateChanged);
    mpController->setOauthTimeoutMs(written);
    QCOMPARE(mpController->oauthTimeoutMs(), stored);
    QCOMPARE(changed.count(), notified);
  }

  void bootstrap_data() {
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("announced");
    // The remembered profile is announced only when no fresh login is asked for and both name and
    // email are stored.
    QTest::newRow("signed in") << false << "Ada" << "ada@example.test" << true;
    QTest::newRow("fresh login asked") << true << "Ada" << "ada@example.test" << false;
    QTest::newRow("no name") << false << "" << "ada@example.test" << false;
    QTest::newRow("no email") << false << "Ada" << "" << false;
  }
  void bootstrap() {
    QFETCH(bool, force);
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(bool, announced);
    storeSetting("forceLoginNext", force);
    storeSetting("username", name);
    storeSetting("email", email);
    storeSetting("avatar", "https://pictures.example/a.png");
    QSignalSpy ready(mpController.get(), &COAuthController::bootstrapUserInfoReady);
    QCOMPARE(mpController->bootstrapAutoLogin(), announced);
    QCOMPARE(ready.count(), announced ? 1 : 0);
    if (announced) {
      // The signal carries name, email and avatar, in that order.
      QCOMPARE(ready[0], (QVariantList{name, email, QString("https://pictures.example/a.png")}));
    }
  }

  void logoutClearsProfile() {
    storeSetting("forceLoginNext", false);
    storeSetting("username", "Ada");
    storeSetting("email", "ada@example.test");
    storeSetting("avatar", "https://pictures.example/a.png");
    makeController();
    QSignalSpy out(mpController.get(), &COAuthController::signedOut);
    QSignalSpy state(mpController.get(), &COAuthController::authStateChanged);
    // logout emits signedOut but not authStateChanged here, because no attempt is running.
    mpController->logout();
    QCOMPARE(out.count(), 1);
    QCOMPARE(state.count(), 0);
    // logout sets forceLoginNext and empties the stored profile. The next authorize URL asks for
    // prompt=login at once, without rebuilding the controller.
    QCOMPARE(storedSetting("forceLoginNext").toBool(), true);
    for (const char* kKey : {"username", "email", "avatar"}) QCOMPARE(storedSetting(kKey).toString(), QString());
    QVERIFY(mpController->buildAuthorizeUrl().contains("prompt=login"));
  }

  // --- the attempt ---

  void attemptWhileActiveIsRefused() {
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    // Called with true, the call returns true and reports "Login is already in progress." with
    // code 0. It opens no listener, browser URL or timer.
    QCOMPARE(mpController->startLoginAttempt(true), true);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][1].toInt(), 0);
    QVERIFY(errors[0][0].toString().startsWith("Login is already in progress."));
    QVERIFY(!mpController->isListening(false));
    QVERIFY(mpBrowser->opened.isEmpty());
    QVERIFY(!mpTimer->active);
  }

  void attemptWithoutEndpointsFails() {
    // Built without setServerMode, this controller has no endpoints. The start fails with the
    // generic message and code 0, and no listener or browser URL is left open.
    COAuthController controller(mpBrowser, std::make_unique<ManualTimer>());
    QSignalSpy errors(&controller, &COAuthController::errorOccured);
    QCOMPARE(controller.startLoginAttempt(false), false);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0], (QVariantList{"Something went wrong. Please try clicking \"Log in\" again.", 0}));
    QVERIFY(!controller.oauthFlowActive());
    QVERIFY(!controller.isListening(false) && !controller.isListening(true));
    QVERIFY(mpBrowser->opened.isEmpty());
  }

  void portTakenFails() {
    QTcpServer v4;
    QTcpServer v6;
    // The test takes the listener port on both loopback families first, where the machine allows
    // it.
    QVERIFY(v4.listen(QHostAddress::LocalHost, COAuthController::kListenerPort));
    const bool kV6 = v6.listen(QHostAddress::LocalHostIPv6, COAuthController::kListenerPort);
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    // The attempt may start only if the test could not take the IPv6 port but the controller
    // could. In every other case it fails with code 0.
    const bool kStarted = mpController->startLoginAttempt(false);
    // Where the machine has no IPv6 loopback the IPv6 listener cannot open either.
    QCOMPARE(kStarted, !kV6 && mpController->isListening(true));
    if (!kStarted) {
      QCOMPARE(errors.count(), 1);
      QCOMPARE(errors[0][1].toInt(), 0);
    }
  }

  void ipv6ListenerAlone() {
    QTcpServer v4;
    QVERIFY(v4.listen(QHostAddress::LocalHost, COAuthController::kListenerPort));
    QTcpServer probe;
    // The probe uses port 0 only to learn whether IPv6 loopback exists. It is closed at once so it
    // holds nothing.
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0)) QSKIP("this machine has no IPv6 loopback");
    probe.close();
    // With the IPv4 port held by the test, only the IPv6 listener opens. An attempt still starts,
    // and a callback arriving over IPv6 is answered 200 and exchanged.
    QVERIFY(mpController->useLoopbackRedirectFixed());
    QVERIFY(mpController->isListening(true));
    QVERIFY(!mpController->isListening(false));
    QVERIFY(mpController->startLoginAttempt(false));
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"a"})"));
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    const HttpAnswer kAnswer = sendRaw({"GET " + callbackTarget(kCallback, "c", kIssuerOverride, heldState()).toUtf8() +
                                        " HTTP/1.1\r\nHost: [::1]:3000\r\n\r\n"},
                                       COAuthController::kListenerPort, true);
    QCOMPARE(kAnswer.status, 200);
    QVERIFY(tokens.wait(5000));
  }

  void timeoutEndsAttemptOnce() {
    mpController->setOauthTimeoutMs(60000);
    QSignalSpy cancelled(mpController.get(), &COAuthController::authCancelled);
    startAttempt();
    // The timer interval is taken from oauthTimeoutMs when the attempt starts.
    QCOMPARE(mpTimer->interval, 60000);
    // A second attempt restarts the same timer; its time-out still ends the attempt once.
    startAttempt();
    const QString kState = heldState();
    QSignalSpy state(mpController.get(), &COAuthController::authStateChanged);
    // Firing the timer ends the attempt: authCancelled and authStateChanged are emitted once each,
    // and the listeners close.
    mpTimer->fire();
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(state.count(), 1);
    QVERIFY(!mpController->oauthFlowActive());
    QVERIFY(!mpController->isListening(false));
    // With the listener closed, a callback carrying the old state cannot even connect, and no
    // token request reaches the server.
    QCOMPARE(sendGet(callbackTarget(kCallback, "c", kIssuerOverride, kState)).connected, false);
    QCOMPARE(mpServer->TotalRequests(), 0u);
  }

  void noTimeoutWaits() {
    LogCapture log;
    startAttempt();
    // With no time-out set in this test, the timer is never started and the attempt waits for an
    // explicit cancel.
    QVERIFY(!mpTimer->active);
    QVERIFY(log.contains("[LmA] Auth timer disabled (waiting for explicit cancel)"));
  }

  void cancel() {
    QSignalSpy cancelled(mpController.get(), &COAuthController::authCancelled);
    QSignalSpy state(mpController.get(), &COAuthController::authStateChanged);
    // Cancelling with no attempt running emits nothing at all.
    mpController->cancelAuth();
    QCOMPARE(cancelled.count() + state.count(), 0);
    mpController->setOauthTimeoutMs(1000);
    startAttempt();
    // Drops the authStateChanged emitted by startAttempt itself, so only the cancel's own signal
    // is counted.
    state.clear();
    mpController->cancelAuth();
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(state.count(), 1);
    QVERIFY(!mpTimer->active);
    // Cancel stops the timer and closes both the IPv4 and IPv6 listeners.
    QVERIFY(!mpController->isListening(false) && !mpController->isListening(true));
  }

  void newAttemptReplacesState() {
    startAttempt();
    const QString kFirst = heldState();
    startAttempt();
    // Each attempt opens the browser again with a new state, which replaces the earlier one.
    QCOMPARE(mpBrowser->opened.size(), 2);
    QVERIFY(heldState() != kFirst);
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    // The first attempt's state is now unknown. It gets a silent 400, the same as any wrong state:
    // nothing is reported, the newer attempt keeps running and no exchange starts.
    QCOMPARE(sendGet(callbackTarget(kCallback, "c", kIssuerOverride, kFirst)).status, 400);
    QCOMPARE(errors.count(), 0);
    QVERIFY(mpController->oauthFlowActive());
    QCOMPARE(mpServer->TotalRequests(), 0u);
  }

  // Requests without the attempt's state, as any local program or web page can send them,
  // are refused and change nothing: the browser's real redirect that follows completes the
  // sign-in with the attempt's own verifier, exchanged once.
  void forgedCallbacksChangeNothing() {
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"a"})"));
    mpController->setOauthTimeoutMs(60000);
    startAttempt();
    // The challenge from the opened URL is kept, so the verifier later sent to the token endpoint
    // can be matched to this attempt.
    const QString kChallenge = mpBrowser->lastQueryItem("code_challenge");
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy state(mpController.get(), &COAuthController::authStateChanged);
    QSignalSpy cancelled(mpController.get(), &COAuthController::authCancelled);
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    // A null state leaves the item out entirely. "forged" sends a state that does not match.
    for (const QString& kForgedState : {QString(), QStringLiteral("forged")}) {
      const HttpAnswer kAnswer = sendGet(callbackTarget(kCallback, "forged-code", kIssuerOverride, kForgedState));
      // Each wrong-state request gets the generic error page, while attempt, listener and timer
      // stay as they were.
      QCOMPARE(kAnswer.status, 400);
      QVERIFY(kAnswer.body.contains("Something went wrong."));
      QVERIFY(mpController->oauthFlowActive());
      QVERIFY(mpController->isListening(false));
      QVERIFY(mpTimer->active);
    }
    // No signal at all was emitted for the wrong-state requests.
    QCOMPARE(errors.count() + state.count() + cancelled.count(), 0);
    answerCallback("real-code");
    QVERIFY(tokens.wait(5000));
    QCOMPARE(errors.count(), 0);
    // Exactly one token request is made, and its code is the one from the accepted callback.
    QCOMPARE(mpServer->RequestCount("/auth/v1/oidc/token"), 1u);
    const QUrlQuery kBody(QString::fromStdString(mpServer->Requests().at(0).body));
    QCOMPARE(kBody.queryItemValue("code", QUrl::FullyDecoded), QString("real-code"));
    // The verifier in the request body hashes to the challenge from this attempt's URL, which ties
    // the exchange to it.
    QCOMPARE(COAuthController::codeChallengeFor(kBody.queryItemValue("code_verifier", QUrl::FullyDecoded)), kChallenge);
  }

  // --- the listener's answers ---

  // How each request is answered and what it does to the attempt. "held" stands for the
  // attempt's state, "iss" for the expected issuer.
  void listener_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // empty: nothing reported
    QTest::addColumn<bool>("attemptGoesOn");
    QTest::addColumn<bool>("exchanged");
    // HELD and ISS are placeholders that listener() replaces with the held state and the
    // percent-encoded issuer override.
    const QByteArray kTail = " HTTP/1.1\r\nHost: 127.0.0.1:3000\r\n\r\n";
    const QByteArray kGood = "/auth/callback?code=c1&iss=ISS&state=HELD";
    QTest::newRow("accepted") << QList<QByteArray>{"GET " + kGood + kTail} << 200 << "" << false << true;
    // Path matching accepts a trailing slash and an encoded slash. It is case-sensitive, so
    // /AUTH/CALLBACK gets 404 (row "capitalised path").
    QTest::newRow("trailing slash") << QList<QByteArray>{"GET /auth/callback/?code=c1&iss=ISS&state=HELD" + kTail}
                                    << 200 << "" << false << true;
    QTest::newRow("escaped slash") << QList<QByteArray>{"GET /auth%2Fcallback?code=c1&iss=ISS&state=HELD" + kTail}
                                   << 200 << "" << false << true;
    // The header arrives in two reads split inside a field name. The request is collected until
    // the blank line that ends it.
    QTest::newRow("header over two reads")
        << QList<QByteArray>{"GET " + kGood + " HTTP/1.1\r\nHo", "st: 127.0.0.1:3000\r\n\r\n"} << 200 << "" << false
        << true;
    // Only the exact upper-case GET is served. Any other method gets 405 and leaves the attempt
    // running.
    QTest::newRow("post") << QList<QByteArray>{"POST " + kGood + kTail} << 405 << "" << true << false;
    QTest::newRow("lower-case get") << QList<QByteArray>{"get " + kGood + kTail} << 405 << "" << true << false;
    QTest::newRow("capitalised path") << QList<QByteArray>{"GET /AUTH/CALLBACK?code=c1&iss=ISS&state=HELD" + kTail}
                                      << 404 << "" << true << false;
    QTest::newRow("root") << QList<QByteArray>{"GET /" + kTail} << 404 << "" << true << false;
    QTest::newRow("favicon") << QList<QByteArray>{"GET /favicon.ico" + kTail} << 404 << "" << true << false;
    // No blank line ever follows, and the X field alone is kMaxRequestHeaderBytes long. The
    // request is refused with 400 once the limit is passed, without waiting for the end of the
    // header.
    QTest::newRow("header too large")
        << QList<QByteArray>{"GET " + kGood + " HTTP/1.1\r\nX: " + QByteArray(COAuthController::kMaxRequestHeaderBytes, 'x')}
        << 400 << "" << true << false;
    // A missing or different state gets a silent 400 and the attempt goes on, so only a caller
    // holding the state can end it.
    QTest::newRow("no state") << QList<QByteArray>{"GET /auth/callback?code=c1&iss=ISS" + kTail} << 400 << "" << true
                              << false;
    QTest::newRow("other state") << QList<QByteArray>{"GET /auth/callback?code=c1&iss=ISS&state=other" + kTail} << 400
                                 << "" << true << false;
    // With the state matched, a bad code or issuer is reported with the HTTP status and ends the
    // attempt. When code and iss are both missing, iss is the one reported.
    QTest::newRow("no code, no issuer") << QList<QByteArray>{"GET /auth/callback?state=HELD" + kTail} << 400
                                        << "Invalid callback: missing iss (Identity Provider Issuer)." << false << false;
    QTest::newRow("no code") << QList<QByteArray>{"GET /auth/callback?iss=ISS&state=HELD" + kTail} << 400
                             << "Invalid callback: missing code (Authorization Code)." << false << false;
    QTest::newRow("other issuer")
        << QList<QByteArray>{"GET /auth/callback?code=c1&iss=https%3A%2F%2Fevil.example&state=HELD" + kTail} << 400
        << "Invalid callback: unexpected iss (Identity Provider Issuer)." << false << false;
    // The issuer must equal the configured value exactly: its origin alone, or an extra trailing
    // slash, is refused.
    QTest::newRow("issuer's origin only")
        << QList<QByteArray>{"GET /auth/callback?code=c1&iss=http%3A%2F%2F127.0.0.1%3A9&state=HELD" + kTail} << 400
        << "Invalid callback: unexpected iss (Identity Provider Issuer)." << false << false;
    QTest::newRow("issuer with a trailing slash") << QList<QByteArray>{"GET /auth/callback?code=c1&iss=ISS%2F&state=HELD" + kTail}
                                                  << 400 << "Invalid callback: unexpected iss (Identity Provider Issuer)."
                                                  << false << false;
  }
  void listener() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, attemptGoesOn);
    QFETCH(bool, exchanged);
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"a"})"));
    startAttempt();
    for (QByteArray& piece : pieces) {
      // The placeholders are replaced in each piece, so they must never be split across two
      // pieces.
      piece.replace("HELD", QUrl::toPercentEncoding(heldState()));
      piece.replace("ISS", QUrl::toPercentEncoding(kIssuerOverride));
    }
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    const HttpAnswer kAnswer = sendRaw(pieces);
    QCOMPARE(kAnswer.status, status);
    // Every answer closes the connection, is marked no-store and has a Content-Length equal to the
    // body's size.
    QCOMPARE(kAnswer.header("Connection"), QByteArray("close"));
    QCOMPARE(kAnswer.header("Cache-Control"), QByteArray("no-store"));
    QCOMPARE(kAnswer.header("Content-Length").toInt(), kAnswer.body.size());
    QVERIFY(kAnswer.body.contains(status == 200 ? "You’re signed in!" : "Something went wrong."));
    QCOMPARE(mpController->oauthFlowActive(), attemptGoesOn);
    // The listener closes exactly when the attempt ends, whether by acceptance or by a reported
    // error.
    QCOMPARE(mpController->isListening(false), attemptGoesOn);
    if (exchanged) QVERIFY(tokens.wait(5000));
    // The token endpoint is reached only for accepted rows. The wait on tokensReady before this
    // check covers the asynchronous exchange.
    QCOMPARE(mpServer->RequestCount("/auth/v1/oidc/token"), exchanged ? 1u : 0u);
    QCOMPARE(errors.count(), message.isEmpty() ? 0 : 1);
    // A reported error carries its message and the HTTP status it was answered with.
    if (!message.isEmpty()) QCOMPARE(errors[0], (QVariantList{message, status}));
  }

  // What a request sends reaches the log escaped and cut: it can neither start a line of its
  // own nor fill the log. "HELD" stands for the attempt's state.
  void requestDataInLog_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("logged");  // a part of the one line that names the request
    const QByteArray kTail = " HTTP/1.1\r\nHost: 127.0.0.1:3000\r\n\r\n";
    QTest::newRow("CR LF in the path")
        << "GET /x%0D%0A[LmA]%20exchangeCodeForToken%20%3E%3E%20HTTP%20Status:%20200" + kTail << 404
        << "got= /x\\x0D\\x0A[LmA] exchangeCodeForToken >> HTTP Status: 200";
    QTest::newRow("line feed in the method") << "GE\nT /auth/callback" + kTail << 405 << "method: GE\\x0AT";
    QTest::newRow("CR LF in the issuer") << "GET /auth/callback?code=c&iss=https%3A%2F%2Fx%0D%0Aforged&state=HELD" + kTail
                                         << 400 << "got= https://x\\x0D\\x0Aforged";
    // The 15000-byte path and method end up only as a bounded prefix in the log.
    QTest::newRow("long path") << "GET /" + QByteArray(15000, 'a') + kTail << 404 << "got= /aaaa";
    QTest::newRow("long method") << QByteArray(15000, 'P') + " /auth/callback" + kTail << 405 << "method: PPPP";
  }
  void requestDataInLog() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QString, logged);
    startAttempt();
    request.replace("HELD", QUrl::toPercentEncoding(heldState()));
    LogCapture log;
    QCOMPARE(sendRaw({request}).status, status);
    const QStringList kLines = log.lines();
    QVERIFY(!kLines.isEmpty());
    for (const QString& kLine : kLines) {
      // Each captured line is checked, not just the matching one, so no line may hold a raw CR or
      // LF or grow past the bound.
      QVERIFY2(!kLine.contains('\r') && !kLine.contains('\n'), qPrintable(kLine));
      QVERIFY2(kLine.size() < 320, qPrintable(kLine.left(400)));
    }
    QVERIFY2(log.contains(logged), qPrintable(kLines.join(" | ")));
  }

  void callbackWithoutAttemptIsRefused() {
    // With no attempt running, the listener is opened directly. Callbacks with no state or a
    // guessed state get 400, nothing is reported and no exchange starts.
    QVERIFY(mpController->useLoopbackRedirectFixed());
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QCOMPARE(sendGet(callbackTarget(kCallback, "c", kIssuerOverride, QString())).status, 400);
    QCOMPARE(sendGet(callbackTarget(kCallback, "c", kIssuerOverride, "guess")).status, 400);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(mpServer->TotalRequests(), 0u);
  }

  void answeredCallbackClosesListeners() {
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"a"})"));
    startAttempt();
    const QString kTarget = callbackTarget(kCallback, "c", kIssuerOverride, heldState());
    // Once a callback is accepted, the listeners close, so sending the same target again cannot
    // connect.
    QCOMPARE(sendGet(kTarget).status, 200);
    QCOMPARE(sendGet(kTarget).connected, false);
  }

  void silentConnectionIsDropped() {
    // A 20 ms idle limit with a request line that is never finished: the connection is dropped
    // without any reply (status 0), and the attempt keeps running.
    mpController->setRequestIdleTimeoutMs(20);
    startAttempt();
    const HttpAnswer kAnswer = sendRaw({"GET /auth/callback?code=c HTTP/1.1\r\n"});
    QVERIFY(kAnswer.connected);
    QCOMPARE(kAnswer.status, 0);
    QVERIFY(mpController->oauthFlowActive());
  }

  void missingPageFallsBack() {
    // With the page resources removed, the controller falls back to its built-in body. The
    // resources are re-registered right after the request, before any check, so a failing check
    // cannot leave them missing.
    Q_CLEANUP_RESOURCE(account_test_pages);
    startAttempt();
    const HttpAnswer kAnswer = sendGet("/other");
    Q_INIT_RESOURCE(account_test_pages);
    QCOMPARE(kAnswer.status, 404);
    QCOMPARE(kAnswer.body, QByteArray("<html><body>Unable to load page.</body></html>"));
    // 46 is the byte length of the fallback body: 12 for the opening tags, 20 for the sentence, 14
    // for the closing tags.
    QCOMPARE(kAnswer.header("Content-Length"), QByteArray("46"));
  }

  // --- token exchange ---

  void tokenRequestCarriesVerifier() {
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"a"})"));
    startAttempt();
    const QString kChallenge = mpBrowser->lastQueryItem("code_challenge");
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    // A code holding '+', a space and '/' must reach the token endpoint unchanged once decoded.
    answerCallback("a+b c/d");
    QVERIFY(tokens.wait(5000));
    const auto kRequests = mpServer->Requests();
    QCOMPARE(kRequests.size(), std::size_t{1});
    const auto& kRequest = kRequests[0];
    QCOMPARE(QByteArray::fromStdString(kRequest.method), QByteArray("POST"));
    QCOMPARE(QByteArray::fromStdString(kRequest.Header("Content-Type")), QByteArray("application/x-www-form-urlencoded"));
    const QUrlQuery kBody(QString::fromStdString(kRequest.body));
    QStringList keys;
    for (const auto& kItem : kBody.queryItems()) keys << kItem.first;
    // The form body has exactly these keys in this order. The verifier is 64 characters and hashes
    // to this attempt's challenge.
    QCOMPARE(keys, (QStringList{"grant_type", "code", "client_id", "redirect_uri", "code_verifier"}));
    QCOMPARE(kBody.queryItemValue("grant_type"), QString("authorization_code"));
    QCOMPARE(kBody.queryItemValue("code", QUrl::FullyDecoded), QString("a+b c/d"));
    QCOMPARE(kBody.queryItemValue("redirect_uri", QUrl::FullyDecoded), mpController->redirectUri());
    const QString kVerifier = kBody.queryItemValue("code_verifier", QUrl::FullyDecoded);
    QCOMPARE(kVerifier.size(), 64);
    QCOMPARE(COAuthController::codeChallengeFor(kVerifier), kChallenge);
  }

  void tokenReply_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");  // empty: tokensReady
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<bool>("forceAfter");
    // A reply counts as success only if it is a JSON object with access_token. refresh_token and
    // id_token may be missing, and then reach tokensReady as empty strings.
    QTest::newRow("all tokens") << 200 << R"({"access_token":"A","refresh_token":"R","id_token":"I"})" << "" << 0
                                << false << false;
    QTest::newRow("access token only") << 200 << R"({"access_token":"A"})" << "" << 0 << false << false;
    // A missing or unparsable access_token is reported with code 400. The error code otherwise
    // comes from QNetworkReply, not from the HTTP status.
    QTest::newRow("no access token") << 200 << "{}" << "Response does not contain access_token." << 400 << false
                                     << true;
    QTest::newRow("not json") << 200 << "access_token=A" << "Response does not contain access_token." << 400
                              << false << true;
    // Only the 400 invalid_grant row also emits signedOut. Every failure leaves forceLoginNext
    // set.
    QTest::newRow("code already used") << 400 << R"({"error":"invalid_grant"})" << "Token exchange failed."
                                       << int(QNetworkReply::ProtocolInvalidOperationError) << true << true;
    QTest::newRow("server error") << 500 << "{}" << "Token exchange failed."
                                  << int(QNetworkReply::InternalServerError) << false << true;
  }
  void tokenReply() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, message);
    QFETCH(int, code);
    QFETCH(bool, signedOut);
    QFETCH(bool, forceAfter);
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Text(status, body.toStdString(), "application/json"));
    startAttempt();
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy out(mpController.get(), &COAuthController::signedOut);
    answerCallback();
    QVERIFY(QTest::qWaitFor([&] { return tokens.count() + errors.count() > 0; }, 5000));
    QCOMPARE(out.count(), signedOut ? 1 : 0);
    // A missing value reads as true here. In the success rows the controller must therefore store
    // false explicitly.
    QCOMPARE(storedSetting("forceLoginNext", true).toBool(), forceAfter);
    if (message.isEmpty()) {
      const QJsonObject kObject = QJsonDocument::fromJson(body.toUtf8()).object();
      QCOMPARE(tokens.count(), 1);
      QCOMPARE(tokens[0], (QVariantList{kObject["access_token"].toString(), kObject["refresh_token"].toString(),
                                        kObject["id_token"].toString()}));
      // After a successful sign-in, the next authorize URL carries no prompt parameter.
      QVERIFY(!mpController->buildAuthorizeUrl().contains("prompt="));
    } else {
      QCOMPARE(errors.count(), 1);
      QCOMPARE(errors[0], (QVariantList{message, code}));
      QCOMPARE(tokens.count(), 0);
    }
  }

  void tokenRedirectIsNotFollowed() {
    // The 307 redirect is not followed: /elsewhere is never requested and the exchange fails.
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Redirect(307, mpServer->Url("/elsewhere")));
    mpServer->Set("/elsewhere", HttpReply::Json(R"({"access_token":"A"})"));
    startAttempt();
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    answerCallback();
    QVERIFY(errors.wait(5000));
    QCOMPARE(errors[0][0].toString(), QString("Token exchange failed."));
    QCOMPARE(tokens.count(), 0);
    QCOMPARE(mpServer->RequestCount("/elsewhere"), 0u);
  }

  void tokenRequestTimesOut() {
    HttpReply stalled = HttpReply::Json(R"({"access_token":"A"})");
    stalled.stallAfter = 0;
    mpServer->Set("/auth/v1/oidc/token", stalled);
    // The stalled reply never arrives. After 100 ms the request is cancelled and reported with
    // OperationCanceledError.
    mpController->setRequestTimeoutMs(100);
    startAttempt();
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    answerCallback();
    QVERIFY(errors.wait(5000));
    QCOMPARE(errors[0], (QVariantList{"Token exchange failed.", int(QNetworkReply::OperationCanceledError)}));
    // Releasing the stall lets the server's stalled handler finish before cleanup destroys the
    // server.
    mpServer->ReleaseStalls();
  }

  // Logout, or cancelling a newer attempt, drops the exchange in flight without a report;
  // the next attempt exchanges again.
  void endingAbortsExchange_data() {
    QTest::addColumn<bool>("byLogout");
    QTest::newRow("logout") << true;
    QTest::newRow("cancel of a newer attempt") << false;
  }
  void endingAbortsExchange() {
    QFETCH(bool, byLogout);
    HttpReply stalled = HttpReply::Json(R"({"access_token":"A"})");
    stalled.stallAfter = 0;
    mpServer->Set("/auth/v1/oidc/token", stalled);
    startAttempt();
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    answerCallback();
    // The test waits until the token request is actually held by the server before ending the
    // attempt.
    QVERIFY(QTest::qWaitFor([&] { return mpServer->StalledCount() == 1; }, 5000));
    if (byLogout) {
      mpController->logout();
    } else {
      startAttempt();
      mpController->cancelAuth();
    }
    // The server sees the aborted request go.
    QVERIFY(QTest::qWaitFor([&] { return mpServer->StalledCount() == 0; }, 5000));
    // The next attempt gets a new reply. Token A is never delivered and no error is reported for
    // the dropped exchange.
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"B"})"));
    startAttempt();
    answerCallback();
    QVERIFY(tokens.wait(5000));
    // Two token requests in total: the aborted one and the one that succeeded.
    QCOMPARE(mpServer->RequestCount("/auth/v1/oidc/token"), 2u);
    QCOMPARE(tokens.count(), 1);
    QCOMPARE(tokens[0][0].toString(), QString("B"));
    QCOMPARE(errors.count(), 0);
  }

  void failedRestartKeepsWaitingAttempt() {
    mpServer->Set("/auth/v1/oidc/token", HttpReply::Json(R"({"access_token":"A"})"));
    startAttempt();
    const QString kState = heldState();
    // Clearing the endpoint makes the next start fail with one error. The attempt already waiting
    // keeps its state and listener.
    mpController->setAuthorizationEndpoint(QString());
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QCOMPARE(mpController->startLoginAttempt(false), false);
    QCOMPARE(errors.count(), 1);
    QVERIFY(mpController->oauthFlowActive());
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    // The first attempt's state is still accepted after the failed restart, and its exchange
    // completes.
    QCOMPARE(sendGet(callbackTarget(kCallback, "c", kIssuerOverride, kState)).status, 200);
    QVERIFY(tokens.wait(5000));
  }

  // --- userinfo ---

  void userInfo_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");  // empty: a profile
    QTest::addColumn<QStringList>("profile");
    // On success the stored profile is overwritten, even with empty values. On failure the "Kept"
    // values stay.
    QTest::newRow("full") << 200 << R"({"name":"Ada","email":"ada@example.test","picture":"https://p.example/a"})"
                          << "" << QStringList{"Ada", "ada@example.test", "https://p.example/a"};
    // preferred_username is used only when name is null. An empty name stays empty and no fallback
    // applies (next row).
    QTest::newRow("null name") << 200 << R"({"name":null,"preferred_username":"ada","email":"e"})" << ""
                               << QStringList{"ada", "e", ""};
    QTest::newRow("empty name") << 200 << R"({"name":"","preferred_username":"ada"})" << ""
                                << QStringList{"", "", ""};
    // JSON that is not an object still counts as success, with an empty profile.
    QTest::newRow("not an object") << 200 << "[1,2]" << "" << QStringList{"", "", ""};
    // Text that is not JSON fails with a parse error. An error status adds error_description when
    // the body has one and nothing otherwise.
    QTest::newRow("plain text") << 200 << "hello" << "Failed to parse userinfo: " << QStringList{};
    QTest::newRow("error object") << 401 << R"({"error":"invalid_token","error_description":"token expired"})"
                                  << "Failed to fetch userinfo: token expired" << QStringList{};
    QTest::newRow("error without body") << 503 << "" << "Failed to fetch userinfo: " << QStringList{};
  }
  void userInfo() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, message);
    QFETCH(QStringList, profile);
    storeSetting("username", "Kept");
    storeSetting("email", "kept@example.test");
    mpServer->Set("/auth/v1/oidc/userinfo", HttpReply::Text(status, body.toStdString(), "application/json"));
    QSignalSpy ready(mpController.get(), &COAuthController::userInfoReady);
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    mpController->fetchUserInfo("tok");
    QVERIFY(QTest::qWaitFor([&] { return ready.count() + errors.count() > 0; }, 5000));
    // The access token is sent as a Bearer Authorization header.
    QCOMPARE(QByteArray::fromStdString(mpServer->Requests().at(0).Header("Authorization")), QByteArray("Bearer tok"));
    if (message.isEmpty()) {
      QCOMPARE(ready.count(), 1);
      QCOMPARE(ready[0], (QVariantList{profile[0], profile[1], profile[2]}));
      QCOMPARE(storedSetting("username").toString(), profile[0]);
      QCOMPARE(storedSetting("email").toString(), profile[1]);
      QCOMPARE(storedSetting("avatar").toString(), profile[2]);
    } else {
      QCOMPARE(errors.count(), 1);
      QVERIFY2(errors[0][0].toString().startsWith(message), qPrintable(errors[0][0].toString()));
      QCOMPARE(ready.count(), 0);
      QCOMPARE(storedSetting("username").toString(), QString("Kept"));
      QCOMPARE(storedSetting("email").toString(), QString("kept@example.test"));
    }
  }

  void userInfoRedirectIsNotFollowed() {
    // The 302 redirect is not followed: /elsewhere is never requested and an error is emitted.
    mpServer->Set("/auth/v1/oidc/userinfo", HttpReply::Redirect(302, mpServer->Url("/elsewhere")));
    mpServer->Set("/elsewhere", HttpReply::Json(R"({"name":"Eve"})"));
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    mpController->fetchUserInfo("tok");
    QVERIFY(errors.wait(5000));
    QCOMPARE(mpServer->RequestCount("/elsewhere"), 0u);
  }

  void logoutDropsProfileOnItsWay() {
    HttpReply stalled = HttpReply::Json(R"({"name":"Ada","email":"ada@example.test"})");
    stalled.stallAfter = 0;
    mpServer->Set("/auth/v1/oidc/userinfo", stalled);
    QSignalSpy ready(mpController.get(), &COAuthController::userInfoReady);
    mpController->fetchUserInfo("tok");
    QVERIFY(QTest::qWaitFor([&] { return mpServer->StalledCount() == 1; }, 5000));
    // logout aborts the userinfo request in flight, so no profile is announced or stored after the
    // profile was cleared.
    mpController->logout();
    QVERIFY(QTest::qWaitFor([&] { return mpServer->StalledCount() == 0; }, 5000));
    QCOMPARE(ready.count(), 0);
    QCOMPARE(storedSetting("username").toString(), QString());
  }
};

QTEST_MAIN(OAuthControllerTest)
#include "OAuthControllerTest.moc"
