/*
 * Lets the user pick an image, asking for a 96 by 96 JPEG, and uploads the first one under the
 * "gavatar" sort, tied to the group's conversation.
 */
#include "features/chat/groups/group_avatar_upload.h"

#include "models/files/file_record.h"
#include "platform/image/file_picker.h"
#include "services/files/file_service.h"
#include "services/chat/im/im_media_types.h"

namespace zk {

QCoro::Task<std::optional<QString>> uploadGroupAvatar(std::function<FilePickSource*()> picker, QPointer<FileService> files,
                                                      QString groupId) {
    FilePickSource* source = picker ? picker() : nullptr;
    if (!source || !files) co_return std::nullopt;
    PickOptions opts;
    opts.forceJpeg = true;
    opts.width = 96;
    opts.height = 96;
    opts.shouldCompress = true;
    opts.maxSize = FileSort::maxSizeOf(QStringLiteral("avatar"));
    const QList<PickedFileData> picked = co_await source->pickFiles(PickFileType::image, opts);
    if (picked.isEmpty()) co_return std::nullopt;
    // The service may have been destroyed while the picker was open. A picture was chosen by then,
    // so this counts as a failed upload and not as a cancel.
    if (!files) co_return QString();
    const PickedFileData& f = picked.first();
    // An extension "webp" gives "image/webp"; an empty one falls back to "image/png".
    const QString type = QStringLiteral("image/") + (f.extension.isEmpty() ? QStringLiteral("png") : f.extension);
    FileUploadOptions up;
    up.convType = 2;
    up.convId = groupId;
    const QString sort = QStringLiteral("gavatar");
    const QString name = im_media::uploadName(f.name);
    const std::optional<FileRecord> record = co_await files->upload(f.bytes, type, name, sort, std::move(up));
    co_return record ? record->filekey : QString();
}

}  // namespace zk
