// Work that waits on Qt's global pool leaves the pool to Qt's own short work.
#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <memory>
#include <vector>

#include "CBlockingPoolWork.h"

class BlockingPoolWorkTest : public QObject {
  Q_OBJECT

 private slots:
  // On a two-processor machine two waiting jobs (a stalled catalogue load and update check)
  // fill the pool; an image conversion, which Qt splits over the pool while the window
  // paints, must still finish.
  void waitingWorkLeavesThePoolToQt() {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int kOriginalLimit = pool->maxThreadCount();
    pool->setMaxThreadCount(2);
    QSemaphore release;
    std::vector<QFuture<void>> waiting;
    for (int i = 0; i < 2; ++i) waiting.push_back(CBlockingPoolWork::run([&release] { release.acquire(); }));

    std::atomic<bool> converted{false};
    // As a picture becomes a texture.
    std::unique_ptr<QThread> painter(QThread::create([&converted] {
      QImage image(2048, 2048, QImage::Format_ARGB32);
      image.fill(QColor(0, 128, 255, 255));
      const QImage kTexture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      converted = kTexture.pixel(7, 7) == qRgba(0, 128, 255, 255);
    }));
    painter->start();
    const bool kConvertedWhileWaiting = painter->wait(10000);

    release.release(2);
    painter->wait();
    for (QFuture<void>& job : waiting) job.waitForFinished();
    const int kLimitAfter = pool->maxThreadCount();
    pool->waitForDone();
    pool->setMaxThreadCount(kOriginalLimit);

    QVERIFY(kConvertedWhileWaiting);
    QVERIFY(converted);
    // Each job's thread was taken back.
    QCOMPARE(kLimitAfter, 2);
  }
};

QTEST_GUILESS_MAIN(BlockingPoolWorkTest)
#include "BlockingPoolWorkTest.moc"
