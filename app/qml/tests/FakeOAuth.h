#pragma once

#include <QObject>

// The sign-in controller as the window sees it at start: it counts the auto-login requests.
class FakeOAuth : public QObject {
  Q_OBJECT
  Q_PROPERTY(int bootstrapCount READ bootstrapCount NOTIFY bootstrapCountChanged)
  Q_PROPERTY(bool oauthFlowActive READ oauthFlowActive CONSTANT)
 public:
  Q_INVOKABLE void bootstrapAutoLogin() {
    ++mBootstrapCount;
    emit bootstrapCountChanged();
  }
  int bootstrapCount() const { return mBootstrapCount; }
  bool oauthFlowActive() const { return false; }

 signals:
  void bootstrapCountChanged();

 private:
  int mBootstrapCount = 0;
};
