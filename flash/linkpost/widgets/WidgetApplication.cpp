#include "WidgetApplication.h"

#include <QApplication>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>

namespace linkpost {
namespace {

bool Named(const char* pVariable) {
  const char* pValue = std::getenv(pVariable);
  return pValue != nullptr && *pValue != '\0';
}

// The same first step Qt's X11 platform takes; it fails here without ending the process.
bool X11Reachable() {
  xcb_connection_t* pConnection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(pConnection) == 0;
  xcb_disconnect(pConnection);
  return reachable;
}

}  // namespace

bool WidgetApplication::PlatformUsable(std::vector<QByteArray>* pArguments, QString* pReason) {
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
    *pReason = QStringLiteral("no display");
    return false;
  }
  const QByteArray kChosen = qgetenv("QT_QPA_PLATFORM");
  // "name:options;fallback": the first platform is the one that must come up.
  const QByteArray kName = kChosen.split(';').first().split(':').first();
  // Offscreen windows are drawn and can be driven and pictured; "minimal" ones cannot, and a
  // modal dialog there would wait for a user who never sees it.
  if (kName == "offscreen") return true;
  if (kName == "minimal") {
    *pReason = QStringLiteral("platform minimal shows no windows");
    return false;
  }
  if (kName.isEmpty() || kName == "xcb") {
    if (!X11Reachable()) {
      *pReason = QStringLiteral("the X display cannot be reached");
      return false;
    }
    // Left to itself Qt might try another platform first; the one checked is the one used.
    if (kName.isEmpty()) *pArguments = {QByteArrayLiteral("-platform"), QByteArrayLiteral("xcb")};
    return true;
  }
  *pReason = QStringLiteral("platform %1 cannot be checked before it starts").arg(QString::fromUtf8(kName));
  return false;
}

std::unique_ptr<WidgetApplication> WidgetApplication::Enter(QString* pReason) {
  if (QCoreApplication* pRunning = QCoreApplication::instance()) {
    if (qobject_cast<QApplication*>(pRunning) == nullptr) {
      *pReason = QStringLiteral("the host's Qt application has no widgets");
      return nullptr;
    }
    if (QGuiApplication::platformName() == QLatin1String("minimal")) {
      *pReason = QStringLiteral("platform minimal shows no windows");
      return nullptr;
    }
    if (QThread::currentThread() != pRunning->thread()) {
      *pReason = QStringLiteral("called outside the thread of the host's Qt application");
      return nullptr;
    }
    return std::unique_ptr<WidgetApplication>(new WidgetApplication());
  }
  std::vector<QByteArray> platform;
  if (!PlatformUsable(&platform, pReason)) return nullptr;

  std::unique_ptr<WidgetApplication> scope(new WidgetApplication());
  scope->mArguments.push_back(QByteArrayLiteral("Linkpost"));
  scope->mArguments.insert(scope->mArguments.end(), platform.begin(), platform.end());
  for (QByteArray& argument : scope->mArguments) scope->mArgv.push_back(argument.data());
  scope->mArgv.push_back(nullptr);
  scope->mArgc = static_cast<int>(scope->mArguments.size());
  scope->mpOwned = std::make_unique<QApplication>(scope->mArgc, scope->mArgv.data());
  return scope;
}

WidgetApplication::~WidgetApplication() {
  if (mpOwned == nullptr) return;
  // Deletions the dialog left queued belong to this application; run them while it exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  mpOwned.reset();
}

}  // namespace linkpost
