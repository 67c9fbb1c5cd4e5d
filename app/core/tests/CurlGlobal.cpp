/*
 * Sets up libcurl's global state, and takes it down only after Qt's global pool has drained while
 * this thread keeps serving events.
 */
#include "CurlGlobal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <curl/curl.h>

bool setUpCurlGlobal() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

void tearDownCurlGlobal() {
  constexpr int kSliceMs = 20;
  QThreadPool* pool = QThreadPool::globalInstance();
  while (!pool->waitForDone(kSliceMs)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
  }
  curl_global_cleanup();
}
