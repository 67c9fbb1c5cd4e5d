/*
 * Declares the task factory; create is virtual, so a subclass can return other tasks where fetch
 * tasks are made.
 */
#pragma once

#include <memory>

class CRemoteApplicationDataFetcher;
class CRemoteApplicationDataFetchTask;

class CRemoteApplicationDataFetchTaskFactory {
 public:
  CRemoteApplicationDataFetchTaskFactory() = default;
  virtual ~CRemoteApplicationDataFetchTaskFactory() = default;

  virtual std::shared_ptr<CRemoteApplicationDataFetchTask> create(
      int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher);
};
