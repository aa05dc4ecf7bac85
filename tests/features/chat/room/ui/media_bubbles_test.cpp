// The media bubbles of the chat room: their texts and sizes, a group room
// with a picture, a voice note, a file, a location and cards drawn by the
// delegate over a media port in memory, and what taps on them do.
#include "features/chat/room/ui/media_bubbles.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "features/chat/room/chat_room_controller.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/english_texts.h"
#include "features/chat/room/fake_room_media.h"
#include "features/chat/room/ui/chat_room_view.h"
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "locales/locales.h"
#include "models/chat/im/location_body.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QDir>
#include "widgets/ui/row_list_view.h"
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeRoomMedia;
using test::msg;

// Table-driven checks of the free functions in media_bubbles, which need no room or view. Each
// failure message prints its input, so a wrong row can be found without a debugger.
TEST(MediaBubbleTextTest, ClockWidthCoordinatesAndCards) {
    struct Clock {
        qint64 ms;
        const char* text;
    };
    // Whole seconds are cut, not rounded: 754999 ms is 754 s, which is 12 minutes and 34 seconds,
    // although one more millisecond would make 12:35. A negative length counts as zero.
    for (const Clock& k : QList<Clock>{{0, "0:00"}, {7000, "0:07"}, {754999, "12:34"}, {-5, "0:00"}})
        EXPECT_EQ(media_bubbles::clock(k.ms), QString::fromLatin1(k.text)) << k.ms;
    struct Width {
        qint64 seconds;
        bool wide;
        int width;
    };
    // The expected widths fit 80 plus 3 for each second, at most 200, and at least 160 when wide.
    // So 3 s gives 89, or 160 when wide, while 60 s would reach 260 and stops at 200.
    for (const Width& k : QList<Width>{{3, false, 89}, {3, true, 160}, {60, false, 200}, {0, false, 80}, {50, true, 200}})
        EXPECT_EQ(media_bubbles::voiceWidth(k.seconds, k.wide), k.width) << k.seconds;
    LocationBody body;
    body.lat = 31.2;
    body.lng = -121.123456;
    // Five decimals in both directions: 31.2 is padded to 31.20000 and -121.123456 is rounded to
    // -121.12346. No accuracy has been set yet, so no suffix follows.
    EXPECT_EQ(media_bubbles::coordsText(body), QStringLiteral("31.20000, -121.12346"));
    body.acc = 12;
    EXPECT_EQ(media_bubbles::coordsText(body), QStringLiteral("31.20000, -121.12346  ±12m"));
    struct Card {
        const char* content;
        bool valid;
        bool group;
        const char* id;
    };
    // A contact needs an sn, as text or as a number, and a group needs an id; an sn does not make
    // up for a missing id. The row with a leading space is valid JSON and is still refused, so the
    // brace has to be the first character.
    for (const Card& k : QList<Card>{{"{\"sn\":\"77\",\"name\":\"Ann\"}", true, false, "77"},
                                      {"{\"sn\":77}", true, false, "77"},
                                      {"{\"t\":\"group\",\"id\":\"g9\",\"token\":\"x\"}", true, true, "g9"},
                                      {"{\"t\":\"group\",\"sn\":\"77\"}", false, false, ""},
                                      {"[1,2]", false, false, ""},
                                      {" {\"sn\":\"77\"}", false, false, ""},
                                      {"not json", false, false, ""},
                                      {"{}", false, false, ""}}) {
        // An empty result is a normal answer here, so the fields are compared only when there is a
        // card. The id of the refused rows is never looked at.
        const auto card = media_bubbles::cardOf(QString::fromUtf8(k.content));
        EXPECT_EQ(card.has_value(), k.valid) << k.content;
        if (card) {
            EXPECT_EQ(card->group, k.group) << k.content;
            EXPECT_EQ(card->id, QString::fromLatin1(k.id)) << k.content;
        }
    }
}

// Makes a real JPEG in memory, so the thumbnail goes through true image decoding. The gradient
// covers the whole rectangle, which matters because a new QImage has uninitialised pixels.
QByteArray picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(255, 170, 60));
    g.setColorAt(1, QColor(60, 120, 220));
    p.fillRect(image.rect(), g);
    // The painter lets go of the image before it is encoded.
    p.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    image.save(&buffer, "JPEG");
    return out;
}

// The length in seconds is left at 0 for kinds that have none; only the voice note passes one.
Attachment attachment(const QString& fileKey, const QString& name, qint64 size, qint64 seconds = 0) {
    Attachment a;
    a.fileKey = fileKey;
    a.key = QStringLiteral("a2V5");
    a.name = name;
    a.size = size;
    a.seconds = seconds;
    return a;
}

class MediaBubblesViewTest : public ::testing::Test {
protected:
    // The texts exist before the test body starts and go after it ends, so a room and a view made
    // as locals of the body are built and destroyed while they are there.
    void SetUp() override { english = std::make_unique<test::EnglishTexts>(); }
    void TearDown() override { english.reset(); }

    // Builds the group room "g1" over the fixture's fakes and initialises it. The dependencies
    // hold pointers into the fixture, so the controller must not outlive the test. Messages have
    // to be stored under "2:g1", the two first arguments joined, and the caller ends the room with
    // onClose().
    std::unique_ptr<ChatRoomController> room() {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.mediaSend.media = &media;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool) { toasts << text; };
        deps.openMap = [this](double lat, double lng) { maps << qMakePair(lat, lng); };
        deps.openContact = [this](const QString& sn, bool isFriend) { contacts << qMakePair(sn, isFriend); };
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{2, QStringLiteral("g1"), QStringLiteral("Lunch club")});
        c->onInit();
        return c;
    }
    // Asks the delegate for the media box of a row in the same way a paint or a tap would, in the
    // coordinates of the list's viewport. The answer holds only for the current layout: ask again
    // after anything that changes a bubble's width.
    QRect boxOf(ChatRoomView& view, int row) {
        QStyleOptionViewItem option;
        option.initFrom(view.list());
        // This has to follow initFrom(), which sets the rectangle to that of the whole list. The
        // font is set by hand too, because initFrom() does not fill in the item's own font.
        option.rect = view.list()->visualRect(view.model().index(row));
        option.font = view.list()->font();
        auto* delegate = qobject_cast<MessageDelegate*>(view.list()->itemDelegate());
        return delegate->mediaRect(option, view.model().index(row));
    }
    // Gives the middle of the same box, for bubbles where one tap anywhere does one thing.
    QPoint centreOf(ChatRoomView& view, int row) {
        QStyleOptionViewItem option;
        option.initFrom(view.list());
        option.rect = view.list()->visualRect(view.model().index(row));
        option.font = view.list()->font();
        auto* delegate = qobject_cast<MessageDelegate*>(view.list()->itemDelegate());
        return delegate->mediaRect(option, view.model().index(row)).center();
    }

    std::unique_ptr<test::EnglishTexts> english;
    // Manual time, which this file never advances.
    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    FakeRoomMedia media;
    // What the room asked of its host, in order of the calls. The tests read these lists instead
    // of opening a map or a contact.
    QStringList toasts;
    QList<QPair<double, double>> maps;
    QList<QPair<QString, bool>> contacts;
};

// One message of each kind goes into a stored conversation before the room is opened, then the
// rows are tapped one after another. The checks build on each other: the count of opened maps
// after the broken location is compared with the one map opened earlier.
TEST_F(MediaBubblesViewTest, AGroupRoomDrawsEachKindAndTapsReachTheirActions) {
    Friend ann;
    ann.sn = QStringLiteral("42");
    ann.name = QStringLiteral("Ann");
    // Only 42 is a friend. The card below names 77, which is why its tap is expected to report a
    // contact who is not one.
    engine.friendList.set({ann});
    QList<ChatMessage> list;
    list << msg("101", "42", 1, QStringLiteral("Photos from Saturday, and the place for lunch:"));
    ChatMessage image = msg("102", "42", 2, QStringLiteral("{\"filekey\":\"img\"}"));
    image.kind = MsgKind::image;
    Attachment img = attachment(QStringLiteral("img"), QStringLiteral("beach.jpg"), 48000);
    // The thumbnail has a file key of its own, and only that key has bytes in the fake port. The
    // first fetch is later checked to be for "thumb", so a bubble that began with the full picture
    // would fail the test.
    img.thumbFileKey = QStringLiteral("thumb");
    img.thumbKey = QStringLiteral("a2V5");
    media.attachments.insert(image.id, img);
    media.files.insert(QStringLiteral("thumb"), ImMediaFetch{MediaFetchState::ok, picture(320, 240), nullptr});
    list << image;
    ChatMessage location = msg("103", "42", 3,
                               QStringLiteral("{\"lat\":31.2304,\"lng\":121.4737,\"acc\":15,\"addr\":\"88 Century Avenue\",\"src\":\"osm\"}"));
    location.kind = MsgKind::location;
    list << location;
    ChatMessage voice = msg("104", "43", 4, QStringLiteral("{\"filekey\":\"v1\"}"));
    voice.kind = MsgKind::voice;
    media.attachments.insert(voice.id, attachment(QStringLiteral("v1"), QStringLiteral("voice.m4a"), 9000, 7));
    // The bytes are filler of the attachment's stated size. No sound is decoded: the fake port
    // only records that the note was played.
    media.files.insert(QStringLiteral("v1"), ImMediaFetch{MediaFetchState::ok, QByteArray(9000, 'a'), nullptr});
    list << voice;
    ChatMessage card = msg("105", "1001", 5, QStringLiteral("{\"sn\":\"77\",\"name\":\"Bo Chen\"}"));
    card.kind = MsgKind::card;
    card.readByPeer = true;
    list << card;
    ChatMessage file = msg("106", "1001", 6, QStringLiteral("{\"filekey\":\"f1\"}"));
    file.kind = MsgKind::file;
    // The file has an attachment for its name and size but no bytes in the port, as this test
    // never taps it.
    media.attachments.insert(file.id, attachment(QStringLiteral("f1"), QStringLiteral("menu-december.pdf"), 1536));
    list << file;
    // The latitude is text and the longitude is absent, so the content is valid JSON without a
    // usable point.
    ChatMessage broken = msg("107", "43", 7, QStringLiteral("{\"lat\":\"north\"}"));
    broken.kind = MsgKind::location;
    list << broken;
    // The key must match the room's arguments, or the room would find no messages.
    engine.stored[QStringLiteral("2:g1")] = list;

    auto c = room();
    // The view refers to the controller, so it is declared after it and destroyed first.
    ChatRoomView view(*c);
    view.resize(520, 900);
    view.show();
    // Lets the list lay out its rows before their rectangles are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(view.model().rowCount(), 7);
    ASSERT_NE(view.mediaBubbles(), nullptr);
    // The picture loads its thumbnail; its row keeps its height.
    const int imageRow = view.model().rowOf(QStringLiteral("102"));
    const int heightBefore = view.list()->visualRect(view.model().index(imageRow)).height();
    ASSERT_TRUE(test::spinUntil([&] { return view.mediaBubbles()->image(QStringLiteral("102")) != nullptr; }));
    EXPECT_EQ(media.fetched.first(), QStringLiteral("thumb"));
    EXPECT_EQ(view.mediaBubbles()->imageState(image), MediaBubbles::Load::ok);
    // A change of row height would arrive with the pending events, so they are handled before the
    // heights are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.list()->visualRect(view.model().index(imageRow)).height(), heightBefore);
    // Screenshots are written only when the variable names a directory, which is created first
    // because saving does not create it.
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        QDir().mkpath(qEnvironmentVariable("ZK_TEST_SHOTS"));
        view.grab().save(test::shotPath(QStringLiteral("chat_room_group_bubbles")));
    }

    // The voice note plays from the start; its row widens while it plays.
    const QRect idle = boxOf(view, view.model().rowOf(QStringLiteral("104")));
    EXPECT_EQ(idle.width(), media_bubbles::voiceWidth(7, false));
    // A point near the left edge starts the note. The box was measured while idle, and its width
    // changes once the note plays.
    view.tapAt(QPoint(idle.left() + 11, idle.center().y()));
    ASSERT_TRUE(test::spinUntil([&] { return media.plays.size() == 1; }));
    EXPECT_EQ(media.plays[0], std::make_pair(QStringLiteral("104"), qint64(0)));
    EXPECT_TRUE(view.mediaBubbles()->isPlaying(QStringLiteral("104")));
    // The fake has no running clock, so the position moves only when the test reports it: 2000 of
    // 7000 ms.
    media.emitProgress(VoiceProgress{false, QStringLiteral("104"), 2000, 7000});
    EXPECT_EQ(view.mediaBubbles()->voice(QStringLiteral("104")).positionMs, 2000);
    // A tap on the track of the playing note seeks.
    const QRect playing = boxOf(view, view.model().rowOf(QStringLiteral("104")));
    // A note of 7 s is short enough that the minimum width of a playing bubble applies.
    EXPECT_EQ(playing.width(), 160);
    view.tapAt(QPoint(playing.left() + 60, playing.center().y()));
    ASSERT_EQ(media.seeks.size(), 1);
    // Only the open range is checked, because the exact time depends on where the track begins
    // inside the bubble. Neither end may come out of a tap 60 pixels into a box of 160.
    EXPECT_GT(media.seeks[0].second, 0);
    EXPECT_LT(media.seeks[0].second, 7000);

    // The location opens the map at its point; the card opens the contact.
    view.tapAt(centreOf(view, view.model().rowOf(QStringLiteral("103"))));
    ASSERT_EQ(maps.size(), 1);
    EXPECT_DOUBLE_EQ(maps[0].first, 31.2304);
    EXPECT_DOUBLE_EQ(maps[0].second, 121.4737);
    view.tapAt(centreOf(view, view.model().rowOf(QStringLiteral("105"))));
    ASSERT_EQ(contacts.size(), 1);
    EXPECT_EQ(contacts[0], qMakePair(QStringLiteral("77"), false));
    // A location without numbers is broken and does nothing.
    view.tapAt(centreOf(view, view.model().rowOf(QStringLiteral("107"))));
    // Still the one map from the tap on the good location.
    EXPECT_EQ(maps.size(), 1);
    EXPECT_TRUE(toasts.isEmpty());
    // Ends what room() began with onInit().
    c->onClose();
}

}  // namespace
}  // namespace zk
