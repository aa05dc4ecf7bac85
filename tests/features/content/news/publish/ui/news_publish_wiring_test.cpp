// Publishing through the app's own composition root against the test peer: the
// dashboard's write icon opens the editor, a picture and a shop block go in,
// the community guidelines are read to the end and accepted once, and the
// article reaches the server with both blocks; the page then gives way to the
// user's own articles. Pictures of the editor and the guidelines, light and dark.
#include "features/content/news/publish/news_publish_controller.h"
#include "features/content/news/publish/ui/news_publish_view.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "routing/navigation.h"
#include "support/block_fakes.h"
#include "support/composed_app_test.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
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
    QCoro::Task<QByteArray> compressJpeg(QByteArray bytes, int, int, int) override { co_return bytes; }
    QSize imageSize(const QByteArray& bytes) override { return QImage::fromData(bytes).size(); }
};

class NewsPublishWiringTest : public ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QStringLiteral("1001"));
        ASSERT_TRUE(store.listen(0));
        freshAccount.newsPeer().installMedia(store);
        files.publicSorts.insert(QStringLiteral("news_image"));
        files.publicSorts.insert(QStringLiteral("news_thumb"));
    }
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->grab().save(test::shotPath(name));
    }

    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
};

TEST_F(NewsPublishWiringTest, ArticleWithAPictureAndAShopBlockGoesOutFromTheWriteIcon) {
    peer::NewsPeer& news = freshAccount.newsPeer();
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
    title->insertPlainText(QStringLiteral("☀️"));
    ASSERT_TRUE(spinUntil([&] { return c->titleInput().value() == QStringLiteral("Sunny market day ☀️"); }));
    c->selectSort(QStringLiteral("3"));
    c->editor().blocks().get().first()->textCtrl->setText(QStringLiteral("Stalls opened early."));
    test::await(c->editor().addImages());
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
        if (skin == Skins::dark) break;
        // Dismissed, nothing is sent.
        closeOverlay(sheet);
        ASSERT_TRUE(spinUntil([&] { return !shown<NewsGuidelinesSheet>(QStringLiteral("news_guidelines"), 0); }));
        EXPECT_EQ(news.count(QStringLiteral("/news/publish")), 0);
    }
    auto* sheet = shown<NewsGuidelinesSheet>(QStringLiteral("news_guidelines"));
    ASSERT_NE(sheet, nullptr);
    auto* agree = shown<QCheckBox>(QStringLiteral("news_guidelines_agree"));
    ASSERT_NE(agree, nullptr);
    QScrollBar* bar = sheet->scroll()->verticalScrollBar();
    if (bar->maximum() > NewsGuidelinesSheet::kReadSlack) EXPECT_FALSE(agree->isEnabled());
    bar->setValue(bar->maximum());
    ASSERT_TRUE(spinUntil([&] { return agree->isEnabled(); }));
    agree->click();
    enabled<QPushButton>(QStringLiteral("news_guidelines_continue"))->click();

    ASSERT_TRUE(spinUntil([&] { return news.count(QStringLiteral("/news/publish")) == 1; }, 30000));
    EXPECT_EQ(news.count(QStringLiteral("/news/consent")), 1);
    ASSERT_TRUE(spinUntil([&] { return currentRouteName() == QStringLiteral("/news_mine"); }, 30000))
        << currentRouteName().toStdString();
    const peer::NewsPeer::Article& article = news.articles.last();
    EXPECT_EQ(article.owner, QStringLiteral("1001"));
    EXPECT_EQ(article.state, 1);  // waits for review
    QStringList kinds;
    for (const Json& b : article.blocks) kinds << QString::fromStdString(b.value("t", std::string()));
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("p"), QStringLiteral("img"), QStringLiteral("shop")}));
    EXPECT_FALSE(article.thumbs.isEmpty());
    find<Themes>().updateTheme(Skins::light);
    kitPorts().blockMedia = nullptr;
}

}  // namespace news_publish_wiring_test
}  // namespace zk::test
