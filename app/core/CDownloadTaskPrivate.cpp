#include "CDownloadTaskPrivate.h"

#include <QDebug>
#include <curl/curl.h>
#include <utility>

#include "CQFileConnector.h"

CDownloadTaskPrivate::CDownloadTaskPrivate(const QString& kAddress,
                                           std::shared_ptr<CQFileConnector> pFile, int kIndex,
                                           const std::atomic<bool>& kStopped)
    : mAddress(kAddress), mpWriteFile(std::move(pFile)), mDownloadIndex(kIndex), mStopped(kStopped) {}

int CDownloadTaskPrivate::progressCallBack(void* pUser, curl_off_t totalToDownload,
                                           curl_off_t downloadedNow, curl_off_t, curl_off_t) {
  auto* pThis = static_cast<CDownloadTaskPrivate*>(pUser);
  if (pThis == nullptr) {
    qInfo() << "[ CDownloadTaskPrivate::progressCallBack ]" << "progressCallBack : pThis" << pUser;
    return 1;
  }
  if (pThis->mStopped.load()) {
    qInfo() << "[ CDownloadTaskPrivate::progressCallBack ]"
            << "progressCallBack : pThis->mStopped: Return non zero to stop curl," << true;
    return 1;
  }
  if (totalToDownload > 0) {
    pThis->mProgress.store(static_cast<double>(downloadedNow) / static_cast<double>(totalToDownload));
  }
  return 0;
}

size_t CDownloadTaskPrivate::writeCallBack(char* pData, size_t size, size_t count, void* pUser) {
  auto* pThis = static_cast<CDownloadTaskPrivate*>(pUser);
  const size_t kBytes = size * count;
  if (pThis->mAcceptBody < 0) {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(pThis->mpCurl), CURLINFO_RESPONSE_CODE, &status);
    pThis->mAcceptBody = status == 200 ? 1 : 0;
  }
  // The body of any other status never becomes the file's content.
  if (pThis->mAcceptBody == 0) return kBytes;
  const qint64 kWritten = pThis->mpBodyFile->write(pData, static_cast<qint64>(kBytes));
  if (kWritten != static_cast<qint64>(kBytes)) {
    pThis->mWriteFailed = true;
    return 0;
  }
  return kBytes;
}
