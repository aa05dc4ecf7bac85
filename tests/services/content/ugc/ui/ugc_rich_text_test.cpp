// The post text as a reader meets it: folding past the line limit and back,
// links that ask before leaving the app, mentions that do not react; the
// author's name, avatar and the quote box; pictures in both skins
// (ZK_TEST_SHOTS, docs/screens/content/ugc).
#include "services/content/ugc/ui/ugc_author_view.h"
#include "services/content/ugc/ui/ugc_rich_text.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace ugc_rich_text_test_detail {

// Puts the whole application into one skin: the registered Themes service first, then the palette
// and style sheet. Needs Themes in the registry, so it may run only after the fixture's SetUp.
// Palette and style sheet belong to the process and outlive a test, which is why TearDown sets
// both back.
void skin(Skins s) {
    Registry::instance().find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

QString suffix(Skins s) {
    return s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light");
}

// Builds one marked stretch of a text from its start offset and length. Both count characters of
// the whole post text, so a test that changes the words before a segment has to move its offset
// too.
UgcRichSeg seg(const char* t, int at, int len, const QString& url = {}) {
    UgcRichSeg r;
    r.t = QString::fromLatin1(t);
    r.at = at;
    r.len = len;
    r.url = url;
    return r;
}

// Must stay long enough to pass four lines in the fixture's 360-pixel window; with a shorter text
// the fold button would not appear and the folding test would wait in vain.
const QString kLong = QStringLiteral(
    "Bought the ceramic pour-over set last week. The glaze is even, the handle stays cool and the filter sits "
    "firmly. Brewing takes a little practice: pour slowly in circles and wait for the bloom. After three mornings "
    "the coffee tastes cleaner than from my old machine. Packaging was careful, every piece wrapped on its own. "
    "Would buy again, and the store answered my question within an hour.");

}  // namespace ugc_rich_text_test_detail

namespace rd = ugc_rich_text_test_detail;

// Gives each test a shown window with a column layout, plus the process-wide services the widgets
// look up: translator, themes and overlay host. The translator and the host are handed over as
// plain pointers to objects the fixture owns, so both have to be unhooked before the fixture dies.
class UgcRichTextTest : public ::testing::Test {
protected:
    // The window is shown before any widget joins it, since isVisible() is true only under a shown
    // parent and the tests wait for widgets to get a width and become visible.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        window.resize(360, 640);
        col = new QVBoxLayout(&window);
        window.show();
        host = std::make_unique<OverlayHost>(&window);
        kitPorts().overlay = host.get();
    }
    // The overlay port is cleared before its host is destroyed, so that nothing can reach a dead
    // host through it. The light skin is restored while Themes is still registered; after the
    // removal the lookup would have nothing to find.
    void TearDown() override {
        kitPorts().overlay = nullptr;
        host.reset();
        Registry::instance().find<Themes>().updateTheme(Skins::light);
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(themeDataOf(Skins::light).palette);
    }
    template <typename W>
    W* add(W* w) {
        col->addWidget(w);
        return w;
    }
    // Several widgets can carry the same object name, so hidden ones are passed over and the first
    // visible match is returned. Null means that none is visible yet, which lets the tests poll it
    // inside spinUntil.
    template <typename W>
    W* shown(const QString& name) {
        for (W* w : window.findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }

    EnglishPack texts;
    QWidget window;
    // Owned by the window, which it is installed on; the fixture only borrows it.
    QVBoxLayout* col = nullptr;
    std::unique_ptr<OverlayHost> host;
};

// Runs the whole cycle once per skin: folded, unfolded, given a new text, folded again. The short
// text beside the long one shows that the button depends on the length.
TEST_F(UgcRichTextTest, FoldsPastTheLimitAndKeepsTheStateAcrossTexts) {
    for (Skins s : {Skins::light, Skins::dark}) {
        rd::skin(s);
        UgcRichTextArgs args;
        args.text = QStringLiteral("Short and sweet.");
        args.prefix = QStringLiteral("Reply to Mia: ");
        args.maxLines = 4;
        auto* shortText = add(new UgcRichText(args));
        args.text = rd::kLong;
        args.prefix.clear();
        // This mention has length zero and so covers no character; the long text must still fold
        // and unfold with it present.
        args.rich = {rd::seg("mention", 0, 0)};
        auto* longText = add(new UgcRichText(args));
        col->addStretch(1);
        // Waits for the long text to be laid out and to offer its button before the short one is
        // checked. A hidden button on the short text then isn't just the state before the first
        // layout.
        ASSERT_TRUE(
            spinUntil([&] { return longText->body()->width() > 0 && longText->foldToggle()->isVisible(); }, 30000));
        EXPECT_FALSE(shortText->exceeds());
        EXPECT_FALSE(shortText->foldToggle()->isVisible());
        EXPECT_TRUE(longText->exceeds());
        EXPECT_EQ(longText->foldToggle()->text(), QStringLiteral("Show more"));
        // The baseline for both directions: unfolding has to exceed this height, and folding again
        // has to come back to it or below.
        const int foldedHeight = longText->body()->height();
        window.grab().save(shotPath(QStringLiteral("ugc_rich_text_folded") + rd::suffix(s)));

        longText->foldToggle()->click();
        ASSERT_TRUE(spinUntil([&] { return longText->body()->height() > foldedHeight; }, 30000));
        EXPECT_TRUE(longText->unfolded());
        EXPECT_EQ(longText->foldToggle()->text(), QStringLiteral("Show less"));
        EXPECT_TRUE(longText->foldToggle()->isVisible()) << "an unfolded text can be folded again";
        window.grab().save(shotPath(QStringLiteral("ugc_rich_text_unfolded") + rd::suffix(s)));

        // A new text for the same component keeps it unfolded; folding again brings the limit back.
        longText->setContent(rd::kLong + QStringLiteral(" Edited."), QString(), {});
        EXPECT_TRUE(longText->unfolded());
        longText->foldToggle()->click();
        // The edited text is longer than the first, yet its folded height may not exceed the old
        // one, because the line limit and not the text sets it.
        ASSERT_TRUE(spinUntil([&] { return longText->body()->height() <= foldedHeight; }, 30000));
        EXPECT_EQ(longText->foldToggle()->text(), QStringLiteral("Show more"));
        // Deleting the two widgets also drops their layout items, which leaves the stretch at
        // index 0. takeAt hands that item to the caller, so it is deleted here, and the next skin
        // starts with an empty column.
        delete shortText;
        delete longText;
        delete col->takeAt(0);
    }
}

TEST_F(UgcRichTextTest, ALinkAsksFirstAndOpensOnlyWhenConfirmed) {
    const QString url = QStringLiteral("https://shop.example/p/7");
    const QString text = QStringLiteral("@Mia see ") + url + QStringLiteral(" for sizes");
    rd::skin(Skins::light);
    QList<QUrl> opened;
    UgcRichTextArgs args;
    args.text = text;
    // "@Mia" takes characters 0 to 3 and " see " the next five, so the link starts at 9 and runs
    // for the length of the address.
    args.rich = {rd::seg("mention", 0, 4), rd::seg("link", 9, int(url.size()), url)};
    // Stands in for the system browser: it records each address and reports success, so the test
    // can tell asking from opening.
    args.launcher = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    auto* rich = add(new UgcRichText(args));
    col->addStretch(1);
    ASSERT_TRUE(spinUntil([&] { return rich->body()->width() > 0; }, 30000));
    // Four pieces: the mention, " see ", the link and " for sizes". The plain text between and
    // after the segments becomes pieces of its own.
    ASSERT_EQ(rich->pieces().size(), 4);
    EXPECT_FALSE(rich->foldToggle()->isVisible()) << "two lines fit the limit";
    UgcRichTextBody* body = rich->body();

    // The mention is coloured only: a click on it asks nothing.
    QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(4, body->height() / 2));
    // Gives a dialog that was queued by the click a chance to appear; without this the check below
    // could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(host->hasOverlay());

    // The point is asked of the body instead of being computed, since it depends on font and
    // wrapping. Looking the link up again at that point proves that the click will land on it.
    const QPoint at = body->pointOfLink(url);
    ASSERT_FALSE(at.isNull());
    EXPECT_EQ(body->linkAt(at), url);
    QTest::mouseClick(body, Qt::LeftButton, {}, at);
    ASSERT_TRUE(
        spinUntil([&] { return shown<QPushButton>(QStringLiteral("confirm_dialog_cancel")) != nullptr; }, 30000));
    // The dialog has to name the full address, so the reader sees where the link leads before
    // agreeing.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("dialog_content"))->property("text").toString(), url);
    window.grab().save(shotPath(QStringLiteral("ugc_rich_text_link_ask")));
    shown<QPushButton>(QStringLiteral("confirm_dialog_cancel"))->click();
    // The launcher list is read only once the overlay has gone, when the cancel has run its
    // course.
    ASSERT_TRUE(spinUntil([&] { return !host->hasOverlay(); }, 30000));
    EXPECT_TRUE(opened.isEmpty());

    // The same link is clicked again: an earlier cancel must not stop it from asking a second
    // time.
    QTest::mouseClick(body, Qt::LeftButton, {}, at);
    ASSERT_TRUE(spinUntil([&] { return shown<QPushButton>(QStringLiteral("confirm_dialog_ok")) != nullptr; }, 30000));
    shown<QPushButton>(QStringLiteral("confirm_dialog_ok"))->click();
    ASSERT_TRUE(spinUntil([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(url)});
}

TEST_F(UgcRichTextTest, AuthorsAndQuotesShowTheirVariants) {
    struct AvatarCase {
        const char* name;
        bool gone;
        bool anon;
        UgcAuthorAvatar::Kind kind;
    };
    // The first case sets both flags to fix their precedence: a deleted account shows as gone even
    // if the post was anonymous.
    for (const AvatarCase& c : {AvatarCase{"deleted and anonymous", true, true, UgcAuthorAvatar::Kind::gone},
                                AvatarCase{"anonymous", false, true, UgcAuthorAvatar::Kind::anon},
                                AvatarCase{"account", false, false, UgcAuthorAvatar::Kind::account}}) {
        SCOPED_TRACE(c.name);
        UgcAuthor a;
        a.name = QStringLiteral("Mia");
        a.sn = QStringLiteral("1001");
        a.gone = c.gone;
        a.anon = c.anon;
        UgcAuthorAvatar avatar(a, 16);
        EXPECT_EQ(avatar.kind(), c.kind);
        // The size argument is half the side: 16 gives a 32 by 32 widget.
        EXPECT_EQ(avatar.size(), QSize(32, 32));
        // These three checks compare presence with the expected kind, so each variant must show
        // its own mark and also lack those of the other two.
        EXPECT_EQ(avatar.findChild<AppUnavailableAvatar*>() != nullptr, c.kind == UgcAuthorAvatar::Kind::gone);
        EXPECT_EQ(avatar.findChild<ImAvatar*>() != nullptr, c.kind == UgcAuthorAvatar::Kind::account);
        EXPECT_EQ(avatar.objectName() == QStringLiteral("ugc-anon-avatar"), c.kind == UgcAuthorAvatar::Kind::anon);
        if (c.gone) EXPECT_EQ(UgcAuthorName(a, 12).text(), zk::tr(QStringLiteral("ugc_gone_user")));
    }

    struct QuoteCase {
        const char* name;
        bool deleted;
        bool muted;
        QString shown;
    };
    for (Skins s : {Skins::light, Skins::dark}) {
        rd::skin(s);
        QWidget* box = add(new QWidget);
        auto* list = new QVBoxLayout(box);
        // Deleted wins over muted, and either one replaces the quoted words by a notice. Only the
        // plain case shows name and text, joined as "Mia: ...".
        for (const QuoteCase& c :
             {QuoteCase{"deleted even when muted", true, true, QStringLiteral("The quoted post was deleted")},
              QuoteCase{"muted", false, true, QStringLiteral("The quoted post is from a muted user")},
              QuoteCase{"shown", false, false,
                        QStringLiteral("Mia: The handle stays cool and the filter sits firmly.")}}) {
            SCOPED_TRACE(c.name);
            UgcQuote q;
            q.postid = QStringLiteral("p9");
            q.name = QStringLiteral("Mia");
            q.text = QStringLiteral("The handle stays cool and the filter sits firmly.");
            q.deleted = c.deleted;
            q.muted = c.muted;
            auto* block = new UgcQuoteBlock(q, box);
            EXPECT_EQ(block->objectName(), QStringLiteral("ugc-quote-p9"));
            EXPECT_EQ(block->shownText(), c.shown);
            list->addWidget(block);
        }
        UgcAuthor anon;
        // Name and account number stay empty here, so the anonymous variant has to draw without
        // them.
        anon.anon = true;
        auto* row = new QHBoxLayout;
        row->addWidget(new UgcAuthorAvatar(anon, 16, {}, box));
        row->addWidget(new UgcAuthorName(anon, 13, box), 1);
        list->addLayout(row);
        col->addStretch(1);
        QCoreApplication::processEvents();
        window.grab().save(shotPath(QStringLiteral("ugc_quote_block") + rd::suffix(s)));
        // The box is parent to the quote blocks, avatar and name, so one delete removes them all.
        // The stretch is then the only item left in the column.
        delete box;
        delete col->takeAt(0);
    }
}

}  // namespace zk::test
