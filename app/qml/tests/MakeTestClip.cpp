// Writes a short test video for the player tests: motion JPEG frames in an AVI container.
// Usage: make_test_clip <output.avi>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

// 160 by 90 pixels, 20 frames at 10 per second: a two-second clip.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kFramesPerSecond = 10;
constexpr int kFrameCount = 20;

// RIFF stores every number little-endian, whatever the host's byte order.
void putU32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

void putU16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

// A RIFF chunk is a four-letter code, the body size and the body; an odd-sized body gets one pad
// byte that the size field leaves out, so a 5-byte body is written as 8 + 5 + 1 bytes.
QByteArray chunk(const char* fourcc, const QByteArray& kBody) {
  QByteArray out(fourcc, 4);
  putU32(out, static_cast<quint32>(kBody.size()));
  out.append(kBody);
  if (kBody.size() % 2 != 0)
    out.append('\0');
  return out;
}

// The list type is counted in the LIST chunk's size as part of its body.
QByteArray list(const char* type, const QByteArray& kBody) {
  return chunk("LIST", QByteArray(type, 4) + kBody);
}

QByteArray frame(int index) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // The hue moves 18 degrees per frame, once round the circle over 20 frames, and the white square
  // slides from x 0 to x 133 (19 × 140 / 20), so each frame differs.
  image.fill(QColor::fromHsv((index * 18) % 360, 200, 220));
  QPainter painter(&image);
  painter.fillRect(index * (kWidth - 20) / kFrameCount, kHeight / 2 - 10, 20, 20, Qt::white);
  painter.end();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  return jpeg;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_clip <output.avi>\n");
    return 2;
  }
  std::vector<QByteArray> frames;
  quint32 largest = 0;
  for (int i = 0; i < kFrameCount; ++i) {
    frames.push_back(frame(i));
    // An empty result means image.save wrote nothing, as when no JPEG writer is available.
    if (frames.back().isEmpty()) {
      std::fprintf(stderr, "make_test_clip: no JPEG writer\n");
      return 1;
    }
    largest = std::max<quint32>(largest, static_cast<quint32>(frames.back().size()));
  }

  QByteArray mainHeader;
  // 100000 microseconds per frame at 10 frames per second; the next field bounds the data rate by
  // the largest frame times the frame rate.
  putU32(mainHeader, 1000000 / kFramesPerSecond);
  putU32(mainHeader, largest * kFramesPerSecond);
  putU32(mainHeader, 0);
  putU32(mainHeader, 0x10);  // has an index
  putU32(mainHeader, kFrameCount);
  putU32(mainHeader, 0);
  putU32(mainHeader, 1);
  putU32(mainHeader, largest);
  putU32(mainHeader, kWidth);
  putU32(mainHeader, kHeight);
  for (int i = 0; i < 4; ++i)
    putU32(mainHeader, 0);

  // Stream header for a motion JPEG video stream: scale 1 and rate 10 give 10 frames per second.
  QByteArray streamHeader("vidsMJPG", 8);
  putU32(streamHeader, 0);
  putU16(streamHeader, 0);
  putU16(streamHeader, 0);
  putU32(streamHeader, 0);
  putU32(streamHeader, 1);
  putU32(streamHeader, kFramesPerSecond);
  putU32(streamHeader, 0);
  putU32(streamHeader, kFrameCount);
  putU32(streamHeader, largest);
  putU32(streamHeader, 0xFFFFFFFF);
  putU32(streamHeader, 0);
  putU16(streamHeader, 0);
  putU16(streamHeader, 0);
  putU16(streamHeader, kWidth);
  putU16(streamHeader, kHeight);

  QByteArray format;
  // A 40-byte bitmap header: one plane, 24 bits per pixel, MJPG compression and an image size of
  // 160 × 90 × 3 = 43200 bytes.
  putU32(format, 40);
  putU32(format, kWidth);
  putU32(format, kHeight);
  putU16(format, 1);
  putU16(format, 24);
  format.append("MJPG", 4);
  putU32(format, kWidth * kHeight * 3);
  for (int i = 0; i < 4; ++i)
    putU32(format, 0);

  QByteArray movies;
  QByteArray index;
  for (const QByteArray& kFrame : frames) {
    index.append("00dc", 4);
    putU32(index, 0x10);  // key frame
    // Index offsets count from the movi list's type code, so the 4 skips that code and points at
    // the frame's own chunk.
    putU32(index, static_cast<quint32>(movies.size() + 4));
    putU32(index, static_cast<quint32>(kFrame.size()));
    movies.append(chunk("00dc", kFrame));
  }

  const QByteArray kHeaders =
      list("hdrl", chunk("avih", mainHeader) +
                       list("strl", chunk("strh", streamHeader) + chunk("strf", format)));
  const QByteArray kBody = QByteArray("AVI ", 4) + kHeaders + list("movi", movies) + chunk("idx1", index);
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(chunk("RIFF", kBody)) < 0) {
    std::fprintf(stderr, "make_test_clip: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
