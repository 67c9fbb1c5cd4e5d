/*
 * Converts between CJsonObject documents and catalogue records. The two parse methods read members
 * by name into a basic or detail record, and the writer clears a document and sets the basic
 * record's members back into it. Each lookup passes a one-element member path built by key. The
 * writer turns language codes into hyphenated member names for descriptions. No state is kept
 * between calls.
 */
#include "catalogue/CApplicationDataHandler.h"

#include <QDebug>

#include "catalogue/CApplicationBasicProperties.h"
#include "catalogue/CApplicationDetailProperties.h"
#include "catalogue/CJsonObject.h"

namespace {

// Builds a member name from an ASCII literal for the one-element path lists below.
QString key(const char* kName) { return QString::fromLatin1(kName); }

// Language codes ("en_US") become the documents' member names ("en-US").
QString languageMember(QString code) {
  // Replaces only the first underscore, so "zh_Hant_TW" becomes "zh-Hant_TW". A code without an
  // underscore comes back unchanged. The parameter is a copy, so the caller's key is untouched.
  const int kAt = code.indexOf(QLatin1Char('_'));
  if (kAt >= 0) {
    code[kAt] = QLatin1Char('-');
  }
  return code;
}

}  // namespace

// String members are read first, so a failure on type or isSupportAllMonitors returns false with
// those already filled. appSource, link and descriptions are set only on success. processName,
// alternativeProcessName, applicationName and both monitor sets are not read and keep what the
// caller had.
bool CApplicationDataHandler::ParseApplicationBasicPropertiesFromJson(
    std::shared_ptr<CJsonObject> kJson, CApplicationBasicProperties& kRecord) {
  kRecord.displayName = kJson->getString({key("displayName")});
  kRecord.description = kJson->getString({key("description")});
  kRecord.programFilePath = kJson->getString({key("programFilePath")});
  kRecord.exeFileName = kJson->getString({key("exeFileName")});
  kRecord.latestVersion = kJson->getString({key("latestVersion")});
  kRecord.iconUrl = kJson->getString({key("iconUrl")});
  kRecord.downloadUrl = kJson->getString({key("downloadUrl")});
  kRecord.forceUpdateVersion = kJson->getString({key("forceUpdateVersion")});
  kRecord.forceUpdateFileUrl = kJson->getString({key("forceUpdateFileUrl")});
  kRecord.installShieldProductCode = kJson->getString({key("installShieldProductCode")});
  kRecord.productCode = kJson->getString({key("productCode")});
  kRecord.productCodeList = kJson->getStringList({key("productCodeList")});

  QVariant value;
  kJson->getValue({key("type")}, value, QVariant());
  // canConvert tests the type, not the content, so a string such as "abc" passes and toInt then
  // yields 0.
  if (!value.canConvert<int>()) {
    qWarning() << "[" << "CApplicationDataHandler::ParseApplicationBasicPropertiesFromJson" << "]"
               << "ParseApplicationBasicPropertiesFromJson : Fail to convert type value to int";
    return false;
  }
  kRecord.type = value.toInt();

  // The same QVariant is reused, so this read replaces the type value before the bool check.
  kJson->getValue({key("isSupportAllMonitors")}, value, QVariant());
  if (!value.canConvert<bool>()) {
    qWarning() << "[" << "CApplicationDataHandler::ParseApplicationBasicPropertiesFromJson" << "]"
               << "ParseApplicationBasicPropertiesFromJson : Fail to convert isSupportAllMonitors "
                  "value to boolean";
    return false;
  }
  kRecord.isSupportAllMonitors = value.toBool();

  kRecord.appSource = kJson->getStringList({key("appSource")});
  kRecord.link = kJson->getString({key("link")});
  kRecord.descriptions = kJson->getLanguageStringMap({key("descriptions")});
  return true;
}

// Copies each member through CJsonObject's typed getters with no checks, so the result is always
// true.
bool CApplicationDataHandler::parseApplicationDetailFromJson(std::shared_ptr<CJsonObject> kJson,
                                                             CApplicationDetailProperties& kDetail) {
  kDetail.s3Path = kJson->getString({key("s3Path")});
  kDetail.displayName = kJson->getString({key("displayName")});
  kDetail.icon = kJson->getString({key("icon")});
  kDetail.compatibility = kJson->getString({key("compatibility")});
  kDetail.version = kJson->getString({key("version")});
  kDetail.type = kJson->getString({key("type")});
  kDetail.description = kJson->getLanguageStringMap({key("description")});
  kDetail.userGuide = kJson->getString({key("userGuide")});
  kDetail.content = kJson->getFileList({key("content")});
  kDetail.features = kJson->getLanguageStringListMap({key("features")});
  kDetail.size = kJson->getString({key("size")});
  return true;
}

void CApplicationDataHandler::writeApplicationBasicPropertiesToJson(
    const CApplicationBasicProperties& kRecord, std::shared_ptr<CJsonObject> kJson) {
  // Clears first so that members left from an earlier record cannot survive into this one.
  kJson->clear();
  kJson->setValue({key("displayName")}, kRecord.displayName, 0);
  kJson->setValue({key("description")}, kRecord.description, 0);
  kJson->setValue({key("programFilePath")}, kRecord.programFilePath, 0);
  kJson->setValue({key("exeFileName")}, kRecord.exeFileName, 0);
  kJson->setValue({key("iconUrl")}, kRecord.iconUrl, 0);
  kJson->setValue({key("latestVersion")}, kRecord.latestVersion, 0);
  kJson->setValue({key("downloadUrl")}, kRecord.downloadUrl, 0);
  kJson->setValue({key("forceUpdateVersion")}, kRecord.forceUpdateVersion, 0);
  kJson->setValue({key("forceUpdateFileUrl")}, kRecord.forceUpdateFileUrl, 0);
  // type is written as a number and isSupportAllMonitors as a boolean, the two members the parser
  // checks by conversion.
  kJson->setValue({key("type")}, kRecord.type, 0);
  kJson->setValue({key("isSupportAllMonitors")}, kRecord.isSupportAllMonitors, 0);
  kJson->setValue({key("installShieldProductCode")}, kRecord.installShieldProductCode, 0);
  kJson->setValue({key("productCode")}, kRecord.productCode, 0);
  kJson->setValue({key("productCodeList")}, kRecord.productCodeList, 0);
  kJson->setValue({key("appSource")}, kRecord.appSource, 0);
  kJson->setValue({key("link")}, kRecord.link, 0);
  // Kept so that cards built from the cache still show their localized texts.
  if (!kRecord.descriptions.isEmpty()) {
    QVariantMap texts;
    // Each language key is rewritten, for example "en_US" to "en-US", and each value is stored as
    // a string. An empty map writes no "descriptions" member at all.
    for (auto it = kRecord.descriptions.cbegin(); it != kRecord.descriptions.cend(); ++it) {
      texts.insert(languageMember(it.key()), it.value().toString());
    }
    kJson->setValue({key("descriptions")}, texts, 0);
  }
}
