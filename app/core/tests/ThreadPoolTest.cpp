// Background tasks, their indices and the pool manager's ownership of them.
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CHyperThreadTask.h"
#include "CQThreadPoolConnector.h"
#include "CThreadPoolManager.h"

namespace {

// Runs until asked to stop (or released), then reports through its flags.
class BlockingTask : public CHyperThreadTask {
 public:
  explicit BlockingTask(std::shared_ptr<std::atomic<int>> pDestroyed = nullptr)
      : mpDestroyed(std::move(pDestroyed)) {}
  ~BlockingTask() override {
    if (mpDestroyed) mpDestroyed->store(mRunReturned.load() ? 1 : -1);
  }
  void runTask() override {
    mStarted.store(true);
    while (!isStopped() && !mRelease.load()) std::this_thread::yield();
  }
  void run() override {
    CHyperThreadTask::run();
    mRunReturned.store(true);
  }
  std::atomic<bool> mStarted{false};
  std::atomic<bool> mRelease{false};
  std::atomic<bool> mRunReturned{false};
  std::shared_ptr<std::atomic<int>> mpDestroyed;
};

// Lets blocking tasks go when a test leaves early, so the pool's end does not wait for ever.
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(std::vector<std::shared_ptr<BlockingTask>> tasks) : mTasks(std::move(tasks)) {}
  ~ReleaseOnExit() {
    for (const auto& kTask : mTasks) kTask->mRelease.store(true);
  }

 private:
  std::vector<std::shared_ptr<BlockingTask>> mTasks;
};

class QuickTask : public CHyperThreadTask {
 public:
  void runTask() override { mRan.store(true); }
  std::atomic<bool> mRan{false};
};

// Reports an index that belongs to no task before ending normally.
class StrayIndexTask : public CHyperThreadTask {
 public:
  void runTask() override { emit taskFinished(getTaskIndex() + 1000000u); }
};

std::mutex gEventsMutex;
QStringList gEvents;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& kMessage) {
  std::lock_guard<std::mutex> lock(gEventsMutex);
  gEvents << kMessage;
}

}  // namespace

class ThreadPoolTest : public QObject {
  Q_OBJECT
 private slots:
  void firstTaskHasIndexZeroAndIndicesFollow() {
    if (qEnvironmentVariableIsSet("ORBIS_FRESH_PROCESS")) {
      // Alone in a process of its own: these are the process's first tasks.
      QuickTask first;
      QuickTask second;
      QCOMPARE(first.getTaskIndex(), 0u);
      QCOMPARE(second.getTaskIndex(), 1u);
      return;
    }
    // The counter is process-wide and other tests here make tasks, so the first index is
    // checked in a fresh run of this test alone.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORBIS_FRESH_PROCESS", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"firstTaskHasIndexZeroAndIndicesFollow"});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray kOutput = child.readAll();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, kOutput.constData());

    QuickTask first;
    QuickTask second;
    QCOMPARE(second.getTaskIndex(), first.getTaskIndex() + 1);
    QVERIFY(qobject_cast<CQRunnableInterface*>(&first) == static_cast<CQRunnableInterface*>(&first));
  }

  void tasksBuiltOnSeveralThreadsGetDistinctIndices() {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<uint>> indices(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&indices, t] {
        for (int i = 0; i < kEach; ++i) {
          QuickTask task;
          indices[t].push_back(task.getTaskIndex());
        }
      });
    }
    for (auto& thread : threads) thread.join();
    std::set<uint> all;
    for (const auto& kList : indices) all.insert(kList.begin(), kList.end());
    QCOMPARE(static_cast<int>(all.size()), kThreads * kEach);
    QCOMPARE(*all.rbegin() - *all.begin(), static_cast<uint>(kThreads * kEach - 1));
  }

  void quickTaskFinishesOnceAfterItsRunLine() {
    auto pool = std::make_shared<CQThreadPoolConnector>();
    CThreadPoolManager manager(pool);
    auto task = std::make_shared<QuickTask>();
    const uint kIndex = task->getTaskIndex();
    connect(task.get(), &CHyperThreadTask::taskFinished, this,
            [](uint kFinished) {
              std::lock_guard<std::mutex> lock(gEventsMutex);
              gEvents << QStringLiteral("finished %1").arg(kFinished);
            },
            Qt::DirectConnection);
    QSignalSpy spy(task.get(), &CHyperThreadTask::taskFinished);
    {
      std::lock_guard<std::mutex> lock(gEventsMutex);
      gEvents.clear();
    }
    QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    manager.addTask(task);
    QTRY_COMPARE(manager.taskCount(), 0);
    qInstallMessageHandler(previous);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), kIndex);
    QVERIFY(task->mRan.load());
    std::lock_guard<std::mutex> lock(gEventsMutex);
    const int kRunLine = gEvents.indexOf(QStringLiteral("[ CHyperThreadTask::run ] run %1").arg(kIndex));
    QVERIFY2(kRunLine >= 0, qPrintable(gEvents.join('|')));
    QCOMPARE(gEvents.indexOf(QStringLiteral("finished %1").arg(kIndex)), kRunLine + 1);
  }

  void stopAllStopsEveryRunningTaskAndKeepsThemUntilTheyEnd() {
    auto pool = std::make_shared<CQThreadPoolConnector>();
    pool->setMaxThreadCount(4);
    CThreadPoolManager manager(pool);
    std::vector<std::shared_ptr<BlockingTask>> tasks;
    for (int i = 0; i < 3; ++i) tasks.push_back(std::make_shared<BlockingTask>());
    const ReleaseOnExit kRelease(tasks);
    for (const auto& kTask : tasks) manager.addTask(kTask);
    for (const auto& kTask : tasks) QTRY_VERIFY(kTask->mStarted.load());
    manager.stopAll();
    for (const auto& kTask : tasks) QVERIFY(kTask->isStopped());
    // The ends travel queued to this thread: the table still holds all three.
    QCOMPARE(manager.taskCount(), 3);
    QTRY_COMPARE(manager.taskCount(), 0);

    auto later = std::make_shared<QuickTask>();
    manager.addTask(later);
    QVERIFY(!later->isStopped());
    QTRY_COMPARE(manager.taskCount(), 0);
    QVERIFY(later->mRan.load());
  }

  void endForAnUnknownIndexChangesNothing() {
    auto pool = std::make_shared<CQThreadPoolConnector>();
    // Room for both tasks, whatever the number of processors this process may use.
    pool->setMaxThreadCount(2);
    CThreadPoolManager manager(pool);
    auto blocking = std::make_shared<BlockingTask>();
    const ReleaseOnExit kRelease({blocking});
    manager.addTask(blocking);
    manager.addTask(std::make_shared<StrayIndexTask>());
    // The stray index was queued before the task's own end, so it has been handled by now.
    QTRY_COMPARE(manager.taskCount(), 1);
    blocking->mRelease.store(true);
    QTRY_COMPARE(manager.taskCount(), 0);
  }

  // A manager that goes away while its task runs must not take the task with it.
  void taskOutlivesItsManagerUntilRunReturns() {
    auto pool = std::make_shared<CQThreadPoolConnector>();
    auto destroyed = std::make_shared<std::atomic<int>>(0);
    std::weak_ptr<BlockingTask> watch;
    {
      auto manager = std::make_unique<CThreadPoolManager>(pool);
      auto task = std::make_shared<BlockingTask>(destroyed);
      watch = task;
      manager->addTask(task);
      QTRY_VERIFY(task->mStarted.load());
      task.reset();
      manager.reset();
    }
    QVERIFY(!watch.expired());
    QCOMPARE(destroyed->load(), 0);
    if (auto alive = watch.lock()) alive->mRelease.store(true);
    // The weak reference expires before the destructor has run: wait for the destructor.
    QTRY_VERIFY(destroyed->load() != 0);
    QCOMPARE(destroyed->load(), 1);
    QVERIFY(watch.expired());
  }

  void connectorDestructionWaitsForQueuedTasks() {
    auto task = std::make_shared<QuickTask>();
    {
      CQThreadPoolConnector pool;
      pool.setMaxThreadCount(1);
      QCOMPARE(pool.maxThreadCount(), 1);
      pool.start(task, 0);
    }
    QVERIFY(task->mRan.load());
  }
};

QTEST_GUILESS_MAIN(ThreadPoolTest)
#include "ThreadPoolTest.moc"
