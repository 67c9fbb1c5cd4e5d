#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <any>
#include <memory>
#include <mutex>

// The program's module locator. The first request builds every module at once, in a fixed
// order, and keeps each under the name of its class; every later request hands out the kept
// object.
//
// The table holds each module as a std::any around a std::shared_ptr of the module's own
// class. Three of the ten (the system event manager, the local data manager and the usage-event
// sender) are not QObjects, so a table of shared pointers to QObject cannot hold them without
// an unchecked cast; std::any keeps the real type, and get<T> hands the object out only under
// the type it was built as.
class CModuleFactory : public QObject {
  Q_OBJECT
 public:
  static CModuleFactory* instance();

  explicit CModuleFactory(QObject* pParent = nullptr);
  ~CModuleFactory() override;

  // The module kept under the key, or an empty pointer (with a warning) when the key is not in
  // the table or names an object of another type.
  template <class T>
  std::shared_ptr<T> get(const QString& kKey) {
    const std::any kHeld = find(kKey);
    if (const auto* pModule = std::any_cast<std::shared_ptr<T>>(&kHeld)) {
      if (*pModule) return *pModule;
    }
    warnNotFound(kKey);
    return nullptr;
  }

  bool contains(const QString& kKey);

  // Releases every module. Called during shutdown while the application object still exists,
  // so that QObjects of the modules never outlive it. The table is not built again afterwards.
  void clear();

 private:
  std::any find(const QString& kKey);
  void buildOnce();
  static void warnNotFound(const QString& kKey);

  std::mutex mMutex;
  bool mBuilt = false;
  QHash<QString, std::any> mTable;
};
