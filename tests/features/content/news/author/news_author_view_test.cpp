// The author page's header over the news peer: an author's name that looks
// like markup shows as the characters it is, never as rich text (an image tag
// in a name would make every reader's app load its "file").
#include "features/content/news/news_author_controller.h"
#include "features/content/news/ui/news_author_view.h"

#include "services/content/news/news_fixture.h"
#include "services/content/news/news_resident.h"

#include <QAccessible>
#include <QLabel>

namespace zk::test {
namespace news_author_view_test {

class NewsAuthorViewTest : public NewsFixture {};

TEST_F(NewsAuthorViewTest, ANameThatLooksLikeMarkupShowsAsItIs) {
    const peer::NewsPeer::Author writer = news.authors[2];
    // The harmless name first: a label that guesses its format fails there,
    // before the image tag would be read.
    for (const QString& name : {QStringLiteral("<b>Daniel</b> & co"), QStringLiteral("<img src='/dev/zero'>Daniel")}) {
        SCOPED_TRACE(name.toStdString());
        news.authors[2].name = name;
        cache->remove(NewsResident::authorZone());
        NewsAuthorDeps deps;
        deps.repository = repo.get();
        deps.cache = cache;
        deps.service = service;
        NewsAuthor author;
        author.sn = writer.sn;
        NewsAuthorController controller(std::move(deps), author);
        controller.onInit();
        NewsAuthorView view(controller, NewsViewDeps{});
        view.resize(420, 700);
        view.show();
        QLabel* label = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                label = view.findChild<QLabel*>(QStringLiteral("news_author_name"));
                return label && label->text() == name;
            },
            30000));
        // What the label shows, as assistive technology reads it off the label.
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->text(QAccessible::Name).toStdString(), name.toStdString());
    }
}

}  // namespace news_author_view_test
}  // namespace zk::test
