#pragma once

// One GET into memory (libcurl) and one JSON POST (Qt network access). Not thread-safe:
// one instance serves one thread at a time.

#include <QByteArray>
#include <QString>
#include <memory>

class CRemoteDataFetcherPrivate;

class CRemoteDataFetcher {
 public:
  static constexpr int kDefaultConnectTimeoutMs = 10000;
  static constexpr int kDefaultStallTimeoutMs = 30000;

  CRemoteDataFetcher();
  virtual ~CRemoteDataFetcher();
  CRemoteDataFetcher(const CRemoteDataFetcher&) = delete;
  CRemoteDataFetcher& operator=(const CRemoteDataFetcher&) = delete;

  virtual void setTargetUrl(QString kUrl);
  // True only for a completed http/https transfer answered with a 2xx status. The buffer
  // holds whatever body arrived, also on failure.
  virtual bool fetchData();
  virtual QByteArray getData();
  // The HTTP status of the last GET's answer; 0 when no answer arrived (network failure).
  int getHttpStatus() const;
  // The 2xx reply body, or an empty array on any error (including a time-out).
  virtual QByteArray getDetailJsonFromApiUrl(QString kUrl, QByteArray kBody);

  // Bounds of every transfer: time to connect, and time without any data moving.
  void setTimeouts(int kConnectTimeoutMs, int kStallTimeoutMs);

  // While set, every transfer of every instance ends at once as a failure: a GET under way
  // within about a second, a detail request under way at once, a new one before it starts.
  // The program's end does not wait out a stalled server.
  static void setTransfersAborted(bool kAborted);

 private:
  std::unique_ptr<CRemoteDataFetcherPrivate> mpPrivate;
};
