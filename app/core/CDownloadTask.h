#pragma once

#include <QString>
#include <memory>

#include "CHyperThreadTask.h"
#include "CQFileConnector.h"

class CDownloadTaskPrivate;

// One GET of an http or https address into the file of a connector that the caller opened
// for writing. The body goes to a temporary file beside the target and replaces the target
// only when the transfer succeeded with status 200; after a failure the target holds
// nothing of the body. Runs on a pool thread; emits finished there once.
class CDownloadTask : public CHyperThreadTask {
  Q_OBJECT
 public:
  CDownloadTask(const QString& kAddress, std::shared_ptr<CQFileConnector> pFile, int kIndex);
  ~CDownloadTask() override;

  void runTask() override;
  // Fraction of the body received; 0.0 until the size is known.
  virtual double getProgress();
  virtual int getDownloadIndex();
  virtual bool isFinished();

  // Limits of one transfer: the connection must be made within kConnectMs, and a transfer
  // that receives nothing for kStallSeconds ends as a failure. Set before the task runs.
  void setTimeouts(int kConnectMs, int kStallSeconds);

 signals:
  void finished(bool kSuccess, std::shared_ptr<CQFileConnector> pFile, int kIndex);

 private:
  bool transfer();
  void finish(bool success);

  std::unique_ptr<CDownloadTaskPrivate> mpPrivate;
};
