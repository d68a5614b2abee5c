// The icon installed for the desktop's menus is the icon the program draws for its tray.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/qt/icons.h"

namespace zorvek {
namespace {

TEST(IconTest, TheInstalledSvgDrawsWhatTheProgramDraws) {
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("icon.png"));
  constexpr int kSize = 64;
  ASSERT_EQ(QProcess::execute(
                rsvg, {QStringLiteral("-w"), QString::number(kSize), QStringLiteral("-h"),
                       QString::number(kSize), QStringLiteral(ZORVEK_SOURCE_DIR "/data/zorvek.svg"),
                       QStringLiteral("-o"), png}),
            0);
  const QImage file = QImage(png).convertToFormat(QImage::Format_ARGB32);
  const QImage drawn =
      image(Image::program).pixmap(kSize).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(file.size(), QSize(kSize, kSize));
  ASSERT_EQ(drawn.size(), QSize(kSize, kSize));

  // Two renderers smooth edges a little differently, by a few steps of a channel along the edges;
  // the same drawing leaves 14 of 4096 pixels clearly apart, an arrow moved by 2 pixels 40, a
  // changed colour hundreds.
  int far = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const QColor a = file.pixelColor(x, y);
      const QColor b = drawn.pixelColor(x, y);
      const int d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
      if (d > 48) ++far;
    }
  }
  EXPECT_LE(far, 24) << "pixels that differ clearly";
}

}  // namespace
}  // namespace zorvek
