#include "platform/image/img_fmt.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace zk {

namespace img_fmt_detail {

bool at(const QByteArray& b, qsizetype off, const char* text) {
    const auto n = static_cast<qsizetype>(qstrlen(text));
    return b.size() >= off + n && b.mid(off, n) == QByteArray(text, n);
}

bool isHeicBrand(const QByteArray& brand) {
    static const QList<QByteArray> kHeic = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"};
    return kHeic.contains(brand);
}

ImgFmt isoBrand(const QByteArray& b) {
    const QByteArray major = b.mid(8, 4);
    if (major == "avif" || major == "avis") return ImgFmt::avif;
    if (isHeicBrand(major)) return ImgFmt::heic;
    if (major != "mif1" && major != "msf1" && major != "mif2") return ImgFmt::unknown;
    const auto u = [&](int i) { return static_cast<quint32>(static_cast<quint8>(b[i])); };
    qint64 boxSize = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    boxSize = std::clamp<qint64>(boxSize, 16, b.size());
    for (qint64 off = 16; off + 4 <= boxSize; off += 4) {
        const QByteArray brand = b.mid(off, 4);
        if (brand == "avif" || brand == "avis") return ImgFmt::avif;
        if (isHeicBrand(brand)) break;
    }
    return ImgFmt::heic;
}

}  // namespace img_fmt_detail

const QStringList& imageExtensions() {
    static const QStringList kExts = {"png", "jpg", "jpeg", "webp", "heic", "heif", "avif",
                                      "bmp", "gif", "tif", "tiff", "ico", "dng"};
    return kExts;
}

QString normImageExt(const QString& ext) {
    QString e = ext.toLower();
    const auto dot = e.indexOf(QLatin1Char('.'));
    if (dot >= 0) e.remove(dot, 1);
    return e;
}

ImgFmt sniffImage(const QByteArray& b) {
    using namespace img_fmt_detail;
    if (b.size() < 4) return ImgFmt::unknown;
    const auto byte = [&](int i) { return static_cast<quint8>(b[i]); };
    if (byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF) return ImgFmt::jpeg;
    if (byte(0) == 0x89 && at(b, 1, "PNG")) return ImgFmt::png;
    if (at(b, 0, "GIF8")) return ImgFmt::gif;
    if (at(b, 0, "BM")) return ImgFmt::bmp;
    if ((at(b, 0, "II") && byte(2) == 0x2A && byte(3) == 0x00) || (at(b, 0, "MM") && byte(2) == 0x00 && byte(3) == 0x2A))
        return ImgFmt::tiff;
    if (byte(0) == 0 && byte(1) == 0 && byte(2) == 1 && byte(3) == 0) return ImgFmt::ico;
    if (b.size() >= 12 && at(b, 0, "RIFF") && at(b, 8, "WEBP")) return ImgFmt::webp;
    if (b.size() >= 12 && at(b, 4, "ftyp")) return isoBrand(b);
    return ImgFmt::unknown;
}

ImgFmt fmtOfExt(const QString& ext) {
    const QString e = normImageExt(ext);
    if (e == "jpg" || e == "jpeg") return ImgFmt::jpeg;
    if (e == "png") return ImgFmt::png;
    if (e == "gif") return ImgFmt::gif;
    if (e == "webp") return ImgFmt::webp;
    if (e == "heic" || e == "heif") return ImgFmt::heic;
    if (e == "avif") return ImgFmt::avif;
    if (e == "bmp") return ImgFmt::bmp;
    if (e == "tif" || e == "tiff" || e == "dng") return ImgFmt::tiff;
    if (e == "ico") return ImgFmt::ico;
    return ImgFmt::unknown;
}

const char* readerFormat(ImgFmt fmt) {
    switch (fmt) {
    case ImgFmt::jpeg: return "jpeg";
    case ImgFmt::png: return "png";
    case ImgFmt::gif: return "gif";
    case ImgFmt::webp: return "webp";
    case ImgFmt::bmp: return "bmp";
    case ImgFmt::tiff: return "tiff";
    case ImgFmt::ico: return "ico";
    case ImgFmt::heic:
    case ImgFmt::avif:
    case ImgFmt::unknown: break;
    }
    return nullptr;
}

void readAsSniffed(QImageReader& reader, const QByteArray& bytes) {
    if (const char* format = readerFormat(sniffImage(bytes))) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
}

QImage decodeImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    readAsSniffed(reader, bytes);
    return reader.read();
}

QString fmtLabel(ImgFmt fmt, const QString& ext) {
    switch (fmt) {
    case ImgFmt::jpeg: return QStringLiteral("JPG");
    case ImgFmt::png: return QStringLiteral("PNG");
    case ImgFmt::gif: return QStringLiteral("GIF");
    case ImgFmt::webp: return QStringLiteral("WebP");
    case ImgFmt::heic: return ext == "heif" ? QStringLiteral("HEIF") : QStringLiteral("HEIC");
    case ImgFmt::avif: return QStringLiteral("AVIF");
    case ImgFmt::bmp: return QStringLiteral("BMP");
    case ImgFmt::tiff: return ext == "dng" ? QStringLiteral("DNG") : QStringLiteral("TIFF");
    case ImgFmt::ico: return QStringLiteral("ICO");
    case ImgFmt::unknown: break;
    }
    return ext.isEmpty() ? QStringLiteral("?") : ext.toUpper();
}

QString nameWithImageExt(const QString& name, const QString& ext) {
    QString n = name.trimmed();
    const auto dot = n.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) n.truncate(dot);
    if (n.isEmpty()) n = QStringLiteral("image");
    return n + QLatin1Char('.') + ext;
}

QString humanSize(qint64 bytes) {
    constexpr qint64 kMiB = 1048576;
    if (bytes < kMiB) return QString::number(std::llround(bytes / 1024.0)) + QStringLiteral(" KB");
    if (bytes % kMiB == 0) return QString::number(bytes / kMiB) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(bytes) / kMiB, 'f', 1) + QStringLiteral(" MB");
}

std::optional<QString> sniffImageType(const QByteArray& b) {
    using namespace img_fmt_detail;
    const auto byte = [&](int i) { return static_cast<quint8>(b[i]); };
    if (b.size() >= 8 && b.startsWith(QByteArray::fromHex("89504e470d0a1a0a"))) return QStringLiteral("image/png");
    if (b.size() >= 3 && byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF) return QStringLiteral("image/jpeg");
    if (b.size() >= 12 && at(b, 0, "RIFF") && at(b, 8, "WEBP")) return QStringLiteral("image/webp");
    if (b.size() >= 6 && (at(b, 0, "GIF87a") || at(b, 0, "GIF89a"))) return QStringLiteral("image/gif");
    if (b.size() >= 6 && byte(0) == 0 && byte(1) == 0 && byte(2) == 1 && byte(3) == 0 && (byte(4) != 0 || byte(5) != 0))
        return QStringLiteral("image/x-icon");
    return std::nullopt;
}

RemoteImageType remoteImageTypeOf(const QString& contentType, const QSet<QString>& accepted) {
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (accepted.contains(type)) return RemoteImageType::accept;
    if (type.isEmpty() || type == QLatin1String("application/octet-stream") ||
        type == QLatin1String("binary/octet-stream"))
        return RemoteImageType::sniff;
    return RemoteImageType::reject;
}

bool remoteImageBytesOk(RemoteImageType type, const QByteArray& bytes, const QSet<QString>& accepted) {
    switch (type) {
    case RemoteImageType::accept: return true;
    case RemoteImageType::reject: return false;
    case RemoteImageType::sniff: {
        const auto sniffed = sniffImageType(bytes);
        return sniffed && accepted.contains(*sniffed);
    }
    }
    return false;
}

QImage cappedMemoryImage(const QByteArray& bytes, int maxPx) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    readAsSniffed(reader, bytes);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && maxPx > 0 && (size.width() > maxPx || size.height() > maxPx))
        reader.setScaledSize(size.scaled(maxPx, maxPx, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace zk
