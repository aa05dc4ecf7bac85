// Publishing through the app's own composition root against the test peer: the
// dashboard's write icon opens the editor, a picture and a shop block go in,
// the community guidelines are read to the end and accepted once, and the
// article reaches the server with both blocks; the page then gives way to the
// user's own articles. Pictures of the editor and the guidelines, light and dark.
// A submit a rule refuses says so at the field, scrolled into view with its error.
#include "features/content/news/publish/news_publish_controller.h"
#include "features/content/news/publish/ui/news_publish_view.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "routing/navigation.h"
#include "support/block_fakes.h"
#include "support/composed_app_test.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "support/await.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace zk::test {
namespace news_publish_wiring_test {

// Encodes a 640 by 400 drawing into a real JPEG in memory. The bytes have to decode, because
// Pictures::imageSize reads the dimensions back out of them.
QByteArray picture() {
    QImage img(640, 400, QImage::Format_RGB32);
    img.fill(QColor(40, 110, 170));
    QPainter p(&img);
    p.setBrush(QColor(250, 200, 60));
    p.drawEllipse(QPoint(480, 120), 60, 60);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// The picker of the kit with a real picture; its thumbnail is the picture itself.
class Pictures : public FakeBlockPlatform {
public:
    // Hands the picked bytes back unchanged and ignores the three numbers, so the picture that
    // goes on from here is byte for byte the one picture() made.
    QCoro::Task<QByteArray> compressJpeg(QByteArray bytes, int, int, int) override { co_return bytes; }
    // Decodes the bytes to measure them: picture() gives 640x400, while bytes that are no image
    // give an empty size.
    QSize imageSize(const QByteArray& bytes) override { return QImage::fromData(bytes).size(); }
};

class NewsPublishWiringTest : public ComposedAppTest {
protected:
    // The store listens before the news peer is given it. A failed ASSERT_TRUE leaves this method
    // only, before any media is installed, so the tests look at HasFatalFailure after composing.
    void installPeer() override {
        kex.setSessionSn(QStringLiteral("1001"));
        ASSERT_TRUE(store.listen(0));
        freshAccount.newsPeer().installMedia(store);
        files.publicSorts.insert(QStringLiteral("news_image"));
        files.publicSorts.insert(QStringLiteral("news_thumb"));
    }
    // Pending events run first so the grab shows settled widgets, and snackbar cards are hidden so
    // that they don't cover the page. The result of save is not checked: the pictures are for
    // looking at, and a failed write does not fail a test.
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->grab().save(test::shotPath(name));
    }

    // The editor from the dashboard's write icon.
    NewsPublishView* openEditor() {
        // Each step gives up with a null pointer when its widget does not appear, because gtest's
        // ASSERT macros can't be used in a method that returns a value. The caller has to assert
        // on the result.
        auto* compose = shown<QToolButton>(QStringLiteral("news_compose"), 15000);
        if (!compose) return nullptr;
        compose->click();
        auto* publish = shown<QWidget>(QStringLiteral("news_menu_opt-publish"), 15000);
        if (!publish) return nullptr;
        // The menu option is found as a plain QWidget, which has no click(), so it gets a real
        // press and release at a point near its top left corner.
        QTest::mouseClick(publish, Qt::LeftButton, {}, QPoint(20, 20));
        return shown<NewsPublishView>(QStringLiteral("news_publish_view"), 30000);
    }

    peer::ObjectStore store;
    // Declared after store because it is built from it: members are made in order of declaration
    // and destroyed in reverse, so the store outlives this peer.
    peer::FilePeer files{peer, store};
};

// Each case breaks one rule of an otherwise valid article, scrolls the field away, submits, and
// checks that the field comes back with its own error. The cases share one editor, so each must
// mend what it broke or the next would meet two faults.
TEST_F(NewsPublishWiringTest, ARefusedSubmitShowsTheFieldWithItsErrorInView) {
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    // A low window, so that the long body pushes the fields out of the viewport.
    window->resize(480, 640);
    NewsPublishView* view = openEditor();
    ASSERT_NE(view, nullptr);
    NewsPublishController* c = view->controller();
    ASSERT_NE(c, nullptr);
    auto* editor = view->findChild<QWidget*>(QStringLiteral("block-editor"));
    ASSERT_NE(editor, nullptr);
    auto* scroll = editor->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A body several screens long, so every field can be out of view.
    for (int i = 0; i < 12; ++i) {
        // The first pass fills the block the editor opens with, so twelve paragraphs take eleven
        // calls of addText. Each pass then writes into the last block.
        if (i > 0) c->addText();
        c->editor().blocks().get().last()->textCtrl->setText(QStringLiteral("Paragraph %1 of a long article.").arg(i));
    }
    // Title and section are valid from here on, which leaves the broken field of a case as the one
    // reason for a refusal.
    c->titleInput().setText(QStringLiteral("Sunny market day"));
    c->selectSort(QStringLiteral("3"));

    // A widget scrolled away still reports itself visible, so its rectangle is mapped into the
    // viewport and must fit there whole. In a viewport 400 high, a field 60 high at y 360 ends
    // beyond the edge and counts as out of view.
    const auto inView = [scroll](QWidget* w) {
        const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return w->isVisible() && scroll->viewport()->rect().contains(r);
    };
    struct Case {
        const char* name;
        const char* input;  // the field's input, or the pick field itself
        std::function<void()> breakIt, mendIt;
        bool fromTheEnd;  // the page scrolled to its end before the submit, else to its top
    } cases[] = {
        {"empty title", "news_title_field", [c] { c->titleInput().setText(QString()); },
         [c] { c->titleInput().setText(QStringLiteral("Sunny market day")); }, true},
        {"no section", "news_sort_field", [c] { c->selectSort(QString()); }, [c] { c->selectSort(QStringLiteral("3")); },
         true},
        {"plain link", "news_source_url", [c] { c->sourceUrlInput().setText(QStringLiteral("http://example.com")); },
         [c] { c->sourceUrlInput().setText(QString()); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.breakIt();
        QScrollBar* bar = scroll->verticalScrollBar();
        // The scroll range grows only as the layout catches up with the text. A range above one
        // viewport height means the top and the end share no row: with a viewport of 500 and a
        // maximum of 501, the end view starts below the top one.
        ASSERT_TRUE(spinUntil([&] { return bar->maximum() > scroll->viewport()->height(); }));
        bar->setValue(k.fromTheEnd ? bar->maximum() : 0);
        auto* input = shown<QWidget>(QString::fromLatin1(k.input));
        ASSERT_NE(input, nullptr);
        // Without this precondition the later check could pass although the submit scrolled
        // nothing.
        ASSERT_FALSE(inView(input)) << "the field starts out of view";
        enabled<QPushButton>(QStringLiteral("news_publish_submit"))->click();
        // Read straight after the click with no waiting, so the refusal has to be set within the
        // click itself.
        ASSERT_TRUE(c->issue().get().has_value());
        const QString text = c->issue().get()->text;
        // The error line is the field's own, and both show in the viewport.
        QWidget* field = input;
        // The name may belong to an input inside the field or to the field itself, so the walk
        // starts at the widget found and climbs to the first text or pick field. It ends null if
        // no ancestor is one.
        while (field && !qobject_cast<AppTextField*>(field) && !qobject_cast<AppPickField*>(field))
            field = field->parentWidget();
        ASSERT_NE(field, nullptr);
        // Stays null both when the label is missing and when it carries another text, so a
        // different field's message can't satisfy the test.
        QWidget* error = nullptr;
        if (auto* t = qobject_cast<AppTextField*>(field)) {
            auto* l = t->findChild<QLabel*>(QStringLiteral("app_text_field_error"));
            if (l && l->text() == text) error = l;
        } else if (auto* l = field->findChild<ClampedLabel*>(QStringLiteral("app_pick_field_error"))) {
            if (l->text() == text) error = l;
        }
        ASSERT_NE(error, nullptr) << text.toStdString();
        // Both must be in view at the same moment, and the scrolling may need a few turns of the
        // event loop.
        EXPECT_TRUE(spinUntil([&] { return inView(error) && inView(input); }))
            << "scrolled to " << bar->value() << " of " << bar->maximum();
        EXPECT_EQ(freshAccount.newsPeer().count(QStringLiteral("/news/publish")), 0);
        // Mended, the error goes without another submit.
        k.mendIt();
        EXPECT_TRUE(spinUntil([&] { return !error->isVisible(); }));
        EXPECT_FALSE(c->issue().get().has_value());
    }
}

TEST_F(NewsPublishWiringTest, ArticleWithAPictureAndAShopBlockGoesOutFromTheWriteIcon) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    // The news peer's product check is answered from the shop peer's own list, and both ids must
    // match, so the shop block added below refers to a product that exists.
    news.productExists = [this](const QString& merchantid, const QString& productid) {
        for (const auto& p : shop.products())
            if (p.merchantid == merchantid && p.productid == productid) return true;
        return false;
    };
    ASSERT_FALSE(shop.products().isEmpty());
    const auto& product = shop.products().first();
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    Pictures pictures;
    pictures.picks << QList<QByteArray>{picture()};
    kitPorts().blockMedia = &pictures;

    auto* compose = shown<QToolButton>(QStringLiteral("news_compose"), 15000);
    ASSERT_NE(compose, nullptr);
    compose->click();
    auto* publish = shown<QWidget>(QStringLiteral("news_menu_opt-publish"), 15000);
    ASSERT_NE(publish, nullptr);
    QTest::mouseClick(publish, Qt::LeftButton, {}, QPoint(20, 20));
    auto* view = shown<NewsPublishView>(QStringLiteral("news_publish_view"), 30000);
    ASSERT_NE(view, nullptr);
    NewsPublishController* c = view->controller();
    ASSERT_NE(c, nullptr);

    auto* title = shown<QPlainTextEdit>(QStringLiteral("news_title_field"));
    ASSERT_NE(title, nullptr);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Sunny market day "));
    // The sun sign has no key to simulate, so it is inserted as text; the wait below checks that
    // typed and inserted parts reach the controller as one title.
    title->insertPlainText(QStringLiteral("☀️"));
    ASSERT_TRUE(spinUntil([&] { return c->titleInput().value() == QStringLiteral("Sunny market day ☀️"); }));
    c->selectSort(QStringLiteral("3"));
    c->editor().blocks().get().first()->textCtrl->setText(QStringLiteral("Stalls opened early."));
    test::await(c->editor().addImages());
    // The end of addImages is not taken as the end of the upload: the block must be there and
    // nothing may still be uploading before the submit.
    ASSERT_TRUE(spinUntil([&] { return c->editor().imageCount() == 1 && !c->uploading(); }, 30000));
    c->addShop({{QStringLiteral("kind"), QStringLiteral("1")},
                {QStringLiteral("merchantid"), product.merchantid},
                {QStringLiteral("productid"), product.productid}});
    ASSERT_EQ(news_publish::shopCount(c->blocks().get()), 1);

    // The guidelines come first; their box waits until the text was read to its end.
    for (const auto& [skin, suffix] :
         {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        view = shown<NewsPublishView>(QStringLiteral("news_publish_view"), 30000);
        ASSERT_NE(view, nullptr);
        shot(QStringLiteral("news_publish_") + suffix);
        enabled<QPushButton>(QStringLiteral("news_publish_submit"))->click();
        auto* sheet = shown<NewsGuidelinesSheet>(QStringLiteral("news_guidelines"), 30000);
        ASSERT_NE(sheet, nullptr);
        shot(QStringLiteral("news_guidelines_") + suffix);
        // The light pass goes on to dismiss its sheet and prove nothing was sent. The dark pass
        // stops here with the sheet still open, and the acceptance below works on that one.
        if (skin == Skins::dark) break;
        // Dismissed, nothing is sent.
        closeOverlay(sheet);
        // A timeout of 0 makes each look a single probe, leaving the waiting to spinUntil.
        ASSERT_TRUE(spinUntil([&] { return !shown<NewsGuidelinesSheet>(QStringLiteral("news_guidelines"), 0); }));
        EXPECT_EQ(news.count(QStringLiteral("/news/publish")), 0);
    }
    auto* sheet = shown<NewsGuidelinesSheet>(QStringLiteral("news_guidelines"));
    ASSERT_NE(sheet, nullptr);
    auto* agree = shown<QCheckBox>(QStringLiteral("news_guidelines_agree"));
    ASSERT_NE(agree, nullptr);
    QScrollBar* bar = sheet->scroll()->verticalScrollBar();
    // A text that fits, or overflows by no more than the slack, needs no scrolling, so the box is
    // expected to be locked only above that.
    if (bar->maximum() > NewsGuidelinesSheet::kReadSlack) EXPECT_FALSE(agree->isEnabled());
    bar->setValue(bar->maximum());
    ASSERT_TRUE(spinUntil([&] { return agree->isEnabled(); }));
    agree->click();
    enabled<QPushButton>(QStringLiteral("news_guidelines_continue"))->click();

    // Exactly one publish in the whole test: the submit dismissed in the light pass added none,
    // and accepting the guidelines sends the article without another press of submit.
    ASSERT_TRUE(spinUntil([&] { return news.count(QStringLiteral("/news/publish")) == 1; }, 30000));
    EXPECT_EQ(news.count(QStringLiteral("/news/consent")), 1);
    ASSERT_TRUE(spinUntil([&] { return currentRouteName() == QStringLiteral("/news_mine"); }, 30000))
        << currentRouteName().toStdString();
    const peer::NewsPeer::Article& article = news.articles.last();
    EXPECT_EQ(article.owner, QStringLiteral("1001"));
    EXPECT_EQ(article.state, 1);  // waits for review
    QStringList kinds;
    // A block without a "t" adds an empty entry, so it shows up as a mismatch in the comparison
    // below. The expected order is the order in which text, picture and shop were added.
    for (const Json& b : article.blocks) kinds << QString::fromStdString(b.value("t", std::string()));
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("p"), QStringLiteral("img"), QStringLiteral("shop")}));
    EXPECT_FALSE(article.thumbs.isEmpty());
    find<Themes>().updateTheme(Skins::light);
    // The port holds a plain pointer to the local pictures, which is destroyed when the test
    // returns.
    kitPorts().blockMedia = nullptr;
}

}  // namespace news_publish_wiring_test
}  // namespace zk::test
