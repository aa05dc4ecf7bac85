// The file viewer: which files show as text (size, name, mime, strict UTF-8),
// the card and its share-or-save, expiry with a forced retry, and notices of
// this message only.
#include "features/chat/room/file_viewer_controller.h"
#include "features/chat/room/ui/file_viewer.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace zk {
namespace {

ChatMessage fileMessage(const QString& id, const QString& name, const QString& mime = {}) {
    ChatMessage m;
    m.id = id;
    m.convkey = QStringLiteral("1:2002");
    m.kind = MsgKind::file;
    m.fromsn = QStringLiteral("2002");
    m.content = QStringLiteral(R"({"filekey":"f-%1","key":"a2V5","name":"%2","mime":"%3","size":2048})")
                    .arg(id, name, mime);
    return m;
}

TEST(FileViewerTest, OnlySmallStrictUtf8FilesNamedOrTypedAsTextShowAsText) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString name;
        QString mime;
        bool text;
    };
    const QByteArray big(FileViewerController::kTextMax, 'a');
    const QList<Case> cases = {
        {"a .log of exactly 256 KiB", big, "run.log", "", true},
        {"one byte more", big + "a", "run.log", "", false},
        {"a .txt with invalid UTF-8", QByteArray("ok \xff\xfe"), "a.txt", "", false},
        {"json by mime, no extension", "{}", "data", "application/json", true},
        {"XML by mime", "<a/>", "x", "application/xml", true},
        {"Text/Plain by mime", "hi", "x.bin", "Text/Plain", true},
        {"an upper-case .YML", "a: 1", "CONF.YML", "", true},
        {"a picture", "\x89PNG", "p.png", "image/png", false},
        {"a .csv in UTF-8", "名,值", "t.csv", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileViewerController::textPreview(c.bytes, c.name, c.mime).has_value(), c.text) << c.what;
}

class FileViewerFlowTest : public ::testing::Test {
protected:
    std::unique_ptr<FileViewerController> open(const ChatMessage& m) {
        FileViewerDeps d;
        d.fetch = [this](Attachment, int kind, ImFetchOptions o) -> QCoro::Task<ImMediaFetch> {
            kinds << kind;
            forces << o.force;
            co_return result;
        };
        d.mySn = [] { return QStringLiteral("1001"); };
        d.share = [this](QByteArray bytes, QString, QString name) -> QCoro::Task<> {
            shared << name + QLatin1Char(':') + QString::fromUtf8(bytes);
            co_return;
        };
        d.onRecall = [this](QObject* ctx, std::function<void(const ChatMessage&)> fn) {
            recalls.append({ctx, std::move(fn)});
        };
        return std::make_unique<FileViewerController>(d, m);
    }
    void recall(const ChatMessage& m) {
        for (const auto& [ctx, fn] : recalls)
            if (ctx) fn(m);
    }
    void shot(QWidget& w, const QString& name) {
        const QString dir = qEnvironmentVariable("ZK_TEST_SHOTS");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w.grab().save(dir + QLatin1Char('/') + name);
    }

    ImMediaFetch result{MediaFetchState::ok, QByteArray("line one\nline two"), nullptr};
    QList<int> kinds;
    QList<bool> forces;
    QStringList shared;
    QList<std::pair<QPointer<QObject>, std::function<void(const ChatMessage&)>>> recalls;
};

TEST_F(FileViewerFlowTest, ATextFileShowsAsTextAndAnyFileGoesToTheShareOrSaveStep) {
    auto c = open(fileMessage(QStringLiteral("m1"), QStringLiteral("notes.txt")));
    FileViewerView view(*c);
    view.resize(420, 640);
    test::await(c->load());
    EXPECT_EQ(kinds, QList<int>{MsgKind::file});
    auto* body = view.findChild<QStackedWidget*>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->currentWidget()->objectName(), QStringLiteral("file_viewer_text"));
    EXPECT_EQ(view.findChild<QPlainTextEdit*>(QStringLiteral("file_viewer_text"))->toPlainText(),
              QStringLiteral("line one\nline two"));
    shot(view, QStringLiteral("file_viewer_text.png"));
    c->share();
    EXPECT_EQ(shared, QStringList{QStringLiteral("notes.txt:line one\nline two")});

    result = ImMediaFetch{MediaFetchState::ok, QByteArray("\x00\x01", 2), nullptr};
    auto binary = open(fileMessage(QStringLiteral("m2"), QStringLiteral("report.pdf"), QStringLiteral("application/pdf")));
    FileViewerView card(*binary);
    card.resize(420, 640);
    test::await(binary->load());
    EXPECT_EQ(card.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("file_viewer_card"));
    shot(card, QStringLiteral("file_viewer_card.png"));
}

TEST_F(FileViewerFlowTest, ExpiredMediaRetriesWithForceAndOnlyThisMessagesRecallCounts) {
    const ChatMessage shown = fileMessage(QStringLiteral("m1"), QStringLiteral("a.txt"));
    auto c = open(shown);
    result = ImMediaFetch::of(MediaFetchState::expired);
    test::await(c->load());
    EXPECT_TRUE(c->expired().get());
    EXPECT_TRUE(c->errorText().get().isEmpty());
    result = ImMediaFetch{MediaFetchState::ok, QByteArray("x"), nullptr};
    c->retry();
    ASSERT_TRUE(test::spinUntil([&] { return c->bytes().get().has_value(); }));
    EXPECT_EQ(forces, (QList<bool>{false, true}));
    EXPECT_FALSE(c->expired().get());

    ChatMessage other = shown;
    other.id = QStringLiteral("m9");
    recall(other);
    EXPECT_TRUE(c->bytes().get().has_value());
    recall(shown);
    EXPECT_FALSE(c->bytes().get().has_value());
    EXPECT_EQ(c->errorText().get(), zk::tr(QStringLiteral("chat_recalled")));
}

}  // namespace
}  // namespace zk
