#pragma once

// Dialog units: the layout measure of the dialog templates, a quarter of the dialog font's
// average character width across and an eighth of its height down, so a dialog keeps its
// proportions whatever font it gets.

#include <QFont>
#include <QRect>
#include <QSize>

namespace linkpost {

class DialogUnits {
 public:
  // The dialog font: "MS Shell Dlg" at 8 points (the system's fallback where it is missing).
  static QFont DialogFont();

  explicit DialogUnits(const QFont& kFont);

  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

  int AverageCharWidth() const { return mAverageCharWidth; }
  int CharHeight() const { return mCharHeight; }

 private:
  int mAverageCharWidth;
  int mCharHeight;
};

}  // namespace linkpost
