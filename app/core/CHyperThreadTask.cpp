/*
 * Gives each task a distinct index from a process-wide atomic counter, runs the subclass's work,
 * and then reports that index through taskFinished.
 */
#include "CHyperThreadTask.h"

#include <QDebug>
#include <atomic>

namespace {
std::atomic<quint32> gNextTaskIndex{0};
}

CHyperThreadTask::CHyperThreadTask(QObject* pParent)
    : QObject(pParent), mTaskIndex(gNextTaskIndex.fetch_add(1)) {
  // The adapter QRunnable is deleted by the interface's destructor, so no pool may delete it.
  setAutoDelete(false);
}

CHyperThreadTask::~CHyperThreadTask() = default;

uint CHyperThreadTask::getTaskIndex() {
  qInfo() << "[ CHyperThreadTask::getTaskIndex ]" << "getTaskIndex" << mTaskIndex;
  return mTaskIndex;
}

void CHyperThreadTask::run() {
  runTask();
  const uint kIndex = mTaskIndex;
  qInfo() << "[ CHyperThreadTask::run ]" << "run" << kIndex;
  emit taskFinished(kIndex);
}
