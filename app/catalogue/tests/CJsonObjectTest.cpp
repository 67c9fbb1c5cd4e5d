/*
 * Unit tests for CJsonObject, which parses JSON text, reads and writes values by key path and
 * renders sorted, indented text. Each slot builds its own CJsonObject, so no state carries from
 * one case to the next, and getString runs once per row of getString_data. Where the object is
 * expected to log, the message is registered with QTest::ignoreMessage before the call that logs
 * it, and the case fails if that message never arrives.
 */
#include <QRegularExpression>
#include <QtTest>

#include "catalogue/CJsonObject.h"

using KeyPath = CJsonObject::KeyPath;

class CJsonObjectTest : public QObject {
  Q_OBJECT

 private slots:
  void parseKeepsPreviousContentOnFailure();
  void parseOfArrayGivesEmptyObject();
  void getString_data();
  void getString();
  void emptyKeyPathNamesNothing();
  void setValueReplacesNonObjectAlongPath();
  void setValueStoresStringListAsArray();
  void languageMaps();
  void fileListTakesOnlyStrings();
  void fileListOfNonArrayIsEmpty();
  void textIsSortedAndIndented();
  void detailRequestBody();
};

// A failed parse must keep the earlier content: after "{" fails, "a" still reads "one".
void CJsonObjectTest::parseKeepsPreviousContentOnFailure() {
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"a": "one"})"));
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("parseFromText : Failed to parse JSON: "));
  QVERIFY(!json.parseFromText("{"));
  QCOMPARE(json.getString({"a"}), QString("one"));
}

// A valid top-level array counts as success, but it yields an empty object and replaces the
// earlier "a" instead of keeping it.
void CJsonObjectTest::parseOfArrayGivesEmptyObject() {
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"a": 1})"));
  QVERIFY(json.parseFromText("[1, 2]"));
  QVERIFY(json.keys().isEmpty());
}

// Each row gives the document, the key path, the text getString should return and whether
// contains() finds the path. A number 3 reads "3" and true reads "true", while an object reads as
// "" yet still counts as found. A key asked for inside an array ("applicationList", then "name")
// is not found.
void CJsonObjectTest::getString_data() {
  QTest::addColumn<QByteArray>("document");
  QTest::addColumn<QStringList>("path");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<bool>("found");
  QTest::newRow("string") << QByteArray(R"({"a": "x"})") << QStringList{"a"} << "x" << true;
  QTest::newRow("number") << QByteArray(R"({"a": 3})") << QStringList{"a"} << "3" << true;
  QTest::newRow("bool") << QByteArray(R"({"a": true})") << QStringList{"a"} << "true" << true;
  QTest::newRow("object") << QByteArray(R"({"a": {"b": 1}})") << QStringList{"a"} << "" << true;
  QTest::newRow("nested") << QByteArray(R"({"a": {"b": "y"}})") << QStringList{"a", "b"} << "y"
                          << true;
  QTest::newRow("through array")
      << QByteArray(R"({"applicationList": ["n"]})") << QStringList{"applicationList", "name"}
      << "" << false;
  QTest::newRow("missing") << QByteArray(R"({"a": 1})") << QStringList{"b"} << "" << false;
}

void CJsonObjectTest::getString() {
  QFETCH(QByteArray, document);
  QFETCH(QStringList, path);
  QFETCH(QString, expected);
  QFETCH(bool, found);
  CJsonObject json;
  QVERIFY(json.parseFromText(document));
  const KeyPath kPath(path.begin(), path.end());
  // Only a miss logs the info message, so it is expected just for rows where found is false.
  if (!found) {
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("getValue : No such key in JSON object: "));
  }
  QCOMPARE(json.getString(kPath), expected);
  QCOMPARE(json.contains(kPath), found);
}

// An empty path names no value even though the document holds the empty-string key. getValue
// returns false and writes the fallback over 42, contains() is false, and setValue only warns, so
// the keys stay exactly {""}.
void CJsonObjectTest::emptyKeyPathNamesNothing() {
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"": "blank key"})"));
  QVariant value(42);
  QTest::ignoreMessage(QtInfoMsg, QRegularExpression("No such key"));
  QVERIFY(!json.getValue({}, value, QVariant("fallback")));
  QCOMPARE(value, QVariant("fallback"));
  QVERIFY(!json.contains({}));
  // Setting through an empty path changes nothing.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Empty key path"));
  json.setValue({}, 1, 0);
  QCOMPARE(json.keys(), QStringList{""});
}

// Setting "a"/"b" where "a" holds a string replaces the string with an object, so "a" then reads
// as a map of one entry.
void CJsonObjectTest::setValueReplacesNonObjectAlongPath() {
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"a": "text"})"));
  json.setValue({"a", "b"}, 1, 0);
  QVariant value;
  QVERIFY(json.getValue({"a", "b"}, value, QVariant()));
  QCOMPARE(value.toInt(), 1);
  QCOMPARE(json.getValue({"a"}, value, QVariant()), true);
  QCOMPARE(value.toMap().size(), 1);
}

// A QStringList is stored as a JSON array, so the text opens a bracket line, and getStringList
// returns both items in order.
void CJsonObjectTest::setValueStoresStringListAsArray() {
  CJsonObject json;
  json.setValue({"list"}, QStringList{"x", "y"}, 0);
  QVERIFY(json.toText().contains("\"list\": [\n"));
  QCOMPARE(json.getStringList({"list"}), (QStringList{"x", "y"}));
}

// Document keys use hyphens ("en-US") and come back with underscores ("en_US"). A language that is
// absent reads as an empty string or an empty list. A missing path yields an empty map and logs
// the path as a quoted tuple.
void CJsonObjectTest::languageMaps() {
  CJsonObject json;
  QVERIFY(json.parseFromText(
      R"({"d": {"en-US": "hello", "fr-FR": "salut"}, "f": {"en-US": ["a", "b"]}})"));
  const QVariantMap kTexts = json.getLanguageStringMap({"d"});
  QCOMPARE(kTexts.size(), 2);
  QCOMPARE(kTexts.value("en_US").toString(), QString("hello"));
  QCOMPARE(kTexts.value("zh_TW").toString(), QString(""));
  const QVariantMap kLists = json.getLanguageStringListMap({"f"});
  QCOMPARE(kLists.value("en_US").toStringList(), (QStringList{"a", "b"}));
  QCOMPARE(kLists.value("zh_TW").toStringList(), QStringList());
  QTest::ignoreMessage(QtInfoMsg, "[ CJsonObject::getValue ] getValue : No such key in JSON object:  "
                                  "(\"missing\", \"x\")");
  QVERIFY(json.getLanguageStringMap({"missing", "x"}).isEmpty());
}

// Every array element becomes a map with exactly filename, size, source and type. The numeric size
// 12 reads as "", and the non-object element 7 still yields an entry, with an empty filename.
void CJsonObjectTest::fileListTakesOnlyStrings() {
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"content": [{"filename": "a.png", "size": 12}, 7]})"));
  const QVariantList kFiles = json.getFileList({"content"});
  QCOMPARE(kFiles.size(), 2);
  const QVariantMap kFirst = kFiles.at(0).toMap();
  QCOMPARE(kFirst.keys(), (QStringList{"filename", "size", "source", "type"}));
  QCOMPARE(kFirst.value("filename").toString(), QString("a.png"));
  QCOMPARE(kFirst.value("size").toString(), QString(""));
  QCOMPARE(kFiles.at(1).toMap().value("filename").toString(), QString(""));
}

void CJsonObjectTest::fileListOfNonArrayIsEmpty() {
  // Qt would make one entry per letter of a string.
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"content": "abc"})"));
  QVERIFY(json.getFileList({"content"}).isEmpty());
}

// clear() drops "old", and the keys come out sorted, not in insertion order, each indented four
// spaces, with a closing newline.
void CJsonObjectTest::textIsSortedAndIndented() {
  CJsonObject json;
  QVERIFY(json.parseFromText(R"({"old": 1})"));
  json.clear();
  json.setValue({"size"}, QString("1"), 0);
  json.setValue({"filename"}, QString("f"), 0);
  QCOMPARE(json.toText(), QByteArray("{\n    \"filename\": \"f\",\n    \"size\": \"1\"\n}\n"));
}

// The body lists displayName, env and os in sorted order, and building it leaves the object's own
// keys empty.
void CJsonObjectTest::detailRequestBody() {
  CJsonObject json;
  QCOMPARE(json.createDetailRequestBody("test", "windows", "Tessera"),
           QByteArray("{\n    \"displayName\": \"Tessera\",\n    \"env\": \"test\",\n"
                      "    \"os\": \"windows\"\n}\n"));
  QVERIFY(json.keys().isEmpty());
}

QTEST_GUILESS_MAIN(CJsonObjectTest)
#include "CJsonObjectTest.moc"
