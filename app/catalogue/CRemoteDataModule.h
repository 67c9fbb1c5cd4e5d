/*
 * Declares the QObject through which the controller and QML reach the remote catalogue. Its
 * methods pass straight through to the manager, and the explore posts and videos are read-only
 * properties that both refresh on exploreContentChanged.
 */
#pragma once

// The remote catalogue's face towards the controller and QML: forwards to the manager and
// offers the explore content as two properties.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CRemoteDataManager;
class CRemoteInfo;
class CRemoteDataModulePrivate;

class CRemoteDataModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList explorePosts READ getExplorePosts NOTIFY exploreContentChanged)
  Q_PROPERTY(QVariantList exploreVideos READ getExploreVideos NOTIFY exploreContentChanged)
 public:
  explicit CRemoteDataModule(std::shared_ptr<CRemoteDataManager> kManager,
                             QObject* kParent = nullptr);
  ~CRemoteDataModule() override;

  virtual bool fetchRemoteData();
  virtual std::vector<CApplicationBasicProperties> getApplicationBasicPropertiesList();
  virtual std::vector<CApplicationDetailProperties> getApplicationDetailPropertiesList();
  virtual QHash<QString, QByteArray> getApplicationIconDataHash();
  virtual void setLocalIconPathHash(QHash<QString, QString> kLocalIconPathHash);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  // Returns nothing, so the caller cannot tell whether the manager accepted the value.
  virtual void setResyncDataTime(int kSeconds);
  virtual void startResyncTimer();

  // Not virtual, unlike the forwarding methods; each read returns a copy taken under the explore
  // fetcher's mutex.
  QVariantList getExplorePosts();
  QVariantList getExploreVideos();

 signals:
  void exploreContentChanged();
  void resyncDataTimeout();

 private:
  CRemoteDataModulePrivate* mpPrivate;
};
