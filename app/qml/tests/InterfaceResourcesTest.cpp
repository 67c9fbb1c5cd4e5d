// The interface's resources: every translated text has its Traditional Chinese message, the
// fonts, images and sign-in pages are in place and load.
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include "CInterfaceResources.h"

namespace {

// Returns an empty string when the resource cannot be opened, so a missing file shows up as
// missing texts or a failed comparison rather than as an error.
QString readResource(const QString& kPath) {
  QFile file(kPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The JavaScript escapes the interface's literals use.
QString unescape(const QString& kLiteral) {
  QString out;
  // A backslash escapes the next character: n, r and t after it become newline, carriage return
  // and tab, and any other escaped character is kept as itself, so backslash-quote gives a quote
  // and a doubled backslash gives one backslash. A backslash at the very end has nothing to escape
  // and is copied unchanged.
  for (int i = 0; i < kLiteral.size(); ++i) {
    const QChar c = kLiteral.at(i);
    if (c != QLatin1Char('\\') || i + 1 == kLiteral.size()) {
      out += c;
      continue;
    }
    const QChar n = kLiteral.at(++i);
    if (n == QLatin1Char('n')) out += QLatin1Char('\n');
    else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
    else if (n == QLatin1Char('t')) out += QLatin1Char('\t');
    else out += n;
  }
  return out;
}

struct SourceText {
  QString context;
  QString text;
};

// Every qsTr literal of the interface's QML and script files, with its file's context.
QList<SourceText> interfaceSourceTexts() {
  // Matches qsTr( with optional space and then a double-quoted literal whose body may hold escaped
  // characters; group 1 is the raw body without the quotes. Only the first argument is taken, and
  // calls written with single quotes or with a non-literal argument are not found.
  static const QRegularExpression kCall(QStringLiteral("qsTr\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
  QList<SourceText> texts;
  QDirIterator it(QStringLiteral(":/Resources"), {QStringLiteral("*.qml"), QStringLiteral("*.js")},
                  QDir::Files);
  while (it.hasNext()) {
    const QString kPath = it.next();
    // The context is the file name without its last extension, so ExplorePage.qml gives
    // ExplorePage, the context the translator is then queried with.
    const QString kContext = QFileInfo(kPath).completeBaseName();
    auto matches = kCall.globalMatch(readResource(kPath));
    while (matches.hasNext()) texts.append({kContext, unescape(matches.next().captured(1))});
  }
  return texts;
}

}  // namespace

class InterfaceResourcesTest : public QObject {
  Q_OBJECT
 private slots:
  void everySourceTextHasATranslation() {
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("zh_TW"), QStringLiteral(":/Resources/translations")));
    QCOMPARE(translator.language(), QStringLiteral("zh_TW"));
    const QList<SourceText> kTexts = interfaceSourceTexts();
    // A floor on the count keeps the check from passing when the pattern or the resource folder
    // yields no texts at all.
    QVERIFY2(kTexts.size() > 40, qPrintable(QString::number(kTexts.size())));
    QStringList missing;
    for (const SourceText& kText : kTexts) {
      // An empty result means the file has no message for this context and source text.
      const QString kTranslated = translator.translate(qPrintable(kText.context), qPrintable(kText.text));
      if (kTranslated.isEmpty()) missing << kText.context + QStringLiteral(": ") + kText.text;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
  }

  void englishFileHoldsNoMessage() {
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("en_US"), QStringLiteral(":/Resources/translations")));
    // isEmpty is true when the loaded file holds no messages, so English falls back to the source
    // texts.
    QVERIFY(translator.isEmpty());
  }

  void namedTranslations_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const QString kMenu = QStringLiteral("PagePropertyItem");
    QTest::newRow("recommend") << kMenu << "Recommend" << QStringLiteral("推薦");
    QTest::newRow("applications") << kMenu << "Applications" << QStringLiteral("應用程式");
    QTest::newRow("monitor") << kMenu << "Monitor" << QStringLiteral("顯示器功能");
    QTest::newRow("utilities") << kMenu << "Utilities" << QStringLiteral("輔助工具");
    QTest::newRow("explore") << kMenu << "Explore" << QStringLiteral("探索");
    QTest::newRow("settings") << kMenu << "Settings" << QStringLiteral("設定");
    QTest::newRow("install") << "ApplicationButton" << "Install" << QStringLiteral("安裝");
    QTest::newRow("open") << "ApplicationButton" << "Open" << QStringLiteral("開啟");
    QTest::newRow("update") << "MoreOptionModel" << "Update" << QStringLiteral("更新");
    QTest::newRow("read post") << "ExplorePage" << "Read Post" << QStringLiteral("瞭解更多");
    QTest::newRow("connect monitor") << "RecommendPage" << "Please connected the monitor"
                                     << QStringLiteral("請連接您的 Lumora 顯示器");
    QTest::newRow("product name") << "ForceUpdateOrbisPage" << QStringLiteral("• Orbiscope")
                                  << QStringLiteral("• Orbiscope");
    QTest::newRow("update required main") << "main" << "Update Required" << QStringLiteral("更新需求");
    QTest::newRow("update required page") << "ForceUpdateEachAppsOrbisPage" << "Update Required"
                                          << QStringLiteral("更新需求");
  }

  void namedTranslations() {
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("zh_TW"), QStringLiteral(":/Resources/translations")));
    // The source goes in as UTF-8, which translate expects for non-ASCII texts such as the bullet
    // row.
    QCOMPARE(translator.translate(qPrintable(context), source.toUtf8().constData()), expected);
  }

  void errorCodePrefixesEndInTheCodeLabel_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("timed out") << QStringLiteral(
        "Login timed out or duplicated.\nPlease close extra tabs and try again. (Error Code: ");
    QTest::newRow("other") << QStringLiteral(
        "Something went wrong. Please try clicking\r\n\"Log in\" again. (Error Code: ");
  }

  void errorCodePrefixesEndInTheCodeLabel() {
    QFETCH(QString, source);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("zh_TW"), QStringLiteral(":/Resources/translations")));
    const QString kTranslated = translator.translate("main", source.toUtf8().constData());
    // Only the end of the translation is checked, since the code itself follows this prefix.
    QVERIFY2(kTranslated.endsWith(QStringLiteral("(錯誤代碼:")), qPrintable(kTranslated));
  }

  void fontsLoad_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("style");
    // Rows follow the order fontFiles returns; the size check stops the at() calls from reading
    // past a shorter list.
    const QStringList kFiles = CInterfaceResources::fontFiles();
    QCOMPARE(kFiles.size(), 3);
    QTest::newRow("regular") << kFiles.at(0) << "Regular";
    QTest::newRow("medium") << kFiles.at(1) << "Medium";
    QTest::newRow("semibold") << kFiles.at(2) << "SemiBold";
  }

  void fontsLoad() {
    QFETCH(QString, path);
    QFETCH(QString, style);
    QVERIFY(path.endsWith(QStringLiteral(".ttf")));
    const int kId = QFontDatabase::addApplicationFont(path);
    QVERIFY2(kId >= 0, qPrintable(path));
    QVERIFY(QFontDatabase::applicationFontFamilies(kId).contains(QStringLiteral("Inter")));
    // Styles are joined, stripped of spaces and compared without case, so a database style named
    // Semi Bold still matches SemiBold.
    QVERIFY(QFontDatabase::styles(QStringLiteral("Inter")).join(QLatin1Char(' ')).remove(QLatin1Char(' '))
                .contains(style.remove(QLatin1Char(' ')), Qt::CaseInsensitive));
    // Removing the face again leaves the font database as this row found it.
    QFontDatabase::removeApplicationFont(kId);
  }

  void addFontsCountsEveryFace() { QCOMPARE(CInterfaceResources::addFonts(), 3); }

  void mediaBackend_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("after");
    // A null QByteArray stands for an unset variable, which isNull tells apart from an empty
    // value.
    QTest::newRow("unset") << QByteArray() << true << QByteArray("ffmpeg");
    QTest::newRow("chosen by the user") << QByteArray("gstreamer") << false << QByteArray("gstreamer");
  }

  void mediaBackend() {
    QFETCH(QByteArray, before);
    QFETCH(bool, set);
    QFETCH(QByteArray, after);
    // The variable's presence and value are saved first, since the rows change the process
    // environment the other tests share.
    const QByteArray kSaved = qgetenv("QT_MEDIA_BACKEND");
    const bool kWasSet = qEnvironmentVariableIsSet("QT_MEDIA_BACKEND");
    if (before.isNull())
      qunsetenv("QT_MEDIA_BACKEND");
    else
      qputenv("QT_MEDIA_BACKEND", before);
    QCOMPARE(CInterfaceResources::chooseMediaBackend(), set);
    QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), after);
    if (kWasSet)
      qputenv("QT_MEDIA_BACKEND", kSaved);
    else
      qunsetenv("QT_MEDIA_BACKEND");
  }

  void everyNamedImageLoads() {
    // Finds each quoted name appended to images in ResourcesPath.qml; the name is taken relative
    // to the images folder.
    static const QRegularExpression kImage(QStringLiteral("images \\+ \"([^\"]+)\""));
    const QString kPaths = readResource(QStringLiteral(":/Resources/ResourcesPath.qml"));
    QStringList broken;
    int count = 0;
    auto matches = kImage.globalMatch(kPaths);
    while (matches.hasNext()) {
      const QString kFile = QStringLiteral(":/Resources/images/") + matches.next().captured(1);
      ++count;
      // A QImage is null when the file is absent or cannot be decoded.
      if (QImage(kFile).isNull()) broken << kFile;
    }
    // The fixed count of 56 fails the test when the pattern stops matching some entries as well as
    // when names are added or removed.
    QCOMPARE(count, 56);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
  }

  void pathsSingletonIsDeclared() {
    // trimmed ignores a trailing newline in the qmldir file.
    QCOMPARE(readResource(QStringLiteral(":/Resources/qmldir")).trimmed(),
             QStringLiteral("singleton ResourcesPath ResourcesPath.qml"));
    QCOMPARE(CInterfaceResources::mainQmlUrl(), QUrl(QStringLiteral("qrc:/Resources/main.qml")));
    QVERIFY(QFile::exists(QStringLiteral(":/Resources/main.qml")));
  }

  void signInPages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("signed in") << ":/html/LmAsigned_in_ok.html"
                               << QStringList{"<title>Signed In - Orbiscope</title>",
                                              QStringLiteral("You’re signed in!"),
                                              "You may now close this window."};
    QTest::newRow("failed") << ":/html/LmAsigned_in_ng.html"
                            << QStringList{"<title>Unable to Sign In - Orbiscope</title>",
                                           "Something went wrong.",
                                           "Please close this tab and try again in Orbiscope."};
  }

  void signInPages() {
    QFETCH(QString, path);
    QFETCH(QStringList, texts);
    const QString kPage = readResource(path);
    QVERIFY(kPage.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(kPage.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Each expected text is reported by itself when missing.
    for (const QString& kText : texts) QVERIFY2(kPage.contains(kText), qPrintable(kText));
  }
};

QTEST_MAIN(InterfaceResourcesTest)

#include "InterfaceResourcesTest.moc"
