#include "DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace linkpost {

QFont DialogUnits::DialogFont() {
  QFont font(QStringLiteral("MS Shell Dlg"));
  font.setPointSize(8);
  return font;
}

DialogUnits::DialogUnits(const QFont& kFont) {
  const QFontMetrics metrics(kFont);
  // A font that reports nothing would collapse every control to a point.
  mAverageCharWidth = std::max(1, metrics.averageCharWidth());
  mCharHeight = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return static_cast<int>(std::lround(units * mAverageCharWidth / 4.0)); }

int DialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * mCharHeight / 8.0)); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  // Edges are converted, not sizes, so neighbours that touch in units touch in pixels.
  const int left = X(x);
  const int top = Y(y);
  return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

}  // namespace linkpost
