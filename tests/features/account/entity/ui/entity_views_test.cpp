// The three entity pages drawn offscreen over their controllers and the test
// server's module: what each situation shows, the locked controls, the image
// cards' limits and marks. With ZK_TEST_SHOTS set each state is saved as a picture.
#include "features/account/entity/entity_controller.h"
#include "features/account/entity/entity_doc_controller.h"
#include "features/account/entity/entity_fixture.h"
#include "features/account/entity/entity_list_controller.h"
#include "features/account/entity/ui/entity_doc_view.h"
#include "features/account/entity/ui/entity_list_view.h"
#include "features/account/entity/ui/entity_view.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace entity_views_test_detail {

// Runs the event loop six times, because work handled in one pass can queue more for the next. It
// does not wait for anything still running in the background; tests that depend on a reply use
// spinUntil instead.
void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// Returns the first widget of that name that is not hidden between itself and root, or null.
// Visibility is taken relative to root, so root itself need not be on screen. Widgets with a true
// _gone property are passed over, and one without the property counts as present.
QWidget* shownIn(QWidget& root, const QString& name) {
    for (QWidget* w : root.findChildren<QWidget*>(name))
        if (w->isVisibleTo(&root) && !w->property("_gone").toBool()) return w;
    return nullptr;
}

// Does nothing when ZK_TEST_SHOTS is unset or empty. Otherwise it settles first, so that pending
// layout and repaint work is in the picture.
void shot(QWidget& view, const QString& name) {
    if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
    settle();
    view.grab().save(shotPath(name));
}

// An editable application whose values the correction test reads back: filesN 3 becomes the number
// in the note about kept files, and repSelf 0 makes the representative's image card appear.
EntityApp correction() {
    EntityApp app;
    app.entityid = QStringLiteral("88");
    app.etype = 3;
    app.etypeName = QStringLiteral("Company");
    app.doctype = QStringLiteral("301");
    app.country = QStringLiteral("MY");
    app.filesN = 3;
    app.repSelf = 0;
    app.authFilesN = 1;
    app.expire = QStringLiteral("2030-01-01");
    app.nameMask = QStringLiteral("Ki***s Sdn Bhd");
    app.regnoMask = QStringLiteral("20**01");
    app.editable = true;
    return app;
}

}  // namespace entity_views_test_detail

namespace evt = entity_views_test_detail;
using EntityViewFixture = entity_fixture::Fixture;

// The controller is initialised before the view is built over it, and the view is declared after
// it, so the view is destroyed first and its reference to the controller stays valid.
TEST(EntityDocView, ACorrectionLocksKindTypeCountryAndNumberAndATapSaysWhy) {
    EntityViewFixture f;
    f.dict.loaded = true;
    EntityDocArgs args;
    args.app = evt::correction();
    EntityDocController doc(f.deps(), args);
    doc.onInit();
    EntityDocView view(doc);
    view.resize(420, 1500);
    view.show();
    evt::settle();
    for (const char* key : {"entity_doc_etype_locked", "entity_doc_doctype_locked", "entity_doc_country_locked",
                            "entity_doc_regno_locked"}) {
        SCOPED_TRACE(key);
        QWidget* lock = evt::shownIn(view, QString::fromLatin1(key));
        ASSERT_TRUE(lock);
        // Cleared for each lock, so the comparison with a one-element list proves that this tap
        // raised the tip exactly once.
        f.toasts.clear();
        // The point is in the lock's own coordinates, close to its top left corner; without it the
        // click would land in the centre.
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(f.toasts, QStringList{tr(QStringLiteral("entity_doc_locked_tip"))});
    }
    auto* note = qobject_cast<QLabel*>(evt::shownIn(view, QStringLiteral("entity_files_note")));
    ASSERT_TRUE(note);
    // The 3 comes from filesN of the application above, not from pictures added on the page.
    EXPECT_EQ(note->text(), tr(QStringLiteral("entity_files_keep"), {{QStringLiteral("n"), QStringLiteral("3")}}));
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_auth_add_img")));  // the application's representative is someone else
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_doc_locked_note")));
    evt::shot(view, QStringLiteral("entity_doc_correction"));
    doc.onClose();
}

TEST(EntityDocView, TheImageCardsFollowTheirLimitsAndMarkAFailedUpload) {
    EntityViewFixture f;
    f.dict.loaded = true;
    EntityDocArgs args;
    // Two pictures per card: the second add below reaches the limit, and deleting one opens the
    // card again.
    args.filesMax = 2;
    EntityDocController doc(f.deps(), args);
    doc.onInit();
    EntityDocView view(doc);
    view.resize(420, 1600);
    view.show();
    evt::settle();
    EXPECT_FALSE(evt::shownIn(view, QStringLiteral("entity_auth_add_img")));
    // Looks the button up afresh on each call, because a rebuild of the page can replace the
    // widget and leave a kept pointer stale.
    auto addButton = [&](const char* key) { return qobject_cast<QPushButton*>(evt::shownIn(view, QString::fromLatin1(key))); };
    // The argument picks the list: false adds to the entity's own pictures, true to the
    // representative's.
    await(doc.addImageTask(false));
    await(doc.addImageTask(false));
    evt::settle();
    ASSERT_TRUE(addButton("entity_add_img"));
    // At the limit the add button stays on the page but is disabled, hence the separate checks for
    // presence and for state.
    EXPECT_FALSE(addButton("entity_add_img")->isEnabled());
    QWidget* del = evt::shownIn(view, QStringLiteral("entity_img_del_0"));
    ASSERT_TRUE(del);
    QTest::mouseClick(del, Qt::LeftButton);
    evt::settle();
    EXPECT_TRUE(addButton("entity_add_img")->isEnabled());
    EXPECT_EQ(doc.files(false).get().size(), 1);

    // The switch's own click rebuilds the page under it.
    auto* repSelf = qobject_cast<QAbstractButton*>(evt::shownIn(view, QStringLiteral("entity_doc_rep_self")));
    ASSERT_TRUE(repSelf);
    repSelf->click();
    evt::settle();
    EXPECT_FALSE(doc.repSelf().get());
    auto* note = qobject_cast<QLabel*>(evt::shownIn(view, QStringLiteral("entity_auth_files_note")));
    ASSERT_TRUE(note);
    // The representative's card shows the same limit, so n is the filesMax of 2 set above.
    EXPECT_EQ(note->text(), tr(QStringLiteral("entity_auth_hint"), {{QStringLiteral("n"), QStringLiteral("2")}}));
    await(doc.addImageTask(true));
    f.fillNew(doc);
    // Each list holds one picture at this point. With the value 2 the entity's picture goes
    // through unmarked and the representative's is the one marked as failed.
    f.failUpload = 2;
    await(doc.saveTask());
    evt::settle();
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_auth_img_failed_0")));
    EXPECT_FALSE(evt::shownIn(view, QStringLiteral("entity_img_failed_0")));
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_doc_error")));
    evt::shot(view, QStringLiteral("entity_doc_upload_failed"));
    doc.onClose();
}

TEST(EntityDocView, ANewFormAsksForTheKindFirstAndShowsTheDictionaryFailure) {
    EntityViewFixture f;
    // Set before onInit, so that the first load of the dictionary already fails and the retry
    // control appears.
    f.dict.fail = true;
    EntityDocController doc(f.deps(), EntityDocArgs{});
    doc.onInit();
    EntityDocView view(doc);
    view.resize(420, 1200);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return evt::shownIn(view, QStringLiteral("entity_dict_retry")) != nullptr; }));
    // The failure is lifted before the tap, so the retry succeeds and the kind field takes the
    // place of the retry control.
    f.dict.fail = false;
    QTest::mouseClick(evt::shownIn(view, QStringLiteral("entity_dict_retry")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return evt::shownIn(view, QStringLiteral("entity_doc_etype_field")) != nullptr; }));
    EXPECT_FALSE(evt::shownIn(view, QStringLiteral("entity_doc_etype_locked")));
    QWidget* type = evt::shownIn(view, QStringLiteral("entity_doc_doctype_field"));
    ASSERT_TRUE(type);
    auto* pick = dynamic_cast<AppPickField*>(type);
    ASSERT_TRUE(pick);
    // With no kind chosen, the document type field shows the reason in its error text and cannot
    // be tapped.
    EXPECT_EQ(pick->errorText(), tr(QStringLiteral("entity_pick_kind_first")));
    EXPECT_TRUE(type->findChild<QWidget*>(QStringLiteral("entity_doc_doctype_hint")));
    EXPECT_FALSE(pick->tappable());
    // Saving the empty form must stop at the form's own checks: the missing pictures are reported
    // and the server's module records no save.
    doc.onSave();
    evt::settle();
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_files_err")));
    EXPECT_TRUE(f.entity.saves.isEmpty());
    evt::shot(view, QStringLiteral("entity_doc_new"));
    doc.onClose();
}

TEST(EntityView, EachSituationShowsItsNoticeAndActions) {
    struct Case {
        const char* name;
        int line;  // index of the seeded line, -1 for a new application
        bool kyc;
        QStringList shown, hidden;
    };
    // The indexes refer to the order in which seedDemo creates its lines: 0 is valid, 1 renewable
    // and 3 revoked. A change in that order breaks these rows.
    const QList<Case> cases = {
        {"a new application", -1, true, {"entity_primary", "entity_steps"}, {"entity_notice", "entity_line_card", "entity_cancel"}},
        {"a valid line", 0, true, {"entity_line_card", "entity_cancel"}, {"entity_renew", "entity_notice", "entity_steps"}},
        {"a renewable line", 1, true, {"entity_notice", "entity_renew", "entity_cancel"}, {"entity_recert"}},
        {"a revoked line", 3, true, {"entity_notice", "entity_recert"}, {"entity_cancel", "entity_steps"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so lines and toasts from one situation cannot reach the
        // next.
        EntityViewFixture f;
        f.entity.seedDemo(f.sn);
        f.entity.kycOk = [&](const QString&) { return c.kyc; };
        // The line's id is read back from the seeded module, so seedDemo has to run first. A
        // negative index leaves the target empty, which opens a new application.
        const EntityTarget target = c.line < 0 ? EntityTarget{}
                                               : EntityTarget{QStringLiteral("0"), f.entity.lines(f.sn)[c.line].lineid};
        EntityController page(f.deps(), target);
        page.onInit();
        EntityView view(page);
        view.resize(420, 1100);
        view.show();
        ASSERT_TRUE(spinUntil([&] { return page.phase().get() == EntityPhase::ready; }));
        evt::settle();
        for (const QString& k : c.shown) EXPECT_TRUE(evt::shownIn(view, k)) << k.toStdString();
        // A hidden name passes both when the widget exists but is not visible and when there is
        // none at all, so a misspelt name here would go unnoticed.
        for (const QString& k : c.hidden) EXPECT_FALSE(evt::shownIn(view, k)) << k.toStdString();
        // The case name becomes the file name: "a valid line" is saved as entity_app_a_valid_line.
        evt::shot(view, QStringLiteral("entity_app_") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        page.onClose();
    }
}

TEST(EntityListView, WithoutIdentityTheAddButtonIsOffAndSaysWhy) {
    EntityViewFixture f;
    f.entity.seedDemo(f.sn);
    // Set before the list is initialised, so the page's first load already learns that identity is
    // missing.
    f.entity.kycOk = [](const QString&) { return false; };
    EntityListController list(f.deps());
    list.onInit();
    EntityListView view(list);
    view.resize(420, 1200);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return list.phase().get() == EntityPhase::ready; }));
    evt::settle();
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_kyc_notice")));
    auto* add = qobject_cast<QPushButton*>(evt::shownIn(view, QStringLiteral("entity_add")));
    ASSERT_TRUE(add);
    // The button remains visible while disabled, and the label next to it carries the reason.
    EXPECT_FALSE(add->isEnabled());
    auto* why = qobject_cast<QLabel*>(evt::shownIn(view, QStringLiteral("entity_add_why")));
    ASSERT_TRUE(why);
    EXPECT_EQ(why->text(), tr(QStringLiteral("entity_need_kyc")));
    const QList<peer::EntityPeer::Line> lines = f.entity.lines(f.sn);
    EXPECT_TRUE(evt::shownIn(view, QStringLiteral("entity_line_renew_") + lines[1].lineid));
    EXPECT_FALSE(evt::shownIn(view, QStringLiteral("entity_line_renew_") + lines[0].lineid));
    EXPECT_FALSE(evt::shownIn(view, QStringLiteral("entity_empty")));
    evt::shot(view, QStringLiteral("entity_list_no_kyc"));
    list.onClose();
}

}  // namespace zk::test
