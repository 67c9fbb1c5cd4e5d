// libLinkpostDialogs.so: the window views of Linkpost's two dialogs, loaded by Linkpost only
// when the process may show a window. Nothing but the two exports is visible, and no
// exception leaves them.

#include <QString>

#include <cstring>
#include <exception>

#include "LinkpostDialogsApi.h"
#include "widgets/DeviceChooserWidget.h"
#include "widgets/OptionDialogWidget.h"
#include "widgets/WidgetApplication.h"

// extern "C" keeps the export names unmangled, and default visibility makes them visible from the
// library.
#define LINKPOST_DIALOGS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Copies at most size-1 bytes of UTF-8 and always terminates; with size 4, "no display" becomes
// "no " followed by a zero. A null buffer or zero size writes nothing.
void CopyReason(const QString& kReason, char* pReason, size_t size) {
  if (pReason == nullptr || size == 0) return;
  const QByteArray kText = kReason.toUtf8();
  const size_t count = std::min(static_cast<size_t>(kText.size()), size - 1);
  std::memcpy(pReason, kText.constData(), count);
  pReason[count] = '\0';
}

// Returns kDialogsNoWindow with the reason when no application can be entered, kDialogsShown once
// run has returned, and kDialogsFailed with the exception's text when anything throws.
template <typename Widget, typename View, typename Run>
int ShowWith(Run run, void* pContext, char* pReason, size_t reasonSize) {
  try {
    QString reason;
    const auto application = linkpost::WidgetApplication::Enter(&reason);
    if (!application) {
      CopyReason(reason, pReason, reasonSize);
      return linkpost::kDialogsNoWindow;
    }
    {
      // Gone before an application made for it.
      Widget window;
      // run sees the window only through its view interface, together with the caller's context.
      run(static_cast<View&>(window), pContext);
    }
    return linkpost::kDialogsShown;
  } catch (const std::exception& kError) {
    CopyReason(QString::fromUtf8(kError.what()), pReason, reasonSize);
  } catch (...) {
    CopyReason(QStringLiteral("unknown failure"), pReason, reasonSize);
  }
  return linkpost::kDialogsFailed;
}

}  // namespace

LINKPOST_DIALOGS_EXPORT int LinkpostShowOptionDialog(linkpost::RunWithOptionView run, void* pContext, char* pReason,
                                                     size_t reasonSize) {
  return ShowWith<linkpost::OptionDialogWidget, linkpost::OptionDialogView>(run, pContext, pReason, reasonSize);
}

LINKPOST_DIALOGS_EXPORT int LinkpostShowDeviceChooser(linkpost::RunWithChooserView run, void* pContext,
                                                      char* pReason, size_t reasonSize) {
  return ShowWith<linkpost::DeviceChooserWidget, linkpost::DeviceChooserView>(run, pContext, pReason, reasonSize);
}
