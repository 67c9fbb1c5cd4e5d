#pragma once

#include <QUrl>

// Opens an address in the desktop's default web browser. The sign-in goes through this
// interface so that tests can follow the browser's part themselves.
class CBrowserLauncher {
 public:
  virtual ~CBrowserLauncher() = default;
  // True when the desktop took the request; the sign-in does not depend on it.
  virtual bool openUrl(const QUrl& kUrl) = 0;
};
