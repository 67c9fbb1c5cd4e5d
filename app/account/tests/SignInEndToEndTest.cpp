// The whole sign-in against a real OpenID Connect provider on loopback: the test plays the
// browser (provider's login form, relay page, loopback listener) without a window.

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "../../core/tests/LogCapture.h"
#include "COAuthController.h"
#include "SignInHarness.h"

namespace {

// Credentials the test provider is started with; followBrowser posts them to the login form, and
// the password is also one of the values that must never appear in the log.
const QString kUser = QStringLiteral("ada");
const QString kPassword = QStringLiteral("orbis-test-password");
const QString kStageClient = QStringLiteral("5d7e1f30-c9a2-4b86-8e1d-2a7c5f3b9e04");

// One finished exchange as the test's browser saw it; an empty Page (status 0) tells the caller
// that something went wrong.
struct Page {
  QUrl url;  // after every redirect
  int status = 0;
  QByteArray body;
};

}  // namespace

// Slots run in declaration order and depend on each other: usedCodeSignsOut replays the code that
// signsIn redeemed, signsInAgainWithoutLogin relies on the session cookies left by signsIn, and
// nothingSecretIsLogged checks every value the earlier slots collected.
class SignInEndToEndTest : public QObject {
  Q_OBJECT

 private:
  // Settings go to this temporary directory, which lives for the whole run, so the test starts
  // from empty settings.
  QTemporaryDir mSettingsDir;
  QProcess mProvider;
  QString mAccountUrl;
  QNetworkAccessManager mBrowser;  // keeps the provider's session cookies
  // Shared with the controller, which records the URLs it asks to open instead of opening them;
  // followBrowser loads the last one.
  std::shared_ptr<RecordingBrowser> mpLauncher = std::make_shared<RecordingBrowser>();
  std::unique_ptr<COAuthController> mpController;
  std::unique_ptr<LogCapture> mpLog;
  QStringList mSecrets;  // values no log line may show
  QString mFirstCode;    // redeemed by the first sign-in

  // Waits up to 15 s for the reply and aborts it on timeout, so a provider that hangs still yields
  // a Page, with whatever status and body the reply then had.
  Page load(QNetworkReply* pReply) {
    Page page;
    if (!QTest::qWaitFor([&] { return pReply->isFinished(); }, 15000)) pReply->abort();
    page.url = pReply->url();
    page.status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.body = pReply->readAll();
    pReply->deleteLater();
    return page;
  }
  Page get(const QUrl& kUrl) { return load(mBrowser.get(QNetworkRequest(kUrl))); }
  Page post(const QUrl& kUrl, const QByteArray& kForm) {
    QNetworkRequest request(kUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return load(mBrowser.post(request, kForm));
  }

  // Starts the test provider, its issuer being its address followed by kIssuerPath, and
  // makes it the Stage account service; returns its addresses (empty when it did not start).
  QJsonObject startProvider(QProcess& process, const QString& kIssuerPath) {
    const QString kNode = QStandardPaths::findExecutable("node");
    if (kNode.isEmpty()) return QJsonObject();
    // The provider's stderr goes to the test's output, while stdout stays readable for the address
    // line read below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(kNode, {ACCOUNT_OIDC_DIR "/provider.mjs", "http://127.0.0.1:3000/auth/callback", kStageClient,
                          "/Dev/lm_redirect", kUser, kPassword, kIssuerPath});
    // Fails when the process does not start within 15 s, or when within 30 s it neither prints a
    // line nor keeps running.
    if (!process.waitForStarted(15000) ||
        !QTest::qWaitFor([&] { return process.canReadLine() || process.state() != QProcess::Running; }, 30000)) {
      return QJsonObject();
    }
    // The first stdout line is a JSON object with the account, relay and issuer addresses;
    // mAccountUrl is overwritten each time, so after issuerWithPathSignsIn starts a second
    // provider it names that one.
    const QJsonObject kAddresses = QJsonDocument::fromJson(process.readLine()).object();
    mAccountUrl = kAddresses["account"].toString();
    // These variables point the Stage mode at this provider; both callers set them before a
    // controller is switched to Stage.
    qputenv("ORBIS_ACCOUNT_HOST_STAGE", mAccountUrl.toUtf8());
    qputenv("ORBIS_RELAY_HOST_STAGE", kAddresses["relay"].toString().toUtf8());
    return kAddresses;
  }
  static void stopProvider(QProcess& process) {
    // Closes the provider's input, then allows 10 s before killing it.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) process.kill();
  }

  // Follows the browser's part of the attempt that the controller started: the provider's
  // login (when it asks for one), the relay page and the loopback listener.
  Page followBrowser(bool expectLogin) {
    // Redirects are followed, so this ends either on the login form or, when mBrowser's cookies
    // still hold a provider session, directly on the loopback page.
    Page page = get(mpLauncher->opened.last());
    const QRegularExpressionMatch kForm = QRegularExpression("action=\"([^\"]+)\"").match(QString::fromUtf8(page.body));
    // A login form where none was expected, or the reverse, gives an empty Page with status 0, so
    // the caller's status check fails after this warning.
    if (expectLogin != kForm.hasMatch()) {
      qWarning() << "login form" << (kForm.hasMatch() ? "shown" : "missing") << "at" << page.url;
      return Page();
    }
    if (kForm.hasMatch()) {
      const QByteArray kBody = "login=" + QUrl::toPercentEncoding(kUser) + "&password=" + QUrl::toPercentEncoding(kPassword);
      // The form action may be relative and is resolved against the account service, e.g. an
      // action of /x/login becomes mAccountUrl + "/x/login".
      page = post(QUrl(mAccountUrl).resolved(QUrl(kForm.captured(1))), kBody);
    }
    return page;
  }

 private slots:
  void initTestCase() {
    QVERIFY(mSettingsDir.isValid());
    // Redirecting and then clearing the settings makes forceLoginNext and username start unset.
    useScratchSettings(mSettingsDir);
    clearSettings();
    QVERIFY2(!QStandardPaths::findExecutable("node").isEmpty(), "Node.js is missing; scripts/install-deps.sh installs it");
    QVERIFY2(QFile::exists(ACCOUNT_OIDC_DIR "/node_modules/oidc-provider/package.json"),
             "the test provider is not installed; run scripts/install-deps.sh");
    // Without a configured issuer the account service's origin is expected.
    const QJsonObject kAddresses = startProvider(mProvider, QString());
    QVERIFY2(!mAccountUrl.isEmpty(), "the test provider did not start");
    QCOMPARE(kAddresses["issuer"].toString(), mAccountUrl);
    // The controller built below must see no configured issuer.
    qunsetenv("ORBIS_ACCOUNT_ISSUER_STAGE");
    mSecrets << kPassword;

    mpLog = std::make_unique<LogCapture>();
    mpController = std::make_unique<COAuthController>(mpLauncher, std::make_unique<ManualTimer>());
    mpController->setServerMode(COAuthController::Stage);
  }

  void cleanupTestCase() {
    mpController.reset();
    stopProvider(mProvider);
  }

  void signsIn() {
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    QSignalSpy profile(mpController.get(), &COAuthController::userInfoReady);
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QVERIFY(mpController->startLoginAttempt(false));
    // The state sent in the authorization URL is secret too and is collected for the log check.
    mSecrets << mpLauncher->lastQueryItem("state");
    const Page kPage = followBrowser(true);
    QCOMPARE(kPage.status, 200);
    QVERIFY(kPage.body.contains("You’re signed in!"));
    // The last redirect lands on the loopback listener on port 3000, the callback address the
    // provider was started with.
    QCOMPARE(kPage.url.port(), 3000);
    mFirstCode = QUrlQuery(kPage.url).queryItemValue("code");
    QVERIFY(!mFirstCode.isEmpty());
    mSecrets << mFirstCode;

    // Only the first and third tokensReady arguments are required to be non-empty; every non-empty
    // argument is collected as a secret.
    QVERIFY(tokens.wait(15000));
    const QString kAccess = tokens[0][0].toString();
    QVERIFY(!kAccess.isEmpty());
    QVERIFY(!tokens[0][2].toString().isEmpty());
    for (const QVariant& kToken : tokens[0]) {
      if (!kToken.toString().isEmpty()) mSecrets << kToken.toString();
    }
    QVERIFY(!mpController->oauthFlowActive());
    // A successful sign-in leaves forceLoginNext false, which is why the next attempt carries no
    // prompt parameter.
    QCOMPARE(storedSetting("forceLoginNext").toBool(), false);

    mpController->fetchUserInfo(kAccess);
    QVERIFY(profile.wait(15000));
    QCOMPARE(profile[0], (QVariantList{"Ada Lumen", "ada@example.test", mAccountUrl + "/avatars/ada.png"}));
    QCOMPARE(errors.count(), 0);
    QVERIFY(mpController->bootstrapAutoLogin());

    // The attempt is over: its callback cannot be played again.
    QCOMPARE(sendGet(kPage.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)).connected, false);
  }

  // The provider recognises mBrowser's session from signsIn, so followBrowser expects no login
  // form.
  void signsInAgainWithoutLogin() {
    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    QVERIFY(mpController->startLoginAttempt(false));
    QVERIFY(!mpLauncher->opened.last().toString().contains("prompt="));
    mSecrets << mpLauncher->lastQueryItem("state");
    const Page kPage = followBrowser(false);
    QCOMPARE(kPage.status, 200);
    mSecrets << QUrlQuery(kPage.url).queryItemValue("code");
    QVERIFY(tokens.wait(15000));
    mSecrets << tokens[0][0].toString();
  }

  // The state matches the live attempt, so the listener answers 200; only the token exchange
  // fails, because the code was redeemed in signsIn.
  void usedCodeSignsOut() {
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy out(mpController.get(), &COAuthController::signedOut);
    QVERIFY(mpController->startLoginAttempt(false));
    mSecrets << mpLauncher->lastQueryItem("state");
    // The browser brings back a code the provider has already redeemed.
    QUrlQuery query;
    query.addQueryItem("code", QUrl::toPercentEncoding(mFirstCode));
    query.addQueryItem("iss", QUrl::toPercentEncoding(mAccountUrl));
    query.addQueryItem("state", QUrl::toPercentEncoding(mpLauncher->lastQueryItem("state")));
    QCOMPARE(sendGet("/auth/callback?" + query.query(QUrl::FullyEncoded)).status, 200);
    QVERIFY(errors.wait(15000));
    QCOMPARE(errors[0], (QVariantList{"Token exchange failed.", int(QNetworkReply::ProtocolInvalidOperationError)}));
    QCOMPARE(out.count(), 1);
    // The failure signs the user out once, sets forceLoginNext and makes bootstrapAutoLogin
    // refuse.
    QCOMPARE(storedSetting("forceLoginNext").toBool(), true);
    QVERIFY(!mpController->bootstrapAutoLogin());
  }

  // A userinfo request with a refused token reports AuthenticationRequiredError and leaves the
  // stored username untouched.
  void refusedTokenKeepsProfile() {
    storeSetting("username", "Kept");
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QSignalSpy profile(mpController.get(), &COAuthController::userInfoReady);
    mpController->fetchUserInfo("not-a-token");
    QVERIFY(errors.wait(15000));
    QVERIFY2(errors[0][0].toString().startsWith("Failed to fetch userinfo: "), qPrintable(errors[0][0].toString()));
    QCOMPARE(errors[0][1].toInt(), int(QNetworkReply::AuthenticationRequiredError));
    QCOMPARE(profile.count(), 0);
    QCOMPARE(storedSetting("username").toString(), QString("Kept"));
  }

  // A provider whose issuer has a path, configured as the expected issuer. Before the
  // browser comes back, a local program sends callbacks without and with a wrong state:
  // they are refused and change nothing, and the real redirect signs the user in.
  void issuerWithPathSignsIn() {
    // A second provider in its own process; startProvider repoints mAccountUrl and the Stage
    // variables at it.
    QProcess provider;
    const QJsonObject kAddresses = startProvider(provider, QStringLiteral("/auth/v1/oidc"));
    const QString kIssuer = kAddresses["issuer"].toString();
    QCOMPARE(kIssuer, mAccountUrl + "/auth/v1/oidc");
    qputenv("ORBIS_ACCOUNT_ISSUER_STAGE", kIssuer.toUtf8());
    // The issuer variable is set only around construction and setServerMode, so the new controller
    // must take it there; replacing mpController destroys the first controller.
    mpController = std::make_unique<COAuthController>(mpLauncher, std::make_unique<ManualTimer>());
    mpController->setServerMode(COAuthController::Stage);
    qunsetenv("ORBIS_ACCOUNT_ISSUER_STAGE");

    QSignalSpy tokens(mpController.get(), &COAuthController::tokensReady);
    QSignalSpy errors(mpController.get(), &COAuthController::errorOccured);
    QVERIFY(mpController->startLoginAttempt(false));
    mSecrets << mpLauncher->lastQueryItem("state");
    for (const QString& kState : {QString(), QStringLiteral("forged")}) {
      QUrlQuery forged;
      forged.addQueryItem("code", "forged-code");
      forged.addQueryItem("iss", QUrl::toPercentEncoding(kIssuer));
      if (!kState.isEmpty()) forged.addQueryItem("state", kState);
      // Each forged callback, one without state and one with a wrong state, gets 400, and the
      // attempt stays active afterwards.
      QCOMPARE(sendGet("/auth/callback?" + forged.query(QUrl::FullyEncoded)).status, 400);
    }
    QVERIFY(mpController->oauthFlowActive());

    const Page kPage = followBrowser(true);
    QCOMPARE(kPage.status, 200);
    // The callback's iss, once decoded, must equal the path-bearing issuer.
    QCOMPARE(QUrlQuery(kPage.url).queryItemValue("iss", QUrl::FullyDecoded), kIssuer);
    mSecrets << QUrlQuery(kPage.url).queryItemValue("code");
    QVERIFY(tokens.wait(15000));
    QVERIFY(!tokens[0][0].toString().isEmpty());
    for (const QVariant& kToken : tokens[0]) {
      if (!kToken.toString().isEmpty()) mSecrets << kToken.toString();
    }
    QCOMPARE(tokens.count(), 1);
    QCOMPARE(errors.count(), 0);
    // Both the controller and the local provider are ended here, because the provider process
    // lives only in this slot.
    mpController.reset();
    stopProvider(provider);
  }

  void nothingSecretIsLogged() {
    // The minimum counts keep the check from passing on an empty log or an empty secret list.
    QVERIFY(mSecrets.size() > 6);
    const QStringList kLines = mpLog->lines();
    QVERIFY(kLines.size() > 10);
    for (const QString& kSecret : mSecrets) {
      // An empty secret would be contained in every line, so each must be non-empty.
      QVERIFY(!kSecret.isEmpty());
      for (const QString& kLine : kLines) QVERIFY2(!kLine.contains(kSecret), qPrintable(kLine));
    }
  }
};

QTEST_MAIN(SignInEndToEndTest)
#include "SignInEndToEndTest.moc"
