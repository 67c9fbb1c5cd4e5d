/*
 * Turns untrusted text or bytes into a single log line. Each code point or byte becomes either
 * itself or a backslash escape. appendWithin stops adding pieces once the length limit would be
 * passed.
 */
#include "CLogSafeText.h"

#include <QList>

namespace {

QString hexEscape(uint value, int digits, char kind) {
  return QStringLiteral("\\") + QLatin1Char(kind) +
         QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Appends kPiece unless it would pass the limit; false once the text has been cut.
bool appendWithin(QString& out, const QString& kPiece) {
  // A piece is added whole or not at all, so the result is at most kMaxLength characters plus the
  // three dots.
  if (out.size() + kPiece.size() > CLogSafeText::kMaxLength) {
    out += QLatin1String("...");
    return false;
  }
  out += kPiece;
  return true;
}

}  // namespace

QString CLogSafeText::escape(const QString& kText) {
  QString out;
  // Working on UCS-4 keeps a surrogate pair together as one code point, so it gets one category
  // check and is never split.
  const QList<uint> kCodePoints = kText.toUcs4();
  for (const uint kCode : kCodePoints) {
    QString piece;
    const QChar::Category kCategory = QChar::category(char32_t(kCode));
    if (kCode == '\\' || kCategory == QChar::Other_Control) {
      piece = hexEscape(kCode, 2, 'x');
    } else if (kCategory == QChar::Separator_Line || kCategory == QChar::Separator_Paragraph ||
               kCategory == QChar::Other_Format) {
      piece = hexEscape(kCode, 4, 'u');
    } else {
      const char32_t kChar = kCode;
      piece = QString::fromUcs4(&kChar, 1);
    }
    if (!appendWithin(out, piece)) break;
  }
  return out;
}

QString CLogSafeText::escape(const QByteArray& kBytes) {
  QString out;
  for (const char kByte : kBytes) {
    const uchar kValue = static_cast<uchar>(kByte);
    const bool kPlain = kValue >= 0x20 && kValue < 0x7F && kValue != '\\';
    if (!appendWithin(out, kPlain ? QString(QLatin1Char(kByte)) : hexEscape(kValue, 2, 'x'))) break;
  }
  return out;
}
