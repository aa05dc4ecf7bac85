// The card picker lists the friends in force but the direct chat's peer,
// follows the friend list while open, and says why it is empty: no friends
// at all, or only the peer.
#include "services/chat/im/ui/card_picker.h"

#include "core/translator.h"
#include "widgets/ui/app_error_state.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The state defaults to a friendship in force, so only the exceptions name one.
Friend person(const char* sn, const char* name, qint64 state = Friend::kActive) {
    Friend f;
    f.sn = QString::fromLatin1(sn);
    f.name = QString::fromLatin1(name);
    f.state = state;
    return f;
}

// Finds the rows by their object name, leaving out two names that share the prefix but are not
// rows. isVisibleTo() asks whether a widget would show if the picker did, so the picker need not
// be shown, and hidden leftovers are not counted.
QStringList rowsOf(const CardPicker& picker) {
    QStringList out;
    for (QWidget* w : picker.findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("chat_card_")) && w->objectName() != QStringLiteral("chat_card_picker") &&
            w->objectName() != QStringLiteral("chat_card_empty") && w->isVisibleTo(&picker))
            out << w->objectName();
    return out;
}

TEST(CardPickerTest, CandidatesLeaveOutThePeerAndFriendshipsNotInForce) {
    const QList<Friend> friends{person("42", "Peer"), person("7", "Ann"), person("8", "Gone", 2), person("9", "Bo")};
    struct Case {
        QList<Friend> friends;
        QString peer;
        QStringList sns;
        QString emptyKey;
    } cases[] = {
        {friends, QStringLiteral("42"), {"7", "9"}, {}},
        {friends, QStringLiteral("g100"), {"42", "7", "9"}, {}},  // a group's id is nobody's sn
        {{person("42", "Peer"), person("8", "Gone", 2)}, QStringLiteral("42"), {}, QStringLiteral("chat_card_none")},
        {{person("8", "Gone", 2)}, QStringLiteral("42"), {}, QStringLiteral("contacts_empty")},
        {{}, QStringLiteral("42"), {}, QStringLiteral("contacts_empty")},
    };
    // An empty emptyKey means the case has candidates and the text is not checked. emptyKey() is
    // not given the peer: one friend in force, as in the third case, gives "chat_card_none", while
    // a list holding only a friendship with state 2 counts as no friends at all.
    for (const Case& c : cases) {
        QStringList sns;
        for (const Friend& f : CardPicker::candidates(c.friends, c.peer)) sns << f.sn;
        EXPECT_EQ(sns, c.sns) << c.peer.toStdString();
        if (!c.emptyKey.isEmpty()) EXPECT_EQ(CardPicker::emptyKey(c.friends), c.emptyKey);
    }
}

TEST(CardPickerTest, TheSheetFollowsTheFriendListAndSaysWhyItIsEmpty) {
    // Declared before the picker, so the list outlives the sheet that follows it.
    Rx<QList<Friend>> friends;
    friends.set({person("42", "Peer")});
    CardPicker picker(friends, QStringLiteral("42"));
    auto* empty = picker.findChild<AppEmptyState*>(QStringLiteral("chat_card_empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageLabel()->text(), zk::tr(QStringLiteral("chat_card_none")));
    EXPECT_TRUE(rowsOf(picker).isEmpty());

    // A friend added while the sheet is open shows at once; the peer never does.
    friends.set({person("42", "Peer"), person("7", "Ann")});
    // No event loop runs between the set and this check, so the rows must be updated within set()
    // itself.
    EXPECT_EQ(rowsOf(picker), QStringList{QStringLiteral("chat_card_7")});
    // More than one empty state may be found under this name, so each of them must be hidden.
    for (AppEmptyState* e : picker.findChildren<AppEmptyState*>(QStringLiteral("chat_card_empty"))) EXPECT_FALSE(e->isVisibleTo(&picker));

    friends.set({});
    EXPECT_TRUE(rowsOf(picker).isEmpty());
    // Here one visible empty state with the right text is enough. The reason has changed while the
    // sheet was open, from only the peer to no friends at all.
    bool saysNoFriends = false;
    for (AppEmptyState* e : picker.findChildren<AppEmptyState*>(QStringLiteral("chat_card_empty")))
        saysNoFriends = saysNoFriends || (e->isVisibleTo(&picker) && e->messageLabel()->text() == zk::tr(QStringLiteral("contacts_empty")));
    EXPECT_TRUE(saysNoFriends);
}

}  // namespace
}  // namespace zk
