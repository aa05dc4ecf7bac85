// The resource list card: rows in the given order keyed by id, the off badge,
// the seats or staff line with the schedule, handles and the add row only
// for a user who may edit, the empty line only for one who may not; taps open,
// a long press deletes, a drag reports the move. Pictures of both cases.
#include "page_parts/shop/resource/ui/shop_res_list_card.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::shop_res_list_card_test {

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

// Builds a list card through show(), then checks it by looking up child widgets by object name and
// by sending mouse events whose callbacks write into the fixture's recording fields. The card's
// texts come from the Translator bound in the Registry and its time from a ManualTime, so SetUp
// has to run before a card is built and a long press needs no real wait. Each show() replaces the
// card, while the recordings keep growing until the test ends.
class ShopResListCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Registry gets the address of a fixture member that dies with the test, so TearDown
        // has to bind null again.
        Registry::instance().bind<Translator>(&texts);
        // No skin registered: the light one, as a first start shows it.
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        // The card goes first, so that no widget is left when its translator is unbound and the
        // style sheet is cleared.
        card.reset();
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }

    // Four rows, each for a different case: a plain room, a room that is off with its own schedule
    // and only a Chinese name, a staff resource with its member's name, and one without.
    static QList<ShopResource> rooms() {
        ShopResource a = ShopResource::fromJson(
            Json{{"resourceid", "9001"}, {"kind", 1}, {"name", Json{{"en", "Room A"}}}, {"seats", 4}});
        ShopResource b = ShopResource::fromJson(Json{{"resourceid", "9002"},
                                                     {"kind", 1},
                                                     {"name", Json{{"zh", "二号房"}}},
                                                     {"seats", 2},
                                                     {"state", 2},
                                                     {"sched", Json{{"follow", false}}}});
        ShopResource staff = ShopResource::fromJson(
            Json{{"resourceid", "9003"}, {"kind", 2}, {"name_text", "Aminah"}, {"staff_name", "Aminah binti Ali"}});
        ShopResource unnamed =
            ShopResource::fromJson(Json{{"resourceid", "9004"}, {"kind", 2}, {"name", Json{{"en", "Desk"}}}});
        return {a, b, staff, unnamed};
    }

    // The fixture owns the card. The returned pointer, and widgets found in it, dangle after the
    // next show() or TearDown.
    ShopResListCard* show(bool canEdit, QList<ShopResource> resources) {
        ShopResListCardArgs a;
        a.store.merchantid = QStringLiteral("1001");
        // The store's language differs from the UI language set below, so a name that falls back
        // to it can be told from one found directly.
        a.store.lang = QStringLiteral("zh");
        a.resources = std::move(resources);
        a.canEdit = canEdit;
        a.uiLang = QStringLiteral("en");
        a.onOpen = [this](const ShopResource& r) { opened << r.resourceid; };
        a.onDelete = [this](const ShopResource& r) { deleted << r.resourceid; };
        a.onReorder = [this](int from, int to) { moves << qMakePair(from, to); };
        a.onAdd = [this] { ++added; };
        a.time = time.source();
        card = std::make_unique<ShopResListCard>(std::move(a));
        // The height follows the content, so that all rows have room; the drag in the editor test
        // aims at a point near the list's bottom edge.
        card->resize(400, card->sizeHint().height());
        card->show();
        // Lets pending show and layout events run, so that clicks and coordinate mapping work on
        // final geometry.
        QCoreApplication::processEvents();
        return card.get();
    }
    // Gives null when no descendant has that name and type, which is how the tests check that a
    // part is absent.
    template <typename W = QWidget>
    W* child(const QString& name) {
        return card->findChild<W*>(name);
    }
    // Answers a marker text when the row or its label is missing, so a comparison fails with a
    // readable value instead of following a null pointer.
    QString subtitle(const QString& id) {
        QWidget* row = child(QStringLiteral("shopres_r_") + id);
        if (!row) return QStringLiteral("<no row>");
        auto* l = row->findChild<QLabel*>(QStringLiteral("app_record_subtitle"));
        return l ? l->text() : QStringLiteral("<no subtitle>");
    }
    void picture(const QString& name) {
        card->resize(400, card->sizeHint().height());
        QCoreApplication::processEvents();
        // A fatal assertion only leaves this helper. Callers with more steps to come wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_TRUE(card->grab().save(test::shotPath(name)));
    }

    EnglishTexts texts;
    test::ManualTime time{1'767'225'600'000};
    // Declared after texts and time, so even without the reset in TearDown it would be destroyed
    // before them.
    std::unique_ptr<ShopResListCard> card;
    QStringList opened, deleted;
    QList<QPair<int, int>> moves;
    int added = 0;
};

TEST_F(ShopResListCardTest, AnEditorSeesHandlesBadgesLinesAndTheAddRow) {
    show(true, rooms());
    ASSERT_NE(child(QStringLiteral("shopres_res_list")), nullptr);
    for (const char* id : {"9001", "9002", "9003", "9004"}) {
        EXPECT_NE(child(QStringLiteral("shopres_r_") + id), nullptr) << id;
        EXPECT_NE(child(QStringLiteral("shopres_r_drag_") + id), nullptr) << id;
    }
    EXPECT_EQ(child(QStringLiteral("shopres_r_off_9001")), nullptr);
    EXPECT_NE(child(QStringLiteral("shopres_r_off_9002")), nullptr);
    EXPECT_EQ(subtitle("9001"), QStringLiteral("4 seats \u00b7 Follows the opening hours"));
    EXPECT_EQ(subtitle("9002"), QStringLiteral("2 seats \u00b7 Own schedule"));
    EXPECT_EQ(subtitle("9003"), QStringLiteral("Aminah binti Ali \u00b7 Follows the opening hours"));
    // A staff resource without a member's name shows only its schedule.
    EXPECT_EQ(subtitle("9004"), QStringLiteral("Follows the opening hours"));
    // No name in the UI language: the store's language.
    EXPECT_EQ(child<QLabel>(QStringLiteral("shopres_r_name_9002"))->text(), QStringLiteral("二号房"));
    EXPECT_NE(child(QStringLiteral("shopres_res_add")), nullptr);
    EXPECT_EQ(child(QStringLiteral("shopres_res_none")), nullptr);
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopres_list_card_edit")));

    // The click is sent to the AppRecordRow inside the named widget, not to the named widget
    // itself.
    QTest::mouseClick(child(QStringLiteral("shopres_r_9001"))->findChild<AppRecordRow*>(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"9001"});
    QTest::mouseClick(child(QStringLiteral("shopres_res_add")), Qt::LeftButton);
    EXPECT_EQ(added, 1);

    // A long press deletes.
    auto* row = child(QStringLiteral("shopres_r_9002"))->findChild<AppRecordRow*>();
    // Press and release at one point would be a tap; moving the manual clock by 600 between them
    // makes it a long press.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(150, 10));
    time.advance(600);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(deleted, QStringList{"9002"});

    // Dragging the first handle below the last row moves it to the end.
    QWidget* handle = child(QStringLiteral("shopres_r_drag_9001"));
    QWidget* list = child(QStringLiteral("shopres_res_list"));
    // QTest takes positions in the coordinates of the widget that receives the event, so a point 2
    // pixels above the list's bottom edge is mapped into the handle. No move event is sent: the
    // release position alone decides the target.
    const QPoint below = handle->mapFrom(list, QPoint(10, list->height() - 2));
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, below);
    ASSERT_EQ(moves.size(), 1);
    // The second number is the final index: with four rows the end is 3, not 4.
    EXPECT_EQ(moves[0], qMakePair(0, 3));
}

TEST_F(ShopResListCardTest, AViewerSeesRowsWithoutHandlesAndTheEmptyLineWhenThereAreNone) {
    show(false, rooms());
    EXPECT_NE(child(QStringLiteral("shopres_r_9001")), nullptr);
    EXPECT_EQ(child(QStringLiteral("shopres_r_drag_9001")), nullptr);
    EXPECT_EQ(child(QStringLiteral("shopres_res_add")), nullptr);
    EXPECT_EQ(child(QStringLiteral("app_swipe_delete")), nullptr);
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopres_list_card_view")));
    QTest::mouseClick(child(QStringLiteral("shopres_r_9003"))->findChild<AppRecordRow*>(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"9003"});

    // With no resources the list widget itself is not built, so its name finds nothing.
    show(false, {});
    EXPECT_EQ(child(QStringLiteral("shopres_res_list")), nullptr);
    ASSERT_NE(child<QLabel>(QStringLiteral("shopres_res_none")), nullptr);
    EXPECT_EQ(child<QLabel>(QStringLiteral("shopres_res_none"))->text(), QStringLiteral("No resources yet"));

    // An editor with an empty list gets the add row in place of the empty line.
    show(true, {});
    EXPECT_EQ(child(QStringLiteral("shopres_res_none")), nullptr);
    EXPECT_NE(child(QStringLiteral("shopres_res_add")), nullptr);
    // Nothing follows this call, so it needs no guard to end the test early.
    picture(QStringLiteral("shopres_list_card_empty_edit"));
}

}  // namespace zk::shop_res_list_card_test
