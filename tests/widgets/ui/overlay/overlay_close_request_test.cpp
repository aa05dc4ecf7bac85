// An entry with its own close request: Escape, a click on the barrier, the
// back request and a sheet's close button all hand the close to it, and only
// it closes the entry; an entry without one closes as before.
#include "overlay_fixture.h"

#include "widgets/ui/app_form_sheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace zk::overlay_test {
namespace {

using OverlayCloseRequestTest = OverlayFixture;

TEST_F(OverlayCloseRequestTest, EveryCloseGestureGoesToTheEntrysRequest) {
    const std::function<void(OverlayEntry*)> gestures[] = {
        [](OverlayEntry* e) { QTest::keyClick(e, Qt::Key_Escape); },
        [](OverlayEntry* e) { QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(4, 4)); },
        [this](OverlayEntry*) { EXPECT_TRUE(m_host->requestClose()); },
        [](OverlayEntry* e) { e->findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))->click(); },
    };
    int i = 0;
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(i++);
        AppFormSheetArgs args;
        args.title = QStringLiteral("Sheet");
        args.children = {new QLabel(QStringLiteral("body"))};
        auto* sheet = new AppFormSheet(std::move(args));
        int requests = 0;
        OverlayOptions o;
        o.placement = OverlayOptions::Placement::bottom;
        o.onCloseRequest = [&requests] { ++requests; };
        QPointer<OverlayEntry> entry = m_host->push(sheet, o);
        ASSERT_TRUE(entry);
        gesture(entry);
        EXPECT_EQ(requests, 1);
        EXPECT_FALSE(entry->isFinished());
        // A click on the sheet itself asks nothing.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(requests, 1);
        entry->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Without a request of its own, Escape closes the entry.
    QPointer<OverlayEntry> plain = m_host->push(new QLabel(QStringLiteral("plain")));
    QTest::keyClick(plain, Qt::Key_Escape);
    EXPECT_TRUE(!plain || plain->isFinished());
}

}  // namespace
}  // namespace zk::overlay_test
