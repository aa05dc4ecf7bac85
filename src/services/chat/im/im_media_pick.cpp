/*
 * Turns a user's choice in the host's picker into a chat draft. pickImage and pickFile share
 * pickOne, which reports picker trouble and reduces the outcome to one file or none; pickImage
 * then feeds the bytes through imageDraft, which callers holding bytes already can use directly.
 * Videos take a separate path: pickVideo keeps the file on disk and adds a poster, prepareVideo
 * starts the preparation, and prepareMessage words its outcome. Apart from the injected callbacks
 * the class holds no state, so no call depends on an earlier one.
 */
#include "services/chat/im/im_media_pick.h"

#include "core/translator.h"
#include "platform/image/img_fmt.h"

namespace zk {

// The text after the last dot wins, in its own case: "a.tar.PNG" gives "PNG", while "photo" with
// "image/webp" gives "webp". A trailing dot counts as an extension too, so "photo." gives an empty
// text and the mime type is not consulted.
QString ImMediaPicker::extensionOf(const QString& name, const QString& mimeType) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) return name.mid(dot + 1);
    const qsizetype slash = mimeType.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? mimeType.mid(slash + 1) : QString();
}

// A missing picker, a reported failure and a cancelled pick all come back as none. Just
// PlatformPickError is turned into a notice; other exceptions reach the awaiting caller.
QCoro::Task<std::optional<PickedFileData>> ImMediaPicker::pickOne(PickFileType type) {
    FilePickSource* picker = m_deps.picker ? m_deps.picker() : nullptr;
    if (!picker) {
        if (m_deps.notifyFailure) m_deps.notifyFailure(zk::tr(QStringLiteral("file_pick_unavailable")));
        co_return std::nullopt;
    }
    PickOptions options;
    // The chat converts pictures itself; the picker hands over what the user chose.
    options.shouldCompress = false;
    options.width = kMaxSide;
    options.height = kMaxSide;
    options.imageQuality = kQuality;
    QList<PickedFileData> files;
    try {
        files = co_await picker->pickFiles(type, options);
    } catch (const PlatformPickError& e) {
        if (m_deps.notifyFailure) m_deps.notifyFailure(e.message());
        co_return std::nullopt;
    }
    if (files.isEmpty()) co_return std::nullopt;
    co_return files.first();
}

QCoro::Task<std::optional<MediaDraft>> ImMediaPicker::pickImage() {
    const std::optional<PickedFileData> file = co_await pickOne(PickFileType::image);
    if (!file) co_return std::nullopt;
    co_return co_await imageDraft(file->name, QString(), file->bytes);
}

// The arguments are taken by value because the coroutine suspends during the conversion, and the
// caller's objects may be gone when it resumes.
QCoro::Task<std::optional<MediaDraft>> ImMediaPicker::imageDraft(QString name, QString mimeType, QByteArray bytes) {
    if (!m_deps.convert || bytes.isEmpty()) co_return std::nullopt;
    const std::optional<ConvertedImage> converted = co_await m_deps.convert(bytes, extensionOf(name, mimeType));
    if (!converted || converted->bytes.isEmpty()) co_return std::nullopt;
    const im_media::Poster poster = im_media::makeThumbAndBlur(converted->bytes);
    MediaDraft draft;
    draft.kind = MsgKind::image;
    // The extension, bytes and mime type come from the same conversion result, so they agree even
    // when the format changed.
    draft.name = nameWithImageExt(name, converted->extension);
    draft.bytes = converted->bytes;
    draft.mime = converted->mimeType;
    // A thumbnail that cannot be made leaves the poster empty but does not stop the draft.
    draft.poster = poster.bytes.value_or(QByteArray());
    draft.blur = poster.blur;
    co_return draft;
}

QCoro::Task<std::optional<MediaDraft>> ImMediaPicker::pickFile() {
    const std::optional<PickedFileData> file = co_await pickOne(PickFileType::any);
    if (!file) co_return std::nullopt;
    MediaDraft draft;
    draft.kind = MsgKind::file;
    draft.name = file->name;
    draft.bytes = file->bytes;
    co_return draft;
}

QCoro::Task<std::optional<ImPickedVideo>> ImMediaPicker::pickVideo() {
    FilePickSource* picker = m_deps.picker ? m_deps.picker() : nullptr;
    if (!picker) {
        if (m_deps.notifyFailure) m_deps.notifyFailure(zk::tr(QStringLiteral("file_pick_unavailable")));
        co_return std::nullopt;
    }
    QList<PickedFile> files;
    try {
        files = co_await picker->pickPaths(PickFileType::video, false);
    } catch (const PlatformPickError& e) {
        if (m_deps.notifyFailure) m_deps.notifyFailure(e.message());
        co_return std::nullopt;
    }
    if (files.isEmpty()) co_return std::nullopt;
    ImPickedVideo out;
    out.file = PickedVideo{files.first().path, files.first().name};
    std::optional<QByteArray> frame;
    if (!out.file.path.isEmpty() && m_deps.videoPoster) {
        try {
            frame = co_await m_deps.videoPoster(out.file.path);
        } catch (const std::exception&) {
            frame.reset();  // a video without a frame goes without poster
        }
    }
    if (frame && !frame->isEmpty()) {
        const im_media::Poster poster = im_media::makeThumbAndBlur(*frame);
        out.poster = poster.bytes.value_or(QByteArray());
        out.blur = poster.blur;
    }
    co_return out;
}

std::shared_ptr<VideoPrepareTask> ImMediaPicker::prepareVideo(const ImPickedVideo& picked,
                                                              std::function<void(VideoPrepProgress)> progress) {
    VideoPrepare* prepare = m_deps.prepare ? m_deps.prepare() : nullptr;
    if (!prepare) return nullptr;
    // Only the file goes to the preparation; poster and blur stay in picked, and
    // im_media::videoDraft joins them with the result.
    return prepare->start(picked.file, VideoLimits::im(), std::move(progress));
}

std::optional<QString> ImMediaPicker::prepareMessage(const PrepareOutcome& outcome) {
    VideoPrepare* prepare = m_deps.prepare ? m_deps.prepare() : nullptr;
    if (!prepare) return std::nullopt;
    return prepare->message(outcome, VideoScene::im);
}

}  // namespace zk
