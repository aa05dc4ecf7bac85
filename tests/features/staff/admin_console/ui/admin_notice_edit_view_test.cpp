// The notice editor's page drawn again from its own controls: the expiry's
// clear button, tapped, outlives its click and goes on the next turn.
#include "features/staff/admin_console/admin_notice_controller.h"
#include "features/staff/admin_console/ui/admin_notice_views.h"

#include "core/translator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(AdminNoticeEditView, TheExpiryClearedByItsButtonRedrawsTheTimesAfterTheClick) {
    AdminNotice notice;
    notice.noticeid = 41;
    notice.lang = QStringLiteral("en_US");
    notice.title = QStringLiteral("Maintenance");
    // The clear button is looked up below, so the notice must start with an expiry.
    notice.expiretime = QDateTime(QDate(2027, 2, 1), QTime(8, 0));
    AdminNoticeEditDeps deps;
    deps.kind = AdminNotice::kSystem;
    deps.notice = notice;
    AdminNoticeEditController controller(std::move(deps));
    controller.onInit();
    AdminNoticeEditView view(controller, {});
    view.resize(420, 800);
    view.show();
    // A QPointer turns null when its object is deleted, which lets the checks tell a button that
    // was only taken out of the page from one that is gone.
    QPointer<QToolButton> clear = view.findChild<QToolButton*>(QStringLiteral("notice-expire-clear"));
    ASSERT_FALSE(clear.isNull());
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    // Qt still works on the button after its clicked handlers return, so deleting it inside the
    // click would leave that code on freed memory.
    EXPECT_FALSE(clear.isNull()) << "the button was deleted inside its own click";
    EXPECT_FALSE(controller.draft().expire);
    EXPECT_EQ(view.findChild<QToolButton*>(QStringLiteral("notice-expire-clear")), nullptr) << "out of the page at once";
    auto* expiry = view.findChild<QLabel*>(QStringLiteral("notice-expire-text"));
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(expiry->text(), zk::tr(QStringLiteral("admin_notice_never")));
    // A deferred delete waits for the event loop, which this test does not run, so it is delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clear.isNull());
}

}  // namespace
}  // namespace zk
