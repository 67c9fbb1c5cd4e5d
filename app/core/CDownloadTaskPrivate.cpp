/*
 * Holds one download's state and the libcurl callbacks that feed it. The progress callback stores
 * a 0 to 1 fraction and aborts the transfer once a stop is requested. The write callback sends
 * only a 200 response's body into a temporary file beside the target. openBodyFile must give
 * mBodyFd a descriptor and mpCurl must hold the transfer's handle before the first body chunk
 * arrives. On success commitBodyFile renames the temporary file over the target; otherwise
 * discardBodyFile removes it.
 */
#include "CDownloadTaskPrivate.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "CQFileConnector.h"

CDownloadTaskPrivate::CDownloadTaskPrivate(const QString& kAddress,
                                           std::shared_ptr<CQFileConnector> pFile, int kIndex,
                                           const std::atomic<bool>& kStopped)
    : mAddress(kAddress), mpWriteFile(std::move(pFile)), mDownloadIndex(kIndex), mStopped(kStopped) {}

int CDownloadTaskPrivate::progressCallBack(void* pUser, curl_off_t totalToDownload,
                                           curl_off_t downloadedNow, curl_off_t, curl_off_t) {
  auto* pThis = static_cast<CDownloadTaskPrivate*>(pUser);
  // A null user pointer also returns non-zero, which libcurl treats as an abort.
  if (pThis == nullptr) {
    qInfo() << "[ CDownloadTaskPrivate::progressCallBack ]" << "progressCallBack : pThis" << pUser;
    return 1;
  }
  if (pThis->mStopped.load()) {
    qInfo() << "[ CDownloadTaskPrivate::progressCallBack ]"
            << "progressCallBack : pThis->mStopped: Return non zero to stop curl," << true;
    return 1;
  }
  // With an unknown total (0) the previous fraction is kept; 512 of 2048 bytes stores 0.25.
  if (totalToDownload > 0) {
    pThis->mProgress.store(static_cast<double>(downloadedNow) / static_cast<double>(totalToDownload));
  }
  return 0;
}

size_t CDownloadTaskPrivate::writeCallBack(char* pData, size_t size, size_t count, void* pUser) {
  auto* pThis = static_cast<CDownloadTaskPrivate*>(pUser);
  const size_t kBytes = size * count;
  // The status is read once, on the first body chunk, and later chunks reuse that decision.
  if (pThis->mAcceptBody < 0) {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(pThis->mpCurl), CURLINFO_RESPONSE_CODE, &status);
    pThis->mAcceptBody = status == 200 ? 1 : 0;
  }
  // The body of any other status never becomes the file's content.
  if (pThis->mAcceptBody == 0) return kBytes;
  size_t done = 0;
  // Loops over partial writes and retries EINTR; any other error or a zero-byte write returns 0,
  // which libcurl takes as a write error that ends the transfer.
  while (done < kBytes) {
    const ssize_t kWritten = ::write(pThis->mBodyFd, pData + done, kBytes - done);
    if (kWritten < 0 && errno == EINTR) continue;
    if (kWritten <= 0) {
      pThis->mWriteFailed = true;
      return 0;
    }
    done += static_cast<size_t>(kWritten);
  }
  return kBytes;
}

bool CDownloadTaskPrivate::openBodyFile(const QString& kTarget) {
  // mkostemp replaces the six X's in place, so mBodyPath must stay writable and later holds the
  // real name used by commit and discard.
  mBodyPath = QFile::encodeName(QFileInfo(kTarget).absoluteFilePath()) + ".part-XXXXXX";
  mBodyFd = ::mkostemp(mBodyPath.data(), O_CLOEXEC);
  if (mBodyFd < 0) return false;
  // The finished file keeps the mode the caller's target was created with.
  struct stat target {};
  // If the target cannot be stat'ed, the file keeps mkostemp's owner-only mode; a failing fchmod
  // is ignored.
  if (::stat(QFile::encodeName(kTarget).constData(), &target) == 0) {
    ::fchmod(mBodyFd, target.st_mode & 07777);
  }
  return true;
}

bool CDownloadTaskPrivate::commitBodyFile(const QString& kTarget) {
  // mBodyFd is cleared first, so a later discardBodyFile does nothing. On any failure the
  // temporary file is removed and errno is restored to the failing call's value.
  const int kFd = mBodyFd;
  mBodyFd = -1;
  const QByteArray kTargetPath = QFile::encodeName(kTarget);
  // The target is the caller's empty placeholder. Taking it away first keeps the rename from
  // replacing a file, which some file systems answer by flushing the whole body to disk.
  if (::close(kFd) != 0 || (::unlink(kTargetPath.constData()) != 0 && errno != ENOENT) ||
      ::rename(mBodyPath.constData(), kTargetPath.constData()) != 0) {
    const int kError = errno;
    ::unlink(mBodyPath.constData());
    errno = kError;
    return false;
  }
  return true;
}

void CDownloadTaskPrivate::discardBodyFile() {
  if (mBodyFd < 0) return;
  ::close(mBodyFd);
  mBodyFd = -1;
  ::unlink(mBodyPath.constData());
}
