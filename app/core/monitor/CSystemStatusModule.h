/*
 * Exposes the loading-mask and network-disconnect flags to QML as read-only properties. Each
 * NOTIFY signal is emitted whenever the manager reports a trigger for that flag, even if its value
 * stayed the same.
 */
#pragma once

#include <QObject>
#include <memory>

class CMonitorModule;
class CSystemStatusManager;
class CSystemStatusModulePrivate;

// The status flags' face towards QML.
class CSystemStatusModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool showLoadingMask READ showLoadingMask NOTIFY showLodaingMaskChanged)
  Q_PROPERTY(bool showNetworkDisconnect READ showNetworkDisconnect NOTIFY showNetworkDisconnectChanged)
 public:
  explicit CSystemStatusModule(std::shared_ptr<CSystemStatusManager> manager,
                               QObject* parent = nullptr);
  ~CSystemStatusModule() override;

  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> module);
  virtual void initialize();
  // kEventType names the reason; show true adds it to the flag's set and false removes it.
  virtual void triggerStatus(int kStatusType, const int& kEventType, bool show);

  bool showLoadingMask() const;
  bool showNetworkDisconnect() const;

 signals:
  void showLodaingMaskChanged();
  void showNetworkDisconnectChanged();

 private:
  friend class CSystemStatusModulePrivate;
  CSystemStatusModulePrivate* d;
};
