// Reading a QR code out of a picture file, with caps on file size and pixel
// count; decoding runs on a fresh background worker per call.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

inline constexpr qint64 kQrMaxFileBytes = 20971520;  // 20 MiB
inline constexpr int kQrMaxSide = 4096;
inline constexpr qint64 kQrMaxPixels = 16777216;
inline constexpr int kQrWorkSide = 1600;

// The picture within the caps, scaled so that its longer side is at most 1600.
std::optional<QImage> qrPrepareImage(const QByteArray& bytes);
// The QR text in the picture, or the empty text.
QString decodeQrBytesCapped(const QByteArray& bytes);
// The QR text of opaque pixels (any QImage format), or the empty text.
QString decodeQrImage(const QImage& image);
// The texts of the codes in one camera frame: QR codes, and Code 128 when asked.
QStringList decodeScanFrame(const QImage& frame, bool withCode128);
// Runs fn(bytes) on a background worker and hands back its text.
QCoro::Task<QString> qrWorkerRunner(std::function<QString(QByteArray)> fn, QByteArray bytes);
// The code in a picture file, or the empty text (also for files over 20 MiB).
QCoro::Task<QString> decodeQrImageFile(QString path);

}  // namespace zk
