#pragma once

// Answers whether the computer is connected to a network, as the operating system sees it.
// Called from the connectivity thread only.
class CNetworkConnectivityProbe {
 public:
  virtual ~CNetworkConnectivityProbe() = default;
  virtual bool isConnected() = 0;
};
