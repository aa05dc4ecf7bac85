// The article page over its controller and the news peer: the source is a
// link only for web addresses (a tap opens it in the browser), any other
// address is plain text, and its name shows as it is; a missing article
// shows its retry.
#include "features/content/news/detail/news_detail_controller.h"
#include "features/content/news/detail/ui/news_detail_view.h"
#include "services/content/news/news_fixture.h"
#include "support/english_pack.h"
#include "support/manual_time.h"

#include <QLabel>
#include <QPushButton>

namespace zk::test {
namespace news_detail_view_test {

class NewsDetailViewTest : public NewsFixture {
protected:
    std::unique_ptr<NewsDetailController> make(const QString& id) {
        NewsDetailDeps d;
        d.repository = repo.get();
        d.service = service;
        d.time = time.source();
        d.openExternal = [this](QString url) { opened << url; };
        auto c = std::make_unique<NewsDetailController>(std::move(d), id);
        c->onInit();
        EXPECT_TRUE(spinUntil([&] { return c->detail().get().has_value() || c->failed().get(); }, 30000));
        return c;
    }
    ManualTime time;
    QStringList opened;
};

TEST_F(NewsDetailViewTest, TheSourceIsALinkOnlyForWebAddresses) {
    peer::NewsPeer::Article& a = news.articles.first();
    struct Case {
        const char* url;
        bool link;
    };
    for (const Case k : {Case{"https://daily.example.com/a", true}, Case{"javascript:alert(1)", false},
                         Case{"file:///etc/passwd", false}, Case{"intent://x#Intent;end", false}}) {
        a.sourceurl = QString::fromLatin1(k.url);
        opened.clear();
        auto c = make(a.newsid);
        NewsDetailView view(*c, {});
        QWidget* source = view.findChild<QWidget*>(QStringLiteral("news_source"));
        ASSERT_NE(source, nullptr) << k.url;
        auto* link = qobject_cast<QPushButton*>(source);
        EXPECT_EQ(link != nullptr, k.link) << k.url;
        if (link) {
            link->click();
            EXPECT_EQ(opened, QStringList{QString::fromLatin1(k.url)});
        } else {
            EXPECT_NE(qobject_cast<QLabel*>(source), nullptr) << k.url;
            EXPECT_FALSE(c->openSource());
            EXPECT_TRUE(opened.isEmpty()) << k.url;
        }
    }
}

// The source's name comes from the server: its "&" shows as it is and takes no Alt key.
TEST_F(NewsDetailViewTest, TheSourceLinkShowsAnAmpersandOfItsNameAsItIs) {
    peer::NewsPeer::Article& a = news.articles.first();
    a.source = QStringLiteral("Tea&Coffee Daily");
    a.sourceurl = QStringLiteral("https://daily.example.com/a");
    EnglishPack english;
    Registry::instance().bind<Translator>(&english);
    auto c = make(a.newsid);
    NewsDetailView view(*c, {});
    auto* link = view.findChild<QPushButton*>(QStringLiteral("news_source"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->shortcut().isEmpty()) << link->text().toStdString();
    EXPECT_EQ(link->text(), QStringLiteral("Source: Tea&&Coffee Daily"));
    Registry::instance().bind<Translator>(nullptr);
}

TEST_F(NewsDetailViewTest, AMissingArticleOffersARetry) {
    auto c = make(QStringLiteral("404404"));
    NewsDetailView view(*c, {});
    ASSERT_NE(view.findChild<QWidget*>(QStringLiteral("news_detail_error")), nullptr);
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("news_action_bar"))->isHidden());
    const int before = news.count(QStringLiteral("/news/detail"));
    auto* retry = view.findChild<QPushButton*>(QStringLiteral("news_detail_retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    EXPECT_TRUE(spinUntil([&] { return news.count(QStringLiteral("/news/detail")) == before + 1; }, 30000));
}

}  // namespace news_detail_view_test
}  // namespace zk::test
