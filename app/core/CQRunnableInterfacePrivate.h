/*
 * Adapts a CQRunnableInterface to QRunnable through a non-owning owner pointer; the owner deletes
 * this adapter.
 */
#pragma once

#include <QRunnable>

class CQRunnableInterface;

// The QRunnable face of a CQRunnableInterface.
class CQRunnableInterfacePrivate : public QRunnable {
 public:
  explicit CQRunnableInterfacePrivate(CQRunnableInterface* pOwner) : mpOwner(pOwner) {}
  ~CQRunnableInterfacePrivate() override = default;

  void run() override;

 private:
  CQRunnableInterface* mpOwner;
};
