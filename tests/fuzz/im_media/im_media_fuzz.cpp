// A media message's content as it arrives: the first half of the input read as
// the content JSON, the rest as the extra JSON; and the input as a blur text
// and as a picture to make a thumbnail of. Nothing throws; an attachment read
// back from the content it would write gives the same file and key.
#include "fuzz_util.h"
#include "services/chat/im/im_media_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype cut = bytes.indexOf('\n');
    ChatMessage m;
    m.id = QStringLiteral("1");
    m.convkey = QStringLiteral("1:a");
    m.kind = MsgKind::image;
    m.content = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    m.extra = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    if (const auto a = im_media::attachmentOf(m, {})) {
        ZK_FUZZ_CHECK(!a->fileKey.isEmpty());
        a->sizeText();
        a->thumbAttachment();
        ChatMessage again = m;
        again.content = im_media::buildContent(a->blur, a->fileKey, a->key, a->mime, a->name, a->seconds, a->size,
                                               a->thumbFileKey, a->thumbKey);
        const auto back = im_media::attachmentOf(again, {});
        ZK_FUZZ_CHECK(back && back->fileKey == a->fileKey && back->key == a->key && back->size == a->size);
    }
    if (const auto grid = im_media::decodeBlur(QString::fromLatin1(bytes)))
        ZK_FUZZ_CHECK(grid->n > 0 && grid->cells.size() == grid->n * grid->n);
    im_media::createTimeOf(QString::fromUtf8(bytes));
    im_media::uploadName(QString::fromUtf8(bytes));
    if (size < 4096) im_media::makeThumbAndBlur(bytes);
    return 0;
}
