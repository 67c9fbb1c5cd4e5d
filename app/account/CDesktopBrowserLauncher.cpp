/*
 * Hands the address to Qt's desktop services and returns whether they accepted it.
 */
#include "CDesktopBrowserLauncher.h"

#include <QDesktopServices>

bool CDesktopBrowserLauncher::openUrl(const QUrl& kUrl) { return QDesktopServices::openUrl(kUrl); }
