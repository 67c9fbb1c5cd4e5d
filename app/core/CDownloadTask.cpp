/*
 * Runs one libcurl transfer on the pool thread: runTask makes the easy handle, transfer sets the
 * options and classifies the result, and finish commits or drops the body and emits finished. The
 * private object holds the shared state: the GUI thread reads progress and the finished flag as
 * atomics, and the write and progress callbacks get the private object as their data pointer.
 */
#include "CDownloadTask.h"

#include <QDebug>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>

#include "CDownloadTaskPrivate.h"

namespace {
constexpr long kReceiveBufferBytes = 256 * 1024;
}

CDownloadTask::CDownloadTask(const QString& kAddress, std::shared_ptr<CQFileConnector> pFile,
                             int kIndex)
    : CHyperThreadTask(nullptr),
      mpPrivate(std::make_unique<CDownloadTaskPrivate>(kAddress, std::move(pFile), kIndex, mStopped)) {}

// Closes the connector's file when finish did not, as when the task never ran or curl could not
// start.
CDownloadTask::~CDownloadTask() {
  if (mpPrivate->mpWriteFile && mpPrivate->mpWriteFile->isOpen()) mpPrivate->mpWriteFile->close();
}

double CDownloadTask::getProgress() { return mpPrivate->mProgress.load(); }
int CDownloadTask::getDownloadIndex() { return mpPrivate->mDownloadIndex; }
bool CDownloadTask::isFinished() { return mpPrivate->mFinished.load(); }

void CDownloadTask::setTimeouts(int kConnectMs, int kStallSeconds) {
  mpPrivate->mConnectTimeoutMs = kConnectMs;
  mpPrivate->mStallTimeoutSeconds = kStallSeconds;
}

void CDownloadTask::runTask() {
  CDownloadTaskPrivate& d = *mpPrivate;
  CURL* pCurl = curl_easy_init();
  if (pCurl == nullptr) {
    qWarning() << "[ CDownloadTask::runTask ]" << "runTask : No curl object implementation";
    emit finished(false, d.mpWriteFile, d.mDownloadIndex);
    return;
  }
  d.mpCurl = pCurl;
  const bool kSuccess = transfer();
  d.mpCurl = nullptr;
  curl_easy_cleanup(pCurl);
  finish(kSuccess);
}

bool CDownloadTask::transfer() {
  CDownloadTaskPrivate& d = *mpPrivate;
  CURL* pCurl = static_cast<CURL*>(d.mpCurl);

  // A missing connector and a file with no name both end here as a failure, before any network
  // work.
  const QString kTarget = d.mpWriteFile ? d.mpWriteFile->fileName() : QString();
  if (kTarget.isEmpty()) {
    qWarning() << "[ CDownloadTask::runTask ]" << "runTask : The target file has no name";
    return false;
  }
  // The body is collected beside the target so that the final rename stays on one file system.
  if (!d.openBodyFile(kTarget)) {
    qWarning() << "[ CDownloadTask::runTask ]" << "runTask : Cannot create the download file:"
               << std::strerror(errno);
    return false;
  }

  const QByteArray kUrl = d.mAddress.toUtf8();
  curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &CDownloadTaskPrivate::writeCallBack);
  curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &d);
  curl_easy_setopt(pCurl, CURLOPT_URL, kUrl.constData());
  curl_easy_setopt(pCurl, CURLOPT_VERBOSE, 0L);
  // Zero turns progress reporting on, so libcurl calls the xferinfo function.
  curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &CDownloadTaskPrivate::progressCallBack);
  curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, &d);
  curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes libcurl check that the certificate names the host.
  curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Installers come only over the web: no file:, ftp: or other schemes, also not by redirect.
  curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(pCurl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A server that never answers or stops sending must not hold the download for ever.
  curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(d.mConnectTimeoutMs));
  // libcurl aborts when the speed stays under 1 byte per second for the stall time: with 30
  // seconds, a server silent for 30 seconds ends the transfer.
  curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(d.mStallTimeoutSeconds));
  // Pool threads must not receive the resolver's alarm signal.
  curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(pCurl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);

  bool success = true;
  const CURLcode kResult = curl_easy_perform(pCurl);
  // An unresolvable host gets its own message, as the usual sign of no network.
  if (kResult == CURLE_COULDNT_RESOLVE_HOST) {
    qWarning() << "[ CDownloadTask::runTask ]" << "runTask : Failed to connect internet:"
               << curl_easy_strerror(kResult) << d.mAddress;
    success = false;
  } else if (kResult == CURLE_OK) {
    // libcurl reports success for any HTTP answer, so only status 200 counts: 404 or 206 fails
    // even though the transfer itself worked.
    long status = 0;
    const CURLcode kInfo = curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &status);
    if (kInfo != CURLE_OK) {
      qWarning() << "[ CDownloadTask::runTask ]" << "runTask : Fail to get info response:"
                 << curl_easy_strerror(kInfo);
      success = false;
    } else if (status != 200) {
      qWarning() << "[ CDownloadTask::runTask ]" << "runTask : Response code not match:" << status;
      success = false;
    }
  } else {
    qWarning() << "[ CDownloadTask::runTask ]" << "runTask :" << curl_easy_strerror(kResult);
    success = false;
  }
  return success;
}

void CDownloadTask::finish(bool success) {
  CDownloadTaskPrivate& d = *mpPrivate;
  if (success) qWarning() << "[ CDownloadTask::runTask ]" << "runTask, success:" << true;
  // The caller's file is closed before the body is renamed over its path.
  if (d.mpWriteFile && d.mpWriteFile->isOpen()) {
    qWarning() << "[ CDownloadTask::runTask ]" << "runTask : mpPrivate->mpWriteFile->isOpen():";
    d.mpWriteFile->close();
  }
  if (d.mBodyFd >= 0) {
    // The complete body takes the target's place in one rename; anything less is dropped.
    if (success && !d.commitBodyFile(d.mpWriteFile->fileName())) {
      qWarning() << "[ CDownloadTask::runTask ]" << "runTask : Cannot write the download file:"
                 << std::strerror(errno);
      success = false;
    }
    d.discardBodyFile();
  }
  // Stored before the signal, so the manager's progress poll skips this task by the time it
  // handles the end.
  d.mFinished.store(true);
  emit finished(success, d.mpWriteFile, d.mDownloadIndex);
}
