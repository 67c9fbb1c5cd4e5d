/*
 * Builds usage events and posts them as JSON to the collection service's /mp/collect, with the
 * credentials in the query string. The constructor fixes the client id through the device-id
 * generator and starts one geo-IP lookup. Until handleGeoLocationReady runs, sendCustomEvent only
 * queues events; that handler then replays the queue through sendCustomEvent. Each posted payload
 * carries the client id, one event with session fields, the user id, and a location taken from the
 * lookup or rebuilt from the operating system. The two convertToRegexPattern methods check and
 * repair version texts and plain alphanumeric texts.
 */
#include "CGA4Tracker.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "CAnalyticsSettings.h"
#include "CGeoIPFetcher.h"
#include "CSystemRegionInfo.h"

namespace {
// Caps the client id taken from the generator. A SHA-256 hex id is 64 characters, so it fits
// whole.
constexpr int kMaxClientIdLength = 256;
constexpr const char* kSendCustomEvent = "CGA4Tracker::sendCustomEvent";

// Becomes mOsVersion, the osVersion property. Only Windows and macOS are told apart; every other
// system gives Other.
QString platformWord() {
#if defined(Q_OS_WIN)
  return QStringLiteral("Win");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("Mac");
#else
  return QStringLiteral("Other");
#endif
}

// Puts "Unknown" in place of an empty fallback field, so user_location never carries an empty text
// from the fallback.
QString orUnknown(const QString& kText) { return kText.isEmpty() ? QStringLiteral("Unknown") : kText; }
}  // namespace

// Only the two hosts come from the environment here. The measurement ID and API secret reach the
// tracker through instance's arguments. interfaces and region stay empty, so the machine's own are
// used.
CGA4Tracker::Options CGA4Tracker::Options::fromSettings() {
  const CAnalyticsSettings kSettings = CAnalyticsSettings::fromEnvironment();
  Options options;
  options.collectionBaseUrl = kSettings.collectionBaseUrl;
  options.geoIpBaseUrl = kSettings.geoIpBaseUrl;
  return options;
}

CGA4Tracker* CGA4Tracker::instance(const QString& kApplicationName, const QString& kMeasurementId,
                                   const QString& kApiSecret, const QString& kSessionStartEventName) {
  // A function-local static is built on the first call and destroyed at process exit. Later
  // callers get the same object, including the manager's deliver, which passes four empty strings.
  static CGA4Tracker tracker(kApplicationName, kMeasurementId, kApiSecret, kSessionStartEventName,
                             Options::fromSettings());
  return &tracker;
}

// mSessionId is the construction time in milliseconds since the epoch, so each tracker keeps one
// session id for its whole life.
CGA4Tracker::CGA4Tracker(const QString& kApplicationName, const QString& kMeasurementId,
                         const QString& kApiSecret, const QString& kSessionStartEventName,
                         const Options& kOptions, QObject* parent)
    : QObject(parent),
      mApplicationName(kApplicationName),
      mMeasurementId(kMeasurementId),
      mApiSecret(kApiSecret),
      mSessionStartEventName(kSessionStartEventName),
      mCollectionBaseUrl(kOptions.collectionBaseUrl),
      mOsVersion(platformWord()),
      mRegion(kOptions.region ? kOptions.region : std::make_shared<CSystemRegionInfo>()),
      mNetwork(new QNetworkAccessManager(this)),
      mSessionId(QDateTime::currentMSecsSinceEpoch()) {
  CDeviceIdGenerator* generator = CDeviceIdGenerator::instance();
  // The id is stored in the process-wide generator, so constructing a second tracker replaces what
  // the first stored. mClientId below keeps this tracker's own copy.
  generator->setId(kOptions.interfaces
                       ? CDeviceIdGenerator::generateFrom(kOptions.interfaces(), mApplicationName)
                       : generator->generate(mApplicationName));
  mClientId = generator->id().left(kMaxClientIdLength);

  mGeoIpFetcher = new CGeoIPFetcher(kOptions.geoIpBaseUrl, kOptions.geoIpTimeoutMsec, this);
  connect(mGeoIpFetcher, &CGeoIPFetcher::locationDataReady, this,
          &CGA4Tracker::handleGeoLocationReady);
  // The lookup starts at once. Events sent before it answers wait in mPendingEvents, until it
  // replies or its transfer timeout turns silence into an error reply.
  mGeoIpFetcher->fetchGeoLocation();
}

CGA4Tracker::~CGA4Tracker() { mGeoIpFetcher->deleteLater(); }

bool CGA4Tracker::sendCustomEvent(const QString& eventName, const QVariantMap& params) {
  // When no interface qualifies, the id is kUnknownDevice. Every event is then refused here,
  // before queueing, with false and no customEventFinished.
  if (mClientId == CDeviceIdGenerator::kUnknownDevice) {
    qDebug() << "[" << kSendCustomEvent << "]"
             << "[ GA4 ] ERROR         : sendCustomEvent: Invalid client id:" << mClientId;
    return false;
  }

  QJsonObject eventParams;
  QStringList refused;
  for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
    // A QVariant with no JSON form, an invalid one for instance, converts to null or undefined.
    // All such keys are named in one log line, and the whole event is refused.
    const QJsonValue kValue = QJsonValue::fromVariant(it.value());
    if (kValue.isNull() || kValue.isUndefined()) {
      refused << it.key();
    } else {
      eventParams.insert(it.key(), kValue);
    }
  }
  if (!refused.isEmpty()) {
    const QString kMessage =
        QStringLiteral("[ GA4 ] ERROR         : sendCustomEvent: Invalid parameter(s) for JSON: %1")
            .arg(refused.join(QStringLiteral(", ")));
    qDebug().noquote() << "[" << kSendCustomEvent << "]" << kMessage;
    return false;
  }

  // A queued event keeps its raw params and is checked again when flushed. True here means only
  // that it was accepted; its customEventFinished comes after the flush posts it.
  if (!mLocationResolved) {
    mPendingEvents.append({eventName, params});
    qDebug() << "[" << kSendCustomEvent << "]" << "[ GA4 ] Event queued (waiting for GeoIP):"
             << eventName;
    return true;
  }

  // These fields are added only past the queueing step, so a queued event gets them at flush time.
  eventParams.insert(QStringLiteral("session_id"), QJsonValue(mSessionId));
  eventParams.insert(QStringLiteral("engagement_time_msec"), kEngagementTimeMsec);
  // Only the first send of the configured start event carries session_start. mSessionStarted then
  // stays true for the tracker's life.
  if (eventName == mSessionStartEventName && !mSessionStarted) {
    eventParams.insert(QStringLiteral("session_start"), 1);
    mSessionStarted = true;
  }

  QJsonObject event;
  event.insert(QStringLiteral("name"), eventName);
  event.insert(QStringLiteral("params"), eventParams);

  // The lookup's answer is used only when it succeeded. Otherwise the operating-system fallback is
  // rebuilt on each send, so a later change of time zone shows in later events.
  const CGeoLocationData kLocation = mLocation.validity == 1 ? mLocation : fallbackLocation();
  QJsonObject userLocation;
  userLocation.insert(QStringLiteral("country_id"), kLocation.countryCode);
  userLocation.insert(QStringLiteral("region_id"), kLocation.region);
  userLocation.insert(QStringLiteral("city"), kLocation.city);

  QJsonObject payload;
  payload.insert(QStringLiteral("client_id"), mClientId);
  payload.insert(QStringLiteral("events"), QJsonArray{event});
  payload.insert(QStringLiteral("user_id"), userId());
  payload.insert(QStringLiteral("user_location"), userLocation);
  const QJsonDocument kDocument(payload);
  logJsonToFile(kDocument);

  // The origin gets /mp/collect appended, and measurement_id and api_secret are added as query
  // items.
  QUrl url(mCollectionBaseUrl + QStringLiteral("/mp/collect"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("measurement_id"), mMeasurementId);
  query.addQueryItem(QStringLiteral("api_secret"), mApiSecret);
  url.setQuery(query);

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* reply = mNetwork->post(request, kDocument.toJson(QJsonDocument::Indented));
  if (!reply) {
    qDebug() << "[" << kSendCustomEvent << "]"
             << "[ GA4 ] ERROR         : sendCustomEvent: Failed to create QNetworkReply";
    return false;
  }

  // Success logs the response body. Failure logs the error number and a text with both credentials
  // masked. Both paths emit customEventFinished with this event's name, then delete the reply
  // later.
  connect(reply, &QNetworkReply::finished, this, [this, reply, eventName] {
    const bool kSuccess = reply->error() == QNetworkReply::NoError;
    const QString kMessage =
        kSuccess ? QStringLiteral("[ GA4 ] OK            : GA4 event [%1] sent successfully. Response: %2")
                       .arg(eventName, QString::fromUtf8(reply->readAll()))
                 : QStringLiteral("[ GA4 ] ERROR         : GA4 event [%1] failed. Error %2: %3")
                       .arg(eventName)
                       .arg(static_cast<int>(reply->error()))
                       .arg(withoutCredentials(reply->errorString()));
    qDebug().noquote() << "[" << "CGA4Tracker::sendCustomEvent::<lambda_1>::operator ()" << "]"
                       << kMessage;
    emit customEventFinished(eventName, kSuccess, kMessage);
    reply->deleteLater();
  });
  return true;
}

void CGA4Tracker::handleGeoLocationReady(CGeoLocationData data) {
  constexpr const char* kFunction = "CGA4Tracker::handleGeoLocationReady";
  // A failed lookup still marks the location resolved, so queued and later events go out with the
  // fallback location instead of waiting.
  if (data.validity == 1) {
    mLocation = data;
    qDebug() << "[" << kFunction << "]" << "[ GA4 ] GeoIP Updated:" << data.countryCode << data.city;
  } else {
    qDebug() << "[" << kFunction << "]" << "[ GA4 ] GeoIP Lookup Failed.";
  }
  mLocationResolved = true;

  if (mPendingEvents.isEmpty()) return;
  qDebug() << "[" << kFunction << "]" << "[ GA4 ] Flushing" << mPendingEvents.size()
           << "queued events...";
  // std::exchange leaves the member empty while copies are replayed. Since mLocationResolved is
  // now true, none of them is queued again.
  const QList<PendingEvent> kPending = std::exchange(mPendingEvents, {});
  for (const PendingEvent& kEvent : kPending) {
    sendCustomEvent(kEvent.name, kEvent.params);
  }
}

void CGA4Tracker::logJsonToFile(const QJsonDocument& kPayload) {
  constexpr const char* kFunction = "CGA4Tracker::logJsonToFile";
  qDebug() << "[" << kFunction << "]" << "[ GA4 ] Client ID     :" << mClientId;
  qDebug().noquote() << "[" << kFunction << "]" << "[ GA4 ] Payload       :\n:"
                     << QString::fromUtf8(kPayload.toJson(QJsonDocument::Indented));
}

QString CGA4Tracker::withoutCredentials(QString text) const {
  // Each non-empty credential is replaced wherever it occurs; empty ones are skipped.
  for (const QString& kCredential : {mApiSecret, mMeasurementId}) {
    if (!kCredential.isEmpty()) text.replace(kCredential, QStringLiteral("***"));
  }
  return text;
}

void CGA4Tracker::setAppVersion(const QString& kVersion) {
  mAppVersion = convertToRegexPatternAppVersion(kVersion);
}

QString CGA4Tracker::convertToRegexPatternAppVersion(const QString& input) {
  constexpr const char* kFunction = "CGA4Tracker::convertToRegexPatternAppVersion";
  static const QRegularExpression kPattern(QStringLiteral("^v\\d+(\\.\\d+){2,3}$"));
  if (kPattern.match(input).hasMatch()) return input;

  qDebug().noquote() << "[" << kFunction << "]"
                     << "[ GA4 ] Error         : RegexAppVerion Validate FAIL - Invalid format: " +
                            QStringLiteral("\"%1\"").arg(input);
  // Empty input, and input that already starts with v, come back unchanged despite failing.
  // Otherwise a v is prefixed and returned whether or not it now matches: 1.2.3 becomes v1.2.3
  // (OK), and 1.2 becomes v1.2 (logged as failing).
  if (input.isEmpty() || input.startsWith(QLatin1Char('v'))) return input;

  const QString kResult = QStringLiteral("v") + input;
  const QString kVerdict =
      kPattern.match(kResult).hasMatch()
          ? QStringLiteral("[ GA4 ] OK            : RegexAppVerion Validate OK: ")
          : QStringLiteral("[ GA4 ] ERROR         : RegexAppVerion Validate FAIL - Invalid format: ");
  qDebug().noquote() << "[" << kFunction << "]" << kVerdict + QStringLiteral("\"%1\"").arg(kResult);
  return kResult;
}

QString CGA4Tracker::convertToRegexPatternCommon(const QString& input) {
  constexpr const char* kFunction = "CGA4Tracker::convertToRegexPatternCommon";
  // Passes only ASCII letters and digits, with at least one of each. abc123 passes; abc and 123
  // fail.
  static const QRegularExpression kPattern(QStringLiteral("^(?=.*[a-zA-Z])(?=.*\\d)[a-zA-Z\\d]+$"));
  static const QRegularExpression kUnmatched(QStringLiteral("([^a-zA-Z0-9])"));
  if (kPattern.match(input).hasMatch()) return input;

  qDebug().noquote() << "[" << kFunction << "]"
                     << "[ GA4 ] Error         : RegexCommon Validate FAIL - Invalid format: " +
                            QStringLiteral("\"%1\"").arg(input);
  QString result = input;
  // Repair only strips characters that are not ASCII letters or digits. So "abc-1 2" becomes
  // abc12, while abc, which fails for having no digit, comes back unchanged.
  result.remove(kUnmatched);
  qDebug().noquote() << "[" << kFunction << "]"
                     << "[ GA4 ] Fix           : Remove unmatch characters - format:: " +
                            QStringLiteral("\"%1\"").arg(result);
  return result;
}

CGeoLocationData CGA4Tracker::fallbackLocation() const {
  return buildFallbackLocation(mRegion->userNationCode(), mRegion->systemLocaleName(),
                               mRegion->systemTimeZoneId());
}

CGeoLocationData CGA4Tracker::buildFallbackLocation(const QString& kNationCode,
                                                    const QString& kLocaleName,
                                                    const QString& kTimeZoneId) {
  CGeoLocationData location;
  location.countryCode = kNationCode;
  if (location.countryCode.isEmpty()) {
    // A locale name such as en_US gives its second underscore part, US. A name without an
    // underscore gives an empty code, which ends as Unknown.
    location.countryCode = kLocaleName.section(QLatin1Char('_'), 1, 1);
  }
  location.countryCode = orUnknown(location.countryCode);

  // Only the first two parts are used. Asia/Seoul gives region Asia and city Seoul;
  // America/Argentina/Buenos_Aires gives America and Argentina. UTC gives region Unknown and city
  // UTC, and an empty id gives Unknown for both.
  if (kTimeZoneId.contains(QLatin1Char('/'))) {
    const QStringList kParts = kTimeZoneId.split(QLatin1Char('/'));
    location.region = kParts.at(0);
    location.city = kParts.at(1);
  } else {
    location.region = QStringLiteral("Unknown");
    location.city = kTimeZoneId;
  }
  location.region = orUnknown(location.region);
  location.city = orUnknown(location.city);
  location.validity = -1;
  return location;
}

QString CGA4Tracker::userId() {
  QString name = qEnvironmentVariable("USERNAME");
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = kUnknownUser;
  // Trimming comes after the choice, so a USERNAME of only spaces is chosen and yields an empty
  // id.
  return name.trimmed();
}
