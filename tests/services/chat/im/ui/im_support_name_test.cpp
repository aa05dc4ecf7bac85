// Support badges: a conversation name or chat title of a support account gets
// the badge (the title's presence split behind it), any other title shows as
// given, a group never gets one, and badges follow the catalogue's list.
#include "services/chat/im/ui/im_support_name.h"

#include "widgets/ui/app_badge.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk::im_support_name_test {

// supports stands before source because source is initialised from its address. The lambda also
// holds this, so a Catalogue must stay where it was built and not be copied or moved.
struct Catalogue {
    Rx<QStringList> supports{QStringList{"900001"}};
    ImSupportSource source{[this](const QString& sn) { return supports.get().contains(sn); }, &supports};
};

// Asks isHidden() and not isVisible(): the titles are never put on screen, and a child of an
// unshown window is not visible even when nothing has hidden it.
QStringList shownTexts(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->isHidden()) out << l->text();
    return out;
}

TEST(ImSupportName, TitlesOfSupportAccountsShowNameBadgeAndPresence) {
    Catalogue cat;
    // The text is split at the " · " only when the badge applies. The same account as a group, or
    // an ordinary account, keeps the whole title in one label.
    struct Case {
        const char* sn;
        bool group;
        const char* title;
        QStringList texts;
        bool badge;
    } cases[] = {
        {"900001", false, "Help desk · im_online", {"Help desk", "im_online"}, true},
        {"900001", false, "Help desk", {"Help desk"}, true},
        {"900001", true, "Help desk · im_online", {"Help desk · im_online"}, false},
        {"1002", false, "Bob · im_online", {"Bob · im_online"}, false},
        {"", false, "Nobody", {"Nobody"}, false},
    };
    for (const Case& c : cases) {
        // The title comes back without a parent, so the test owns it and the unique_ptr deletes it
        // after each row.
        std::unique_ptr<QWidget> title(imSupportTitle(&cat.source, c.sn, c.title, c.group));
        auto* name = qobject_cast<ImSupportName*>(title.get());
        ASSERT_TRUE(name);
        EXPECT_EQ(name->badgeShown(), c.badge) << c.title;
        EXPECT_EQ(shownTexts(title.get()), c.texts) << c.title;
        QWidget* badge = title->findChild<QWidget*>("im_support_badge");
        ASSERT_TRUE(badge);
        // The badge widget exists in every row and is merely hidden where it does not apply, which
        // is why it can be found first and then asked for its state.
        EXPECT_EQ(!badge->isHidden(), c.badge) << c.title;
        if (c.badge && QString::fromUtf8(c.title).contains("·"))
            EXPECT_TRUE(title->findChild<QLabel*>("im_support_title_status"));
    }
    // Without a catalogue nobody is a support account.
    std::unique_ptr<QWidget> bare(imSupportTitle(nullptr, "900001", "Help", false));
    EXPECT_TRUE(bare->findChild<QWidget*>("im_support_badge")->isHidden());
}

TEST(ImSupportName, BadgesFollowTheCatalogue) {
    // The catalogue is declared before the widgets, so it is destroyed after them and the name
    // never outlives the list it watches.
    Catalogue cat;
    QWidget root;
    auto* name = new ImSupportName(&cat.source, "900002", false, new QLabel("Second desk"), nullptr, nullptr, &root);
    QWidget* badge = name->findChild<QWidget*>("im_support_badge");
    EXPECT_TRUE(badge->isHidden());
    // No events are processed between the change and the check, so the badge has to react within
    // set() itself.
    cat.supports.set({"900001", "900002"});
    EXPECT_FALSE(badge->isHidden());
    cat.supports.set({});
    EXPECT_TRUE(badge->isHidden());
}

TEST(ImSupportName, TheBadgeShowsWholeWhereTheRowFitsAndShrinksFirstWhereItDoesNot) {
    Catalogue cat;
    QWidget root;
    auto* name = new ImSupportName(&cat.source, "900001", false, new QLabel("Echo"), nullptr, nullptr, &root);
    auto* badge = name->findChild<AppBadge*>("im_support_badge");
    ASSERT_TRUE(badge);
    // The hint is the width at which name and badge both fit. The cases below are measured from
    // it: exactly that, 30 pixels less, 40 pixels more.
    const int whole = name->sizeHint().width();
    name->setGeometry(0, 0, whole, name->sizeHint().height());
    root.show();
    // A changed geometry may leave layout requests in the event queue. Delivering them here
    // settles the widths before they are read, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(badge->shownText(), badge->text());
    EXPECT_GE(badge->width(), badge->sizeHint().width());
    // Short of room, the badge gives way to its ellipsis before the name does.
    name->setGeometry(0, 0, whole - 30, name->sizeHint().height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The shown text differs from the full one, which is the ellipsis at work; the badge itself
    // must stay visible and not vanish.
    EXPECT_NE(badge->shownText(), badge->text());
    EXPECT_TRUE(badge->isVisible());
    // Room again: whole again.
    name->setGeometry(0, 0, whole + 40, name->sizeHint().height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(badge->shownText(), badge->text());
}

}  // namespace zk::im_support_name_test
