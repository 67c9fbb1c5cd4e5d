/*
 * Declares the pool task for one application; its finished signal carries the caller's index with
 * copies of the basic and detail records, so a receiver can put each result back in its place.
 */
#pragma once

// Runs one per-application fetcher on a pool thread and always reports its two records.

#include <memory>

#include "CHyperThreadTask.h"
#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"

class CRemoteApplicationDataFetcher;
class CRemoteApplicationDataFetchTaskPrivate;

class CRemoteApplicationDataFetchTask : public CHyperThreadTask {
  Q_OBJECT
 public:
  CRemoteApplicationDataFetchTask(int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher);
  ~CRemoteApplicationDataFetchTask() override;

  void runTask() override;

 signals:
  void finished(int kIndex, CApplicationBasicProperties kApplicationBasicProperties,
                CApplicationDetailProperties kApplicationDetailProperties);

 private:
  std::unique_ptr<CRemoteApplicationDataFetchTaskPrivate> mpPrivate;
};
