#pragma once

#include <QObject>
#include <memory>

class CMonitorModule;
class CSystemStatusManagerPrivate;

// Keeps, for each flag, the set of reasons that currently hold it; a flag is on while its set
// is not empty. The sets belong to the manager's thread (the GUI thread): a trigger from
// another thread is carried there.
class CSystemStatusManager : public QObject {
  Q_OBJECT
 public:
  CSystemStatusManager();
  ~CSystemStatusManager() override;

  virtual bool getStatus(const int& kStatusType);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> module);
  virtual void initialize();
  virtual void triggerStatus(const int& kStatusType, const int& kEventType, const bool& kShow);

 signals:
  void statusChanged(int kStatusType);

 private:
  friend class CSystemStatusManagerPrivate;
  CSystemStatusManagerPrivate* d;
};
