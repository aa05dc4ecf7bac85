// The small IM components others reuse: the QR card's send-to-chat flow (a
// dismissed picker does nothing, each failure one toast, a sent picture the
// success toast), the copyable id (empty takes no space, a click copies),
// and the blur box (its grid blurred once per text and size; a malformed text
// a plain box).
#include "services/chat/im/ui/blur_box.h"
#include "services/chat/im/ui/copyable_id.h"
#include "services/chat/im/ui/qr_share.h"

#include "core/translator.h"
#include "services/chat/im/im_media_types.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The left 32 columns are white and the right 32 carry the colour, so the picture has one hard
// vertical edge in its middle. The blur test relies on that edge; the QR cases pass the bytes
// "png" instead, since their ports never decode them.
QByteArray png(QColor color) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(color);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 64; ++y) image.setPixelColor(x, y, Qt::white);
    QByteArray out;
    QBuffer buffer(&out);
    // The buffer has to be open for writing before save() can use it, and the format is named
    // because a buffer has no file suffix to take it from.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Each row runs the whole share flow over lambda ports. The row sets how far the flow gets: a step
// that fails ends it, so the later ports record nothing. The toasts and the number of send calls
// together show where it stopped.
TEST(ImSharedComponentsTest, QrShareSendsTheCapturedCardOrTellsWhyNot) {
    Conversation chat;
    chat.convtype = 2;
    chat.id = QStringLiteral("g7");
    // sends counts calls of sendText, not successes: "send failed" expects 1 because the port was
    // reached and answered serverError, while "upload failed" expects 0. A missing capture and an
    // empty one are separate rows with the same toast.
    struct Case {
        const char* name;
        bool picked;
        std::optional<QByteArray> png;
        bool uploaded;
        SendResult result;
        QStringList toasts;
        int sends;
    } cases[] = {
        {"dismissed", false, QByteArray("png"), true, SendResult::sent, {}, 0},
        {"no capture", true, std::nullopt, true, SendResult::sent, {"!" + zk::tr("qr_capture_failed")}, 0},
        {"empty capture", true, QByteArray(), true, SendResult::sent, {"!" + zk::tr("qr_capture_failed")}, 0},
        {"upload failed", true, QByteArray("png"), false, SendResult::sent, {"!" + zk::tr("chat_send_failed")}, 0},
        {"send failed", true, QByteArray("png"), true, SendResult::serverError, {"!" + zk::tr("chat_send_failed")}, 1},
        {"sent", true, QByteArray("png"), true, SendResult::sent, {zk::tr("qr_shared")}, 1},
    };
    for (const Case& c : cases) {
        QStringList toasts;
        QList<ImOutgoing> sent;
        QList<MediaDraft> drafts;
        QrSharePorts ports;
        // The ports capture this iteration's locals by reference and suspend as coroutines, so the
        // flow has to be finished by the await below before toasts, sent and drafts go out of
        // scope.
        ports.pickTarget = [&]() -> QCoro::Task<std::optional<Conversation>> {
            if (!c.picked) co_return std::nullopt;
            co_return std::optional<Conversation>(chat);
        };
        ports.capture = [&](QPointer<QObject>) -> QCoro::Task<std::optional<QByteArray>> { co_return std::optional<QByteArray>(c.png); };
        ports.upload = [&](MediaDraft d, QString id, int type) -> QCoro::Task<std::optional<MediaPayload>> {
            drafts << d;
            // The target chosen in pickTarget must arrive here unchanged: id "g7" and convtype 2.
            EXPECT_EQ(id, "g7");
            EXPECT_EQ(type, 2);
            if (!c.uploaded) co_return std::nullopt;
            co_return MediaPayload{QStringLiteral("{\"filekey\":\"f\"}"), QStringLiteral("{}")};
        };
        ports.sendText = [&](ImOutgoing m) -> QCoro::Task<SendResult> {
            sent << m;
            co_return SendResult(c.result);
        };
        ports.nextLocalId = [] { return QStringLiteral("local:q1"); };
        // A leading "!" records the failed flag, so one string comparison checks the text and the
        // kind of toast at once.
        ports.toast = [&](const QString& text, bool failed) { toasts << (failed ? "!" : "") + text; };
        QObject region;
        test::await(QrShare::share(&region, QStringLiteral("group-g7.png"), ports));
        EXPECT_EQ(toasts, c.toasts) << c.name;
        // An assertion rather than an expectation, because sent[0] below would read past the end
        // of an empty list.
        ASSERT_EQ(sent.size(), c.sends) << c.name;
        // Checked for the refused send as well: the message is built the same way whatever the
        // answer is. Its content is the first field of the uploaded payload, and its cid comes
        // from nextLocalId.
        if (c.sends) {
            EXPECT_EQ(sent[0].kind, MsgKind::image);
            EXPECT_EQ(sent[0].cid, "local:q1");
            EXPECT_EQ(sent[0].content, "{\"filekey\":\"f\"}");
            ASSERT_EQ(drafts.size(), 1);
            EXPECT_EQ(drafts[0].name, "group-g7.png");
            EXPECT_EQ(drafts[0].mime, "image/png");
        }
    }
    // The entries: save and send under the prefix, then the caller's.
    QWidget card;
    QrSharePorts ports;
    // The entries are built but never clicked here, so an empty save is enough and the sending
    // ports stay unset.
    ports.save = [](QPointer<QObject>, QString) {};
    const QList<QWidget*> entries = QrShare::entries(&card, QStringLiteral("x.png"), QStringLiteral("grp_qr"), ports,
                                                     {new QWidget(&card)});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->objectName(), "grp_qr_save");
    EXPECT_EQ(entries[1]->objectName(), "grp_qr_share");
    // The first two entries were made by the call and are deleted here. The third is a child of
    // card and is deleted along with it.
    qDeleteAll(entries.mid(0, 2));
}

TEST(ImSharedComponentsTest, CopyableIdCopiesAndAnEmptyOneTakesNoSpace) {
    CopyableId empty(QString(), QStringLiteral("ID"));
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(empty.findChildren<QWidget*>().isEmpty());
    CopyableId id(QStringLiteral("ZK-100234"), QStringLiteral("ID"));
    id.resize(id.sizeHint());
    id.show();
    // The clipboard is shared by the whole process, so a known marker is put there first. If
    // copy() wrote the empty id, the marker would be gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    CopyableId::copy(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // The widget was resized to its hint and shown above, so its centre is a real spot inside it
    // for the click.
    QTest::mouseClick(&id, Qt::LeftButton, {}, id.rect().center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ZK-100234");
}

TEST(ImSharedComponentsTest, BlurBoxBlursOnceAndFallsBackToAPlainBox) {
    const QString blur = im_media::encodeBlur(png(Qt::darkGreen));
    ASSERT_FALSE(blur.isEmpty());
    // The counter is static and keeps counting across tests, so the checks compare with its value
    // before the first render.
    const int before = BlurBox::blurCount();
    const QImage first = BlurBox::render(blur, QSize(160, 100));
    ASSERT_FALSE(first.isNull());
    // The same picture comes back while the count has risen by one in total, so the second call
    // did not blur again. A new size, 80 by 50 below, is a separate entry and costs one more.
    EXPECT_EQ(BlurBox::render(blur, QSize(160, 100)), first);
    EXPECT_EQ(BlurBox::blurCount(), before + 1) << "one blur per text and size";
    BlurBox::render(blur, QSize(80, 50));
    EXPECT_EQ(BlurBox::blurCount(), before + 2);
    // Blurred: no hard edge between the white and the green half.
    // Unblurred the cells at x 79 and 80 differ by 127 in green.
    EXPECT_LT(std::abs(first.pixelColor(79, 50).green() - first.pixelColor(80, 50).green()), 12);
    // The edge lies at 160 / 2 = 80. Twenty columns across it the two halves may differ more than
    // neighbours do, but must still stay under 100 of the full 127.
    EXPECT_LT(std::abs(first.pixelColor(70, 50).green() - first.pixelColor(90, 50).green()), 100);
    // A null image is how render() reports a text it cannot use, be it empty or malformed.
    for (const QString& bad : {QString(), QStringLiteral("not a blur"), QStringLiteral("@@@")})
        EXPECT_TRUE(BlurBox::render(bad, QSize(160, 100)).isNull()) << bad.toStdString();
    BlurBox box(QStringLiteral("not a blur"), 160, 100);
    // The size comes from the constructor's numbers, so a box with a malformed text still keeps
    // its place in a layout and can be painted.
    EXPECT_EQ(box.size(), QSize(160, 100));
    EXPECT_FALSE(box.grab().isNull());
}

}  // namespace
}  // namespace zk
