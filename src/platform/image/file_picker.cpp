#include "platform/image/file_picker.h"
#include "platform/image/img_fmt.h"
#include "platform/keys/key_bytes.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <utility>

#include <QFileInfo>

namespace zk {

namespace file_picker_detail {

QString extOf(const QString& name) {
    const auto dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// A buffer the pick is done with: zero-filled where it is when the pick asked
// for it, unless it is the very buffer that goes on.
void spend(QByteArray& spent, const QByteArray& kept, bool wipe) {
    if (wipe && !(spent.constData() == kept.constData() && !kept.isEmpty())) keybytes::wipe(spent);
    else spent = QByteArray();
}

}  // namespace file_picker_detail

FilePicker::FilePicker(FilePickerHost* host, ImageCompressor compressor, Translate translate, Notify notifyFailure)
    : m_host(host), m_compressor(std::move(compressor)), m_translate(std::move(translate)),
      m_notify(std::move(notifyFailure)) {}

void FilePicker::notifyImageConvertFail(const QString& message) {
    if (m_notify) m_notify(message);
}

QCoro::Task<std::optional<ConvertedImage>> FilePicker::convertImageForUpload(QByteArray bytes, QString ext, int height,
                                                                             int quality, int width, bool forceJpeg,
                                                                             bool keepGif, bool onlyIfNeeded) {
    ConvertOptions opts{forceJpeg, height, keepGif, onlyIfNeeded, quality, width};
    const ConvertResult r = co_await convertForUpload(std::move(bytes), m_compressor, std::move(ext), opts);
    if (const auto* ok = std::get_if<ConvertedImage>(&r)) co_return std::move(*ok);
    const auto& fail = std::get<ImageConvertFailure>(r);
    notifyImageConvertFail(m_translate ? m_translate("image_convert_failed", {{"fmt", fail.label}})
                                       : QStringLiteral("image_convert_failed"));
    co_return std::nullopt;
}

QCoro::Task<QList<PickedFileData>> FilePicker::pickFiles(PickFileType type, PickOptions opts) {
    using file_picker_detail::extOf;
    QList<PickedFileData> out;
    const QStringList exts = type == PickFileType::custom ? opts.allowedExtensions.value_or(QStringList()) : QStringList();
    QList<PickedFile> files;
    try {
        files = co_await m_host->pick(type, exts, opts.allowMultiple);
    } catch (const PlatformPickError& e) {
        if (m_notify) m_notify(e.message().isEmpty() ? QStringLiteral("PlatformPickError(%1)").arg(e.code()) : e.message());
        co_return out;
    }
    if (!opts.allowMultiple && files.size() > 1) files = files.mid(0, 1);

    for (const PickedFile& file : files) {
        qint64 size = file.size;
        if (size < 1) size = QFileInfo(file.path).size();
        if (size <= 0) continue;
        QByteArray bytes = co_await m_host->readBytes(file);
        if (bytes.isEmpty()) continue;
        // Whatever is refused below leaves no readable copy behind on a pick that asks so.
        auto drop = qScopeGuard([&bytes, wipe = opts.wipeSpent] { file_picker_detail::spend(bytes, {}, wipe); });
        QString name = file.name;
        QString ext = extOf(name);
        // A picture is told by its content, never by its name: anything else is refused here.
        if (type == PickFileType::image && sniffImage(bytes) == ImgFmt::unknown) {
            if (m_notify) {
                const QMap<QString, QString> params{{"name", file.name}};
                m_notify(m_translate ? m_translate("file_not_image", params) : QStringLiteral("file_not_image"));
            }
            continue;
        }

        if (opts.shouldCompress &&
            (imageExtensions().contains(normImageExt(ext)) || sniffImage(bytes) != ImgFmt::unknown)) {
            auto conv = co_await convertImageForUpload(bytes, ext, opts.height, opts.imageQuality, opts.width,
                                                       opts.forceJpeg);
            if (!conv) continue;  // already reported
            file_picker_detail::spend(bytes, conv->bytes, opts.wipeSpent);
            bytes = conv->bytes;
            if (conv->extension != ext.toLower()) {
                name = nameWithImageExt(name, conv->extension);
                ext = conv->extension;
            }
        }

        if (opts.maxSize > 0 && bytes.size() > opts.maxSize) {
            if (imageExtensions().contains(normImageExt(ext))) {
                QByteArray smaller = co_await shrinkUnder(bytes, ext, opts.maxSize, opts.width, opts.height,
                                                          opts.forceJpeg, m_compressor);
                file_picker_detail::spend(bytes, smaller, opts.wipeSpent);
                bytes = std::move(smaller);
                const ImgFmt got = sniffImage(bytes);
                const QString newExt = got == ImgFmt::png ? QStringLiteral("png")
                                       : got == ImgFmt::jpeg ? QStringLiteral("jpg")
                                                             : ext;
                if (fmtOfExt(newExt) != fmtOfExt(ext)) {
                    name = nameWithImageExt(name, newExt);
                    ext = newExt;
                }
            }
            if (bytes.size() > opts.maxSize) {
                if (m_notify) {
                    const QMap<QString, QString> params{{"name", file.name}, {"max", humanSize(opts.maxSize)}};
                    m_notify(m_translate ? m_translate("file_too_large", params) : QStringLiteral("file_too_large"));
                }
                continue;
            }
        }
        out.append(PickedFileData{name, std::exchange(bytes, QByteArray()), ext});
        if (!opts.allowMultiple) break;
    }
    co_return out;
}

QStringList filePickerNameFilters(PickFileType type, const QStringList& extensions) {
    const QStringList& kImages = imageExtensions();
    static const QStringList kVideos = {"mp4", "mov", "m4v", "webm", "mkv", "avi", "3gp"};
    static const QStringList kAudio = {"mp3", "m4a", "aac", "wav", "ogg", "opus", "flac"};
    auto filter = [](const QString& label, const QStringList& exts) {
        QStringList globs;
        for (const QString& e : exts) {
            QString clean = e.trimmed();
            if (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
            // Dialog filter syntax must not be broken by what a caller passes.
            clean.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_+-]")));
            if (!clean.isEmpty()) globs << QStringLiteral("*.") + clean;
        }
        globs.removeDuplicates();
        return label + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
    };
    const QString all = QStringLiteral("All files (*)");
    switch (type) {
    case PickFileType::image: return {filter(QStringLiteral("Images"), kImages), all};
    case PickFileType::video: return {filter(QStringLiteral("Videos"), kVideos), all};
    case PickFileType::media: return {filter(QStringLiteral("Images and videos"), kImages + kVideos), all};
    case PickFileType::audio: return {filter(QStringLiteral("Audio"), kAudio), all};
    case PickFileType::custom:
        if (extensions.isEmpty()) return {all};
        return {filter(QStringLiteral("Allowed files"), extensions)};
    case PickFileType::any: break;
    }
    return {all};
}

QStringList wideImagePickerExts() {
    static const QStringList kOrder = {"jpg", "jpeg", "png", "webp", "gif", "heic", "heif",
                                       "avif", "bmp", "tif", "tiff", "ico", "dng"};
    QStringList out = kOrder;
    for (const QString& e : kOrder) out.append(e.toUpper());
    return out;
}

QString SaveImageResult::toString() const {
    static const char* kNames[] = {"gallery", "file", "saved", "denied", "failed"};
    QString s = QStringLiteral("SaveImageResult(") + QLatin1String(kNames[static_cast<int>(outcome)]);
    if (!path.isEmpty()) s += QStringLiteral(", ") + path;
    return s + QLatin1Char(')');
}

QCoro::Task<SaveImageResult> saveToFolder(SaveFileWriter writer, QByteArray bytes, QString fileName) {
    try {
        const QString path = co_await writer(std::move(bytes), std::move(fileName));
        co_return SaveImageResult{SaveImageOutcome::file, path};
    } catch (...) {
        co_return SaveImageResult{SaveImageOutcome::failed, QString()};
    }
}

}  // namespace zk
