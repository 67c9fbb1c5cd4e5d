/*
 * Checks how the catalogue document handlers turn parsed JSON into records and back. Data-driven
 * cases feed small documents through name-list, support-monitor, basic-property and detail
 * parsing, and state the result and the warning expected for each. Other cases write a record into
 * a JSON object and read it back, to show which fields survive and whether a failed parse leaves
 * earlier fields in place. Expected log lines are registered with ignoreMessage before the call,
 * so an unexpected or missing warning fails the case.
 */
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CApplicationDetailProperties.h"
#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CJsonObject.h"

namespace {
// Returns nullptr when the text does not parse; every caller here passes well-formed JSON, so the
// result is used without a further check.
std::shared_ptr<CJsonObject> parsed(const QByteArray& kText) {
  auto json = std::make_shared<CJsonObject>();
  if (!json->parseFromText(kText)) {
    return nullptr;
  }
  return json;
}
}  // namespace

class CatalogueDocumentsTest : public QObject {
  Q_OBJECT

 private slots:
  void nameList_data();
  void nameList();
  void nameListRoundTrip();
  void supportMonitors_data();
  void supportMonitors();
  void basicProperties_data();
  void basicProperties();
  void basicFailureKeepsEarlierFields();
  void writeThenReadKeepsEveryField();
  void writeLeavesOnlyLastRecord();
  void detailDocument();
  void emptyDetailDocument();
};

// An empty warning column means the parse is expected to log nothing.
void CatalogueDocumentsTest::nameList_data() {
  QTest::addColumn<QByteArray>("document");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("warning");
  QTest::newRow("names") << QByteArray(R"({"applicationList": ["A", "B", "A"]})")
                         << QStringList{"A", "B", "A"} << "";
  // Numbers are kept as their text and the object element is dropped, so three elements give two
  // names.
  QTest::newRow("number element") << QByteArray(R"({"applicationList": ["A", 5, {}]})")
                                  << QStringList{"A", "5"} << "";
  QTest::newRow("number") << QByteArray(R"({"applicationList": 5})") << QStringList()
                          << "Fail to convert value to list";
  // A string is not a list of its letters.
  QTest::newRow("string") << QByteArray(R"({"applicationList": "abc"})") << QStringList()
                          << "Fail to convert value to list";
  QTest::newRow("object") << QByteArray(R"({"applicationList": {"a": "b"}})") << QStringList()
                          << "Fail to convert value to list";
  QTest::newRow("missing") << QByteArray(R"({})") << QStringList()
                           << "Fail to get value from json";
}

// ignoreMessage must be registered before the call that logs; registering it afterwards would let
// the warning through and fail the case.
void CatalogueDocumentsTest::nameList() {
  QFETCH(QByteArray, document);
  QFETCH(QStringList, names);
  QFETCH(QString, warning);
  CApplicationListDataHandler handler;
  auto json = parsed(document);
  QVERIFY(json);
  if (!warning.isEmpty()) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
  }
  QCOMPARE(handler.getApplicationNameListFromJson(json), names);
}

// The "other" key is gone after the write, so setting the list replaces the whole document rather
// than adding one member.
void CatalogueDocumentsTest::nameListRoundTrip() {
  CApplicationListDataHandler handler;
  auto json = parsed(R"({"other": 1})");
  handler.setApplicationNameListToJson({"Tessera", "Huetrace+"}, json);
  QCOMPARE(json->keys(), QStringList{"applicationList"});
  auto reread = parsed(json->toText());
  QCOMPARE(handler.getApplicationNameListFromJson(reread), (QStringList{"Tessera", "Huetrace+"}));
}

void CatalogueDocumentsTest::supportMonitors_data() {
  QTest::addColumn<QByteArray>("document");
  QTest::addColumn<QStringList>("monitors");
  QTest::addColumn<bool>("ok");
  // Names are lower-cased and collected into a set, so the repeated "ZD5017" counts once.
  QTest::newRow("lower-cased, no duplicates")
      << QByteArray(R"({"supportMonitor": ["ZD5017", "ZE4832", "ZD5017"]})")
      << QStringList{"zd5017", "ze4832"} << true;
  QTest::newRow("empty") << QByteArray(R"({"supportMonitor": []})") << QStringList() << true;
  QTest::newRow("string") << QByteArray(R"({"supportMonitor": "ZD5017"})") << QStringList()
                          << false;
  QTest::newRow("missing") << QByteArray(R"({})") << QStringList() << false;
}

// result starts with "stale" and must equal the expected set afterwards, so the handler clears the
// output even when it fails, as in the "missing" row.
void CatalogueDocumentsTest::supportMonitors() {
  QFETCH(QByteArray, document);
  QFETCH(QStringList, monitors);
  QFETCH(bool, ok);
  CApplicationSupportMonitorHandler handler;
  QSet<QString> result{"stale"};
  if (!ok) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("parseSupportMonitorsFromJson : Fail"));
  }
  QCOMPARE(handler.parseSupportMonitorsFromJson(parsed(document), result), ok);
  QCOMPARE(result, QSet<QString>(monitors.begin(), monitors.end()));
}

// Fields are read in order and parsing stops at the first failure. A missing or array "type" fails
// with type 0 and the flag never read. A missing flag fails after type 1 was stored. Text "3"
// converts to 3, text "x" gives 0 without failing, and number 1 reads as true.
void CatalogueDocumentsTest::basicProperties_data() {
  QTest::addColumn<QByteArray>("document");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("allMonitors");
  QTest::newRow("numbers") << QByteArray(R"({"type": 2, "isSupportAllMonitors": false})") << true
                           << 2 << false;
  QTest::newRow("type as text") << QByteArray(R"({"type": "3", "isSupportAllMonitors": true})")
                                << true << 3 << true;
  QTest::newRow("type not a number")
      << QByteArray(R"({"type": "x", "isSupportAllMonitors": true})") << true << 0 << true;
  QTest::newRow("flag as number") << QByteArray(R"({"type": 1, "isSupportAllMonitors": 1})")
                                  << true << 1 << true;
  QTest::newRow("type missing") << QByteArray(R"({"isSupportAllMonitors": true})") << false << 0
                                << false;
  QTest::newRow("type array") << QByteArray(R"({"type": [1], "isSupportAllMonitors": true})")
                              << false << 0 << false;
  QTest::newRow("flag missing") << QByteArray(R"({"type": 1})") << false << 1 << false;
}

void CatalogueDocumentsTest::basicProperties() {
  QFETCH(QByteArray, document);
  QFETCH(bool, ok);
  QFETCH(int, type);
  QFETCH(bool, allMonitors);
  CApplicationDataHandler handler;
  CApplicationBasicProperties record;
  // Absent optional keys log an informational "No such key" line in every row, so it is ignored
  // for all of them.
  QTest::ignoreMessage(QtInfoMsg, QRegularExpression("No such key"));
  if (!ok) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to convert"));
  }
  QCOMPARE(handler.ParseApplicationBasicPropertiesFromJson(parsed(document), record), ok);
  QCOMPARE(record.type, type);
  QCOMPARE(record.isSupportAllMonitors, allMonitors);
}

// displayName is read before type and link after it, so the failure on the missing type keeps
// displayName, leaves link empty and never touches applicationName.
void CatalogueDocumentsTest::basicFailureKeepsEarlierFields() {
  CApplicationDataHandler handler;
  CApplicationBasicProperties record;
  record.applicationName = "Tessera";
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to convert type value to int"));
  QTest::ignoreMessage(QtInfoMsg, QRegularExpression("No such key"));
  QVERIFY(!handler.ParseApplicationBasicPropertiesFromJson(
      parsed(R"({"displayName": "Tessera Studio", "link": "x"})"), record));
  QCOMPARE(record.displayName, QString("Tessera Studio"));
  QCOMPARE(record.applicationName, QString("Tessera"));
  QCOMPARE(record.link, QString());
}

// Every field is set, including non-ASCII text in descriptions, so the equality check covers the
// whole record written and read back.
void CatalogueDocumentsTest::writeThenReadKeepsEveryField() {
  CApplicationBasicProperties record;
  record.displayName = "Tessera";
  record.description = "Tiles";
  record.programFilePath = "C:/Program Files/Tessera";
  record.exeFileName = "Tessera.exe";
  record.iconUrl = "file:///cache/Tessera/app.ico";
  record.latestVersion = "2.1.0";
  record.downloadUrl = "http://127.0.0.1/t.exe";
  record.forceUpdateVersion = "2.0";
  record.forceUpdateFileUrl = "http://127.0.0.1/tf.exe";
  record.type = 3;
  record.isSupportAllMonitors = true;
  record.installShieldProductCode = "{IS}";
  record.productCode = "{PC}";
  record.productCodeList = {"{A}", "{B}"};
  record.appSource = {"Link"};
  record.link = "https://example.invalid/t";
  record.descriptions = {{"en_US", "Tiles"}, {"zh_TW", QString::fromUtf8("磁磚")}};

  CApplicationDataHandler handler;
  auto json = std::make_shared<CJsonObject>();
  handler.writeApplicationBasicPropertiesToJson(record, json);
  CApplicationBasicProperties reread;
  QVERIFY(handler.ParseApplicationBasicPropertiesFromJson(parsed(json->toText()), reread));
  QCOMPARE(reread, record);
}

// The second write of a default record removes the descriptions left by the first, so each write
// replaces the object and leaves the 16 keys of one empty record.
void CatalogueDocumentsTest::writeLeavesOnlyLastRecord() {
  CApplicationDataHandler handler;
  auto json = std::make_shared<CJsonObject>();
  CApplicationBasicProperties first;
  first.descriptions = {{"en_US", "one"}, {"zh_TW", "yi"}};
  handler.writeApplicationBasicPropertiesToJson(first, json);
  handler.writeApplicationBasicPropertiesToJson(CApplicationBasicProperties(), json);
  QVERIFY(!json->contains({"descriptions"}));
  QCOMPARE(json->keys().size(), 16);
}

// The numeric type and size come back as the text "3" and "123". The "en-US" keys are stored as
// "en_US", and a language absent from the document reads as an empty list. The size inside a
// content entry reads as empty text, while its type keeps "image".
void CatalogueDocumentsTest::detailDocument() {
  CApplicationDataHandler handler;
  CApplicationDetailProperties detail;
  QTest::ignoreMessage(QtInfoMsg, QRegularExpression("No such key"));
  const QByteArray kDocument =
      "{\"s3Path\": \"apps/tessera\", \"displayName\": \"Tessera\", \"version\": \"2.0\","
      " \"type\": 3, \"size\": 123, \"description\": {\"en-US\": \"Tiles\"},"
      " \"features\": {\"en-US\": [\"a\", \"b\"]},"
      " \"content\": [{\"filename\": \"shot.png\", \"source\": \"http://x/s.png\","
      " \"type\": \"image\", \"size\": 5}]}";
  QVERIFY(handler.parseApplicationDetailFromJson(parsed(kDocument), detail));
  QCOMPARE(detail.s3Path, QString("apps/tessera"));
  QCOMPARE(detail.type, QString("3"));
  QCOMPARE(detail.size, QString("123"));
  QCOMPARE(detail.description.value("en_US").toString(), QString("Tiles"));
  QCOMPARE(detail.features.value("en_US").toStringList(), (QStringList{"a", "b"}));
  QCOMPARE(detail.features.value("zh_TW").toStringList(), QStringList());
  QCOMPARE(detail.content.size(), 1);
  QCOMPARE(detail.content.at(0).toMap().value("size").toString(), QString(""));
  QCOMPARE(detail.content.at(0).toMap().value("type").toString(), QString("image"));
  QVERIFY(detail.editor.isEmpty() && detail.email.isEmpty() && detail.updatedTime.isEmpty());
}

// An empty object is not an error: the detail record stays equal to a default one.
void CatalogueDocumentsTest::emptyDetailDocument() {
  CApplicationDataHandler handler;
  CApplicationDetailProperties detail;
  QTest::ignoreMessage(QtInfoMsg, QRegularExpression("No such key"));
  QVERIFY(handler.parseApplicationDetailFromJson(parsed("{}"), detail));
  QCOMPARE(detail, CApplicationDetailProperties());
}

QTEST_GUILESS_MAIN(CatalogueDocumentsTest)
#include "CatalogueDocumentsTest.moc"
