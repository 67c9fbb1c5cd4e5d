#pragma once

#include <QList>
#include <QThread>
#include <QVariant>
#include <mutex>

#include "CGoogleAnalyticsManager.h"

// Records every post with the thread it arrived on and sends nothing.
class RecordingAnalyticsManager : public CGoogleAnalyticsManager {
 public:
  struct Post {
    int type;
    QList<QVariant> args;
    QThread* thread;
  };

  RecordingAnalyticsManager() : CGoogleAnalyticsManager(nullptr, nullptr) {}

  void postEvent(const int& kType, const QList<QVariant>& kArgs) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mPosts.append({kType, kArgs, QThread::currentThread()});
  }

  // Nothing is sent, so the post has ended at once.
  void postEventAndNotify(const int& kType, const QList<QVariant>& kArgs,
                          std::function<void()> kFinished) override {
    postEvent(kType, kArgs);
    if (kFinished) kFinished();
  }

  QList<Post> posts() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPosts;
  }

 private:
  std::mutex mMutex;
  QList<Post> mPosts;
};
