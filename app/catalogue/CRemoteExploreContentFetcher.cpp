/*
 * Fetches the explore document with the injected data fetcher, parses it into the shared JSON
 * object and copies its posts and videos arrays into two lists. One mutex guards both lists.
 * fetchData needs setRemoteInfo to have been called first and runs on the loading thread. getPosts
 * and getVideos may run on another thread and return copies taken under the same mutex.
 */
#include "catalogue/CRemoteExploreContentFetcher.h"

#include <QDebug>
#include <mutex>

#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteInfo.h"

class CRemoteExploreContentFetcherPrivate {
 public:
  // Replaces kList with the array at kKey; false (list kept) when missing or not an array.
  bool readList(const QString& kKey, QVariantList& kList, const char* kTag,
                const char* kMissingText, const char* kConvertText) {
    QVariant value;
    if (!mpJson->getValue({kKey}, value, QVariant())) {
      qWarning() << "[" << kTag << "]" << kMissingText;
      return false;
    }
    if (!CJsonObject::isJsonArray(value)) {
      qWarning() << "[" << kTag << "]" << kConvertText;
      return false;
    }
    // Only the swap into the stored list is locked; the lookup and the array check read the JSON
    // object outside the mutex.
    std::lock_guard<std::mutex> lock(mListMutex);
    kList = value.toList();
    return true;
  }

  std::shared_ptr<CRemoteDataFetcher> mpFetcher;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CRemoteInfo> mpRemoteInfo;
  std::mutex mListMutex;
  QVariantList mPosts;
  QVariantList mVideos;
};

CRemoteExploreContentFetcher::CRemoteExploreContentFetcher(
    std::shared_ptr<CRemoteDataFetcher> kFetcher, std::shared_ptr<CJsonObject> kJson)
    : mpPrivate(std::make_unique<CRemoteExploreContentFetcherPrivate>()) {
  mpPrivate->mpFetcher = std::move(kFetcher);
  mpPrivate->mpJson = std::move(kJson);
}

CRemoteExploreContentFetcher::~CRemoteExploreContentFetcher() = default;

void CRemoteExploreContentFetcher::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  mpPrivate->mpRemoteInfo = std::move(kRemoteInfo);
}

QVariantList CRemoteExploreContentFetcher::getPosts() {
  std::lock_guard<std::mutex> lock(mpPrivate->mListMutex);
  return mpPrivate->mPosts;
}

QVariantList CRemoteExploreContentFetcher::getVideos() {
  std::lock_guard<std::mutex> lock(mpPrivate->mListMutex);
  return mpPrivate->mVideos;
}

bool CRemoteExploreContentFetcher::fetchData() {
  // With no remote info there is no address to fetch, and both lists keep their previous contents.
  if (!mpPrivate->mpRemoteInfo) {
    qWarning() << "[" << "CRemoteExploreContentFetcher::fetchData" << "]"
               << "fetchData : No remote info";
    return false;
  }
  mpPrivate->mpFetcher->setTargetUrl(mpPrivate->mpRemoteInfo->getExploreContentUrl());
  if (!mpPrivate->mpFetcher->fetchData()) {
    qWarning() << "[" << "CRemoteExploreContentFetcher::fetchData" << "]"
               << "fetchData : Fail to fetch explore content";
    return false;
  }
  const QByteArray kText = mpPrivate->mpFetcher->getData();
  // On a parse failure the whole received body goes to the log.
  if (!mpPrivate->mpJson->parseFromText(kText)) {
    qWarning() << "[" << "CRemoteExploreContentFetcher::fetchData" << "]"
               << "fetchData : Fail to parse text:" << kText;
    return false;
  }
  // Posts are replaced before videos are read, so a failure at videos returns false with new posts
  // and old videos; the manager then emits no change signal. The tag and the messages passed in
  // are used only for logging.
  if (!mpPrivate->readList(QStringLiteral("posts"), mpPrivate->mPosts,
                           "CRemoteExploreContentFetcherPrivate::readPostsData",
                           "readPostsData : Fail to get posts value",
                           "readPostsData : Fail to convert value to QVariantList")) {
    qWarning() << "[" << "CRemoteExploreContentFetcher::fetchData" << "]"
               << "fetchData : Fail to read post data";
    return false;
  }
  if (!mpPrivate->readList(QStringLiteral("videos"), mpPrivate->mVideos,
                           "CRemoteExploreContentFetcherPrivate::readVideosData",
                           "readVideosData : Fail to get video value",
                           "readVideosData : Fail to convert value to QVariantList")) {
    qWarning() << "[" << "CRemoteExploreContentFetcher::fetchData" << "]"
               << "fetchData : Fail to read video data";
    return false;
  }
  return true;
}
