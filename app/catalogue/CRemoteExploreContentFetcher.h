#pragma once

// Reads the explore document: recent posts and videos. The lists are written on the
// catalogue loading thread and read on the GUI thread, so they are guarded.

#include <QVariantList>
#include <memory>

class CRemoteDataFetcher;
class CJsonObject;
class CRemoteInfo;
class CRemoteExploreContentFetcherPrivate;

class CRemoteExploreContentFetcher {
 public:
  CRemoteExploreContentFetcher(std::shared_ptr<CRemoteDataFetcher> kFetcher,
                               std::shared_ptr<CJsonObject> kJson);
  virtual ~CRemoteExploreContentFetcher();

  virtual bool fetchData();
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  virtual QVariantList getPosts();
  virtual QVariantList getVideos();

 private:
  std::unique_ptr<CRemoteExploreContentFetcherPrivate> mpPrivate;
};
