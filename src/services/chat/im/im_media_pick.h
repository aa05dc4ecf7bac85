// Media picked for a chat: a picture from the host's gallery, converted for
// upload (at most 1920 by 1920, quality 85, GIF kept, re-encoded only when it
// has to be) with its thumbnail and blur placeholder, any file read whole, or
// a video by its path with a poster frame, prepared for the chat's limits by
// the registered video preparation before it is sent. A cancelled pick, or a
// picture that cannot be converted, gives none.
#pragma once

#include "platform/image/file_picker.h"
#include "services/chat/im/im_media_types.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ImMediaPickDeps {
    // The host's picker as it stands when the user picks; null: nothing to pick.
    std::function<FilePickSource*()> picker;
    // The upload conversion of a picture; none: not convertible (the host has told the user).
    std::function<QCoro::Task<std::optional<ConvertedImage>>(QByteArray bytes, QString ext)> convert;
    // Shows a picker failure to the user.
    std::function<void(const QString& message)> notifyFailure;
    // A JPEG frame of a video file; none: the video goes without poster.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString path)> videoPoster;
    // The app's video preparation as it stands when a video is sent; null: videos cannot be sent.
    std::function<VideoPrepare*()> prepare;
};

class ImMediaPicker {
public:
    static constexpr int kMaxSide = 1920;
    static constexpr int kQuality = 85;

    explicit ImMediaPicker(ImMediaPickDeps deps) : m_deps(std::move(deps)) {}

    QCoro::Task<std::optional<MediaDraft>> pickImage();
    // The draft of a picture the user chose; the extension comes from the
    // name, else from the mime type's subtype.
    QCoro::Task<std::optional<MediaDraft>> imageDraft(QString name, QString mimeType, QByteArray bytes);
    QCoro::Task<std::optional<MediaDraft>> pickFile();
    // A video by its path with its poster's thumbnail and blur; none when cancelled.
    QCoro::Task<std::optional<ImPickedVideo>> pickVideo();
    // Starts preparing a picked video for the chat's limits; null without a preparation.
    std::shared_ptr<VideoPrepareTask> prepareVideo(const ImPickedVideo& picked,
                                                   std::function<void(VideoPrepProgress)> progress);
    // The message for the user of a preparation's outcome in the chat, or none.
    std::optional<QString> prepareMessage(const PrepareOutcome& outcome);

    // The extension imageDraft converts with.
    static QString extensionOf(const QString& name, const QString& mimeType);

private:
    QCoro::Task<std::optional<PickedFileData>> pickOne(PickFileType type);

    ImMediaPickDeps m_deps;
};

}  // namespace zk
