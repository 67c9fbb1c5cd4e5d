/*
 * Stands in for the sign-in controller in QML tests. Each invokable appends an entry to the call
 * list through record, either a bare name or "name:argument", and every append emits callsChanged
 * so QML bindings on calls see it. The class itself emits only callsChanged and authStateChanged;
 * the other signals are there for tests to emit by hand. reset restores the endpoint, empties the
 * list and clears the flow flag between tests.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The sign-in controller as the interface sees it: it records the calls, and tests emit its
// signals and set its flow flag.
class FakeOAuth : public QObject {
  Q_OBJECT
  Q_PROPERTY(int bootstrapCount READ bootstrapCount NOTIFY callsChanged)
  Q_PROPERTY(bool oauthFlowActive READ oauthFlowActive WRITE setOauthFlowActive NOTIFY authStateChanged)
  Q_PROPERTY(QString authorizationEndpoint MEMBER mAuthorizationEndpoint NOTIFY callsChanged)
  Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
 public:
  Q_INVOKABLE bool bootstrapAutoLogin() {
    ++mBootstrapCount;
    record(QStringLiteral("bootstrapAutoLogin"));
    return true;
  }
  Q_INVOKABLE bool startLoginAttempt(bool flowActive) {
    record(QStringLiteral("startLoginAttempt:") + (flowActive ? "true" : "false"));
    // Reports success only when no flow is active: startLoginAttempt(false) returns true and
    // startLoginAttempt(true) returns false.
    return !flowActive;
  }
  Q_INVOKABLE void fetchUserInfo(const QString& kAccessToken) {
    record(QStringLiteral("fetchUserInfo:") + kAccessToken);
  }
  Q_INVOKABLE void cancelAuth() { record(QStringLiteral("cancelAuth")); }
  Q_INVOKABLE void logout() { record(QStringLiteral("logout")); }
  Q_INVOKABLE void reset() {
    mCalls.clear();
    mAuthorizationEndpoint = QStringLiteral("https://account.example:8443/oauth/authorize");
    setOauthFlowActive(false);
    emit callsChanged();
  }
  Q_INVOKABLE int count(const QString& kName) const {
    int found = 0;
    // An entry counts when it equals the name or begins with the name and a colon, so
    // count("fetchUserInfo") finds "fetchUserInfo:abc" but count("fetch") finds nothing.
    for (const QString& kCall : mCalls)
      found += (kCall == kName || kCall.startsWith(kName + QLatin1Char(':'))) ? 1 : 0;
    return found;
  }

  int bootstrapCount() const { return mBootstrapCount; }
  bool oauthFlowActive() const { return mFlowActive; }
  void setOauthFlowActive(bool active) {
    // Emits authStateChanged only on a real change, so setting the same value twice notifies once.
    if (active == mFlowActive)
      return;
    mFlowActive = active;
    emit authStateChanged();
  }
  QStringList calls() const { return mCalls; }

 signals:
  void callsChanged();
  void authStateChanged();
  void tokensReady(const QString& accessToken, const QString& refreshToken, const QString& idToken);
  void errorOccured(const QString& message, int errorCode);
  void userInfoReady(const QString& name, const QString& email, const QString& picture);
  void bootstrapUserInfoReady(const QString& name, const QString& email, const QString& picture);
  void signedOut();
  void authCancelled();

 private:
  void record(const QString& kCall) {
    mCalls.append(kCall);
    emit callsChanged();
  }

  int mBootstrapCount = 0;
  bool mFlowActive = false;
  QString mAuthorizationEndpoint = QStringLiteral("https://account.example:8443/oauth/authorize");
  QStringList mCalls;
};
