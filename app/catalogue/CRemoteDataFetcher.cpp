/*
 * Performs the catalogue's network transfers. fetchData does a GET with libcurl into mData and
 * keeps the HTTP status; getDetailJsonFromApiUrl does a POST with Qt networking, waiting in a
 * local event loop. A process-wide stop flag refuses new transfers of both kinds. libcurl
 * transfers see the flag through their progress callback, and waiting Qt replies are registered so
 * that setting the flag aborts them. Each object carries its own target, result and time-outs, so
 * one object serves one thread at a time.
 */
#include "catalogue/CRemoteDataFetcher.h"

#include <curl/curl.h>

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

class CRemoteDataFetcherPrivate {
 public:
  QString mTargetUrl;
  QByteArray mData;
  // Zero until a transfer gets an HTTP answer, so 0 after fetchData means no answer arrived at
  // all.
  int mHttpStatus = 0;
  int mConnectTimeoutMs = CRemoteDataFetcher::kDefaultConnectTimeoutMs;
  int mStallTimeoutMs = CRemoteDataFetcher::kDefaultStallTimeoutMs;
};

namespace {

// Shared by every fetcher object; it stays set until setTransfersAborted(false).
std::atomic<bool> gTransfersAborted{false};

// The detail requests under way, each waiting in its own thread's event loop.
std::mutex gRepliesMutex;
std::set<QNetworkReply*> gRepliesUnderWay;

// Keeps a reply reachable by setTransfersAborted while its request waits.
class ReplyAbortRegistration {
 public:
  // Removal in the destructor pairs with this insertion, so the set holds only replies whose
  // request is still being waited for.
  explicit ReplyAbortRegistration(QNetworkReply* pReply) : mpReply(pReply) {
    {
      std::lock_guard<std::mutex> lock(gRepliesMutex);
      gRepliesUnderWay.insert(mpReply);
    }
    // A stop that came before the registration has not seen this reply.
    if (gTransfersAborted.load()) mpReply->abort();
  }
  ~ReplyAbortRegistration() {
    std::lock_guard<std::mutex> lock(gRepliesMutex);
    gRepliesUnderWay.erase(mpReply);
  }
  ReplyAbortRegistration(const ReplyAbortRegistration&) = delete;
  ReplyAbortRegistration& operator=(const ReplyAbortRegistration&) = delete;

 private:
  QNetworkReply* mpReply;
};

// The lock is held while queuing, so no waiting thread can remove its reply in the middle of the
// loop.
void abortRepliesUnderWay() {
  std::lock_guard<std::mutex> lock(gRepliesMutex);
  // Each reply belongs to the thread that waits for it; the abort runs there. A reply gone
  // before the call arrives takes the call with it.
  for (QNetworkReply* pReply : gRepliesUnderWay) {
    QMetaObject::invokeMethod(pReply, &QNetworkReply::abort, Qt::QueuedConnection);
  }
}

// libcurl calls it at least once a second, also while nothing arrives.
int abortWhenAsked(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return gTransfersAborted.load() ? 1 : 0;
}

// Returning the full count tells libcurl every byte was taken; the buffer grows with the body and
// has no size bound here.
size_t appendToBuffer(char* kData, size_t kSize, size_t kCount, void* kUser) {
  const size_t kBytes = kSize * kCount;
  static_cast<QByteArray*>(kUser)->append(kData, static_cast<qsizetype>(kBytes));
  return kBytes;
}

// Compares in lower case, so HTTPS is accepted while file or ftp is refused.
bool isHttpScheme(const QUrl& kUrl) {
  const QString kScheme = kUrl.scheme().toLower();
  return kScheme == QLatin1String("http") || kScheme == QLatin1String("https");
}

}  // namespace

CRemoteDataFetcher::CRemoteDataFetcher() : mpPrivate(std::make_unique<CRemoteDataFetcherPrivate>()) {}

CRemoteDataFetcher::~CRemoteDataFetcher() = default;

void CRemoteDataFetcher::setTargetUrl(QString kUrl) { mpPrivate->mTargetUrl = kUrl; }

QByteArray CRemoteDataFetcher::getData() { return mpPrivate->mData; }

int CRemoteDataFetcher::getHttpStatus() const { return mpPrivate->mHttpStatus; }

// Setting false lets new transfers start but does not restart stopped ones.
void CRemoteDataFetcher::setTransfersAborted(bool kAborted) {
  gTransfersAborted = kAborted;
  if (kAborted) abortRepliesUnderWay();
}

// Non-positive values become 1 ms; e.g. 0 gives 1.
void CRemoteDataFetcher::setTimeouts(int kConnectTimeoutMs, int kStallTimeoutMs) {
  mpPrivate->mConnectTimeoutMs = std::max(1, kConnectTimeoutMs);
  mpPrivate->mStallTimeoutMs = std::max(1, kStallTimeoutMs);
}

bool CRemoteDataFetcher::fetchData() {
  // Cleared first, so every failure below leaves empty data and status 0 unless an HTTP answer
  // arrived.
  mpPrivate->mData.clear();
  mpPrivate->mHttpStatus = 0;
  if (mpPrivate->mTargetUrl.isEmpty()) {
    qWarning() << "[" << "CRemoteDataFetcher::fetchData" << "]" << "Target url is empty";
    return false;
  }
  if (gTransfersAborted.load()) {
    qWarning() << "[" << "CRemoteDataFetcher::fetchData" << "]" << "Transfers are stopped:"
               << mpPrivate->mTargetUrl;
    return false;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    qWarning() << "[" << "CRemoteDataFetcher::fetchData" << "]" << "No curl object implementation";
    return false;
  }
  const QByteArray kUrl = mpPrivate->mTargetUrl.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, kUrl.constData());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendToBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &mpPrivate->mData);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  // Progress must be enabled for libcurl to call the abort callback.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &abortWhenAsked);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Bounded transfers of web addresses only; no signals, since several threads transfer.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(mpPrivate->mConnectTimeoutMs));
  // A transfer slower than 1 byte per second for the stall time is cut. That time is rounded up to
  // whole seconds with a floor of 1; e.g. 2500 ms gives 3 s and 1 ms gives 1 s.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max(1, (mpPrivate->mStallTimeoutMs + 999) / 1000)));

  const CURLcode kResult = curl_easy_perform(curl);
  if (kResult != CURLE_OK) {
    qWarning() << "[" << "CRemoteDataFetcher::fetchData" << "]" << curl_easy_strerror(kResult);
    curl_easy_cleanup(curl);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // The status is kept even for error answers, which fetchIcon uses to tell an error page from no
  // answer.
  mpPrivate->mHttpStatus = static_cast<int>(status);
  // An error page is not the document (nor an icon).
  if (status < 200 || status > 299) {
    qWarning() << "[" << "CRemoteDataFetcher::fetchData" << "]" << "HTTP status" << status
               << mpPrivate->mTargetUrl;
    return false;
  }
  return true;
}

// Returns an empty array on any failure, so callers cannot tell a failed request from an empty
// successful body.
QByteArray CRemoteDataFetcher::getDetailJsonFromApiUrl(QString kUrl, QByteArray kBody) {
  const QUrl kTarget(kUrl, QUrl::TolerantMode);
  if (!kTarget.isValid() || !isHttpScheme(kTarget)) {
    qDebug() << "[" << "CRemoteDataFetcher::getDetailJsonFromApiUrl" << "]"
             << "Error Reply to Get Detail JSON:" << "unsupported address" << kUrl;
    return QByteArray();
  }
  if (gTransfersAborted.load()) {
    qDebug() << "[" << "CRemoteDataFetcher::getDetailJsonFromApiUrl" << "]"
             << "Error Reply to Get Detail JSON:" << "transfers are stopped" << kUrl;
    return QByteArray();
  }
  // Manager, request and loop live on this thread; the call blocks until the reply finishes, times
  // out or is aborted.
  QNetworkAccessManager manager;
  QNetworkRequest request(kTarget);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  // Qt's transfer time-out restarts whenever data moves, so it bounds the connect and
  // every stall; redirects stay on http and https and never go from https to http.
  request.setTransferTimeout(std::max(mpPrivate->mConnectTimeoutMs, mpPrivate->mStallTimeoutMs));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // A sixth redirect makes the reply fail.
  request.setMaximumRedirectsAllowed(5);

  QNetworkReply* reply = manager.post(request, kBody);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  {
    const ReplyAbortRegistration kRegistration(reply);
    // A reply that has already finished would not signal again, so waiting is skipped.
    if (!reply->isFinished()) {
      loop.exec(QEventLoop::AllEvents);
    }
  }

  QByteArray result;
  // A missing status attribute converts to 0, which fails the range check.
  const int kStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::NoError && kStatus >= 200 && kStatus <= 299) {
    qInfo() << "[" << "CRemoteDataFetcher::getDetailJsonFromApiUrl" << "]"
            << "Success Reply to Get Detail JSON";
    result = reply->readAll();
  } else {
    const QString kError = reply->error() != QNetworkReply::NoError
                               ? reply->errorString()
                               : QStringLiteral("HTTP status %1").arg(kStatus);
    qDebug() << "[" << "CRemoteDataFetcher::getDetailJsonFromApiUrl" << "]"
             << "Error Reply to Get Detail JSON:" << kError;
  }
  reply->deleteLater();
  return result;
}
