// Received text made fit for one log line: escapes that cannot be mistaken for the text
// itself, and a bound that never splits an escape or a character.

#include <QTest>

#include "CLogSafeText.h"

// Each case compares CLogSafeText::escape with the exact text expected, once for QString input and
// once for raw QByteArray input, so any change to the escape format shows up as a failed row.
class LogSafeTextTest : public QObject {
  Q_OBJECT

 private slots:
  void text_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "/auth/callback?x=1" << "/auth/callback?x=1";
    // Control characters become \xHH escapes with upper-case hex, so "a\r\nb" stays one line: a,
    // then \x0D, then \x0A, then b.
    QTest::newRow("CR LF") << "a\r\nb" << "a\\x0D\\x0Ab";
    QTest::newRow("tab, NUL and DEL") << QString::fromLatin1("\t\0\x7f", 3) << "\\x09\\x00\\x7F";
    QTest::newRow("C1 next line") << QString(QChar(0x85)) << "\\x85";
    // The backslash is escaped as well. The literal text \x0D therefore logs as \x5Cx0D and cannot
    // be read as an escaped carriage return.
    QTest::newRow("backslash is escaped too") << "\\x0D" << "\\x5Cx0D";
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "\\u2028";
    QTest::newRow("direction override") << QString(QChar(0x202E)) + "abc" << "\\u202Eabc";
    QTest::newRow("other scripts stay") << QString::fromUtf8("名前 é 😀") << QString::fromUtf8("名前 é 😀");
    QTest::newRow("empty") << "" << "";
  }
  void text() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(CLogSafeText::escape(text), escaped);
  }

  void bytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("method") << QByteArray("GET") << "GET";
    QTest::newRow("line feed") << QByteArray("GE\nT") << "GE\\x0AT";
    // Bytes are escaped one by one. The two UTF-8 bytes of é become two escapes, not one
    // character, and the trailing backslash byte becomes \x5C.
    QTest::newRow("not ASCII") << QByteArray("\xc3\xa9\\") << "\\xC3\\xA9\\x5C";
  }
  void bytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, escaped);
    QCOMPARE(CLogSafeText::escape(bytes), escaped);
  }

  // kMaxLength characters at most, then "..."; an escape or a character outside the basic
  // plane that would pass the bound is left out whole.
  void cut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    const int kMax = CLogSafeText::kMaxLength;
    QTest::newRow("exactly the bound") << QString(kMax, 'a') << QString(kMax, 'a');
    QTest::newRow("one more") << QString(kMax + 1, 'a') << QString(kMax, 'a') + "...";
    // kMax-2 letters plus the four-character escape \x0A would end at kMax+2, so the whole escape
    // is dropped and only "..." follows.
    QTest::newRow("escape at the bound") << QString(kMax - 2, 'a') + "\n" << QString(kMax - 2, 'a') + "...";
    // The emoji is a surrogate pair of two UTF-16 units. kMax-1 letters plus 2 units passes the
    // bound, so both units are left out together.
    QTest::newRow("pair at the bound") << QString(kMax - 1, 'a') + QString::fromUtf8("😀")
                                       << QString(kMax - 1, 'a') + "...";
    // Each line feed becomes four characters, so kMax/4 whole escapes fit. The integer division
    // drops any remainder too small for a complete escape.
    QTest::newRow("flood of line feeds") << QString(16384, '\n')
                                         << QString("\\x0A").repeated(kMax / 4) + "...";
  }
  void cut() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(CLogSafeText::escape(text), escaped);
  }

  void cutBytes() {
    // The byte overload applies the same bound: 16384 carriage returns give kMax/4 copies of \x0D,
    // then "...".
    const QByteArray kFlood(16384, '\r');
    QCOMPARE(CLogSafeText::escape(kFlood), QString("\\x0D").repeated(CLogSafeText::kMaxLength / 4) + "...");
  }
};

QTEST_MAIN(LogSafeTextTest)
#include "LogSafeTextTest.moc"
