#pragma once

#include <QString>
#include <atomic>
#include <curl/curl.h>
#include <memory>

class CQFileConnector;

// The state of one download, shared between the pool thread that runs it and the thread
// that polls its progress.
class CDownloadTaskPrivate {
 public:
  CDownloadTaskPrivate(const QString& kAddress, std::shared_ptr<CQFileConnector> pFile, int kIndex,
                       const std::atomic<bool>& kStopped);

  // libcurl's progress function: asks for an abort once a stop was requested, whether or not
  // the size is known yet.
  static int progressCallBack(void* pUser, curl_off_t totalToDownload, curl_off_t downloadedNow,
                              curl_off_t totalToUpload, curl_off_t uploadedNow);
  // libcurl's write function: the body goes straight to the temporary file; a failed or short
  // write stops the transfer.
  static size_t writeCallBack(char* pData, size_t size, size_t count, void* pUser);

  const QString mAddress;
  std::shared_ptr<CQFileConnector> mpWriteFile;
  std::atomic<double> mProgress{0.0};
  const int mDownloadIndex;
  std::atomic<bool> mFinished{false};
  const std::atomic<bool>& mStopped;

  // Creates the temporary file beside kTarget; false with errno set on failure.
  bool openBodyFile(const QString& kTarget);
  // Renames the complete body over kTarget; false with errno set on failure.
  bool commitBodyFile(const QString& kTarget);
  // Closes and removes the temporary file, if any.
  void discardBodyFile();

  int mConnectTimeoutMs = 30000;
  int mStallTimeoutSeconds = 60;

  // Transfer state, touched only by the pool thread.
  void* mpCurl = nullptr;
  int mBodyFd = -1;      // the temporary file beside the target
  QByteArray mBodyPath;  // its path (local 8-bit)
  int mAcceptBody = -1;  // -1: status not seen yet; 0: the body is not the file's; 1: it is
  bool mWriteFailed = false;
};
