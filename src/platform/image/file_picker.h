// Picking files for upload: pick through the host picker, read, convert
// pictures, shrink them under a byte limit and report what cannot be used.
#pragma once

#include "platform/image/image_convert.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

enum class PickFileType { any, image, video, media, audio, custom };

// One file as the host picker reports it; size below 1 means unknown.
struct PickedFile {
    QString name;
    QString path;
    qint64 size = 0;
};

// One picked file ready for use.
struct PickedFileData {
    QString name;
    QByteArray bytes;
    QString extension;  // without the dot, possibly empty
    bool operator==(const PickedFileData&) const = default;
};

// A failure reported by the host picker itself (shown to the user).
class PlatformPickError : public std::runtime_error {
public:
    PlatformPickError(QString code, QString message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code)), m_message(std::move(message)) {}
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// The host's file picker.
class FilePickerHost {
public:
    virtual ~FilePickerHost() = default;
    // Files the user chose; empty when cancelled. May throw PlatformPickError.
    virtual QCoro::Task<QList<PickedFile>> pick(PickFileType type, QStringList extensions, bool multiple) = 0;
    // All bytes of a picked file; empty when unreadable.
    virtual QCoro::Task<QByteArray> readBytes(PickedFile file) = 0;
};

struct PickOptions {
    bool allowMultiple = false;
    std::optional<QStringList> allowedExtensions;
    bool forceJpeg = false;
    int height = 360;
    int imageQuality = 75;
    qint64 maxSize = 0;  // 0: no limit
    bool shouldCompress = true;
    int width = 640;
    // The file as read, and what a conversion made of it before the bytes
    // handed out, are zero-filled once spent (documents of identity).
    bool wipeSpent = false;
};

// The app's file picker as pages reach it: the host object implements it and
// start-up binds it once the window's picker host is set.
class FilePickSource {
public:
    virtual ~FilePickSource() = default;
    // Throws PlatformPickError when the host picker fails or is missing.
    virtual QCoro::Task<QList<PickedFileData>> pickFiles(PickFileType type, PickOptions opts) = 0;
    // The files the user chose, unread, for what is too large to hold in memory
    // (a video goes to its preparation by path); empty when cancelled. Throws
    // as pickFiles does.
    virtual QCoro::Task<QList<PickedFile>> pickPaths(PickFileType type, bool multiple) = 0;
};

class FilePicker {
public:
    // translate(key, params) gives the text of a translation key; notifyFailure
    // shows a failure snackbar.
    using Translate = std::function<QString(const QString&, const QMap<QString, QString>&)>;
    using Notify = std::function<void(const QString&)>;

    FilePicker(FilePickerHost* host, ImageCompressor compressor, Translate translate, Notify notifyFailure);

    QCoro::Task<QList<PickedFileData>> pickFiles(PickFileType type, PickOptions opts = {});
    QCoro::Task<std::optional<ConvertedImage>> convertImageForUpload(QByteArray bytes, QString ext, int height,
                                                                     int quality, int width, bool forceJpeg = false,
                                                                     bool keepGif = false, bool onlyIfNeeded = false);
    void notifyImageConvertFail(const QString& message);

private:
    FilePickerHost* m_host;
    ImageCompressor m_compressor;
    Translate m_translate;
    Notify m_notify;
};

// The host dialog's name filters for a pick: the type's extensions (the
// given ones for custom), then "All files" for any type but custom.
QStringList filePickerNameFilters(PickFileType type, const QStringList& extensions);

// Extensions offered where the host picker has no gallery: the thirteen image
// extensions in lower case, then in upper case.
QStringList wideImagePickerExts();

enum class SaveImageOutcome { gallery, file, saved, denied, failed };

struct SaveImageResult {
    SaveImageOutcome outcome = SaveImageOutcome::failed;
    QString path;
    QString toString() const;
};

// Writes bytes under a file name into the save folder and answers the path; may throw.
using SaveFileWriter = std::function<QCoro::Task<QString>(QByteArray, QString)>;
QCoro::Task<SaveImageResult> saveToFolder(SaveFileWriter writer, QByteArray bytes, QString fileName);

}  // namespace zk
