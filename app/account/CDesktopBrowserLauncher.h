#pragma once

#include "CBrowserLauncher.h"

// The desktop's own handler for web addresses.
class CDesktopBrowserLauncher : public CBrowserLauncher {
 public:
  bool openUrl(const QUrl& kUrl) override;
};
