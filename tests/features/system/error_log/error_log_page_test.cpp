/*
 * Tests uploading, listing, clearing and viewing the local error log against a real report
 * service, with the dialogs, busy notices and toasts replaced by recorders. The fixture turns
 * reporting on, and each test feeds entries through add() and then compares what was asked, shown
 * or closed. Sign-in is the observable signedIn, which the service holds by pointer, so setting it
 * changes both the upload's outcome and the visible button. Expected texts are translation keys
 * with their arguments, as no language pack is loaded here.
 */
#include "features/system/error_log/error_log_controller.h"
#include "features/system/error_log/ui/error_log_view.h"
#include "services/diagnostics/diag_fixture.h"
#include "services/diagnostics/error_report_service.h"
#include "widgets/ui/app_content_width.h"

#include <QLayout>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace zk::test {

class ErrorLogPageTest : public DiagFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a called function only returns from that function. The macro
        // makes this SetUp stop as well, before repo is used.
        ASSERT_NO_FATAL_FAILURE(DiagFixture::SetUp());
        ErrorReportDeps deps;
        deps.repo = repo.get();
        deps.installed = [] { return std::pair<QString, qint64>{QStringLiteral("1.2.0"), 7}; };
        deps.loggedIn = &signedIn;
        // A fixed clock and a fixed version make the subtitles below exact: 5 March 2026, 09:07 is
        // shown as "3-05 09:07", and the version pair as "1.2.0 (7)".
        deps.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7)); };
        deps.say = [this](const QString& t) { said << t; };
        service = std::make_unique<ErrorReportService>(std::move(deps));
        service->init();
        zk::test::await(service->setEnabled(true));
    }
    void TearDown() override {
        // The service goes first because it holds a raw pointer to the base fixture's repo.
        service.reset();
        DiagFixture::TearDown();
    }
    ErrorLogPorts ports() {
        ErrorLogPorts p;
        // Writes the question down as "title|content", with "|danger" added for the danger style,
        // then gives the answer the test has set. One string comparison thus covers wording and
        // style together.
        p.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            asked << args.title + QLatin1Char('|') + args.content + (args.danger ? QStringLiteral("|danger") : QString());
            co_return answer;
        };
        // The returned function closes the notice. Counting its calls in closes shows that the
        // notice is taken down on failing uploads too.
        p.busy = [this](QString text) {
            busy << text;
            return std::function<void()>([this] { ++closes; });
        };
        p.toast = [this](const Result& r) { shown << QStringLiteral("%1|%2").arg(r.state()).arg(r.message()); };
        return p;
    }
    // The fingerprint depends on i alone: 1 becomes 63 zeros and a "1". Adding the same i twice
    // therefore reports the same error again, which the log counts as a second hit instead of a
    // second entry.
    void add(int i) {
        DiagEntry e;
        e.fingerprint = QString::number(i).rightJustified(64, QLatin1Char('0'));
        e.message = QStringLiteral("failure %1").arg(i);
        zk::test::await(service->recordDiag(e));
    }

    std::unique_ptr<ErrorReportService> service;
    Rx<bool> signedIn{false};
    bool answer = true;
    QStringList asked, busy, shown, said;
    int closes = 0;
};

TEST_F(ErrorLogPageTest, UploadAsksShowsBusyAndTellsTheOutcome) {
    zk::test::await(uploadErrorLogs(*service, ports()));  // empty log: nothing at all
    EXPECT_TRUE(asked.isEmpty() && shown.isEmpty());
    add(1);
    add(2);
    zk::test::await(uploadErrorLogs(*service, ports()));
    EXPECT_EQ(shown, QStringList{QStringLiteral("-1|error_log_need_login")});
    signedIn.set(true);
    shown.clear();
    answer = false;
    zk::test::await(uploadErrorLogs(*service, ports()));
    // The list holds one question although this is the second try with entries: the signed-out
    // attempt ended in its toast before asking. Declining here opens no busy notice, so the later
    // count of one close belongs to the refused upload alone.
    EXPECT_EQ(asked, QStringList{QStringLiteral("error_log_upload|error_log_upload_confirm(n=2)")});
    EXPECT_TRUE(busy.isEmpty());
    answer = true;
    app.reportsOff = true;
    zk::test::await(uploadErrorLogs(*service, ports()));
    EXPECT_TRUE(shown.isEmpty());  // the service's own notice only
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(closes, 1);
    app.reportsOff = false;
    zk::test::await(uploadErrorLogs(*service, ports()));
    EXPECT_EQ(busy.last(), QStringLiteral("error_log_uploading"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("1|error_log_uploaded(n=2)")});
    EXPECT_TRUE(service->logs().get().isEmpty());
}

TEST_F(ErrorLogPageTest, ViewShowsEntriesAndFollowsTheLog) {
    ErrorLogController controller(service.get(), ports());
    ErrorLogView view(controller, {});
    view.resize(400, 700);
    view.show();
    auto* empty = view.findChild<QWidget*>(QStringLiteral("error_log_empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisibleTo(&view));
    auto* upload = view.findChild<QPushButton*>(QStringLiteral("error_log_upload"));
    ASSERT_TRUE(upload);

    // Three reports, two entries: the repeated one is merged. The newest stands first, so at(0)
    // below is entry 2 and at(1) is entry 1 with its two hits.
    add(1);
    add(1);
    add(2);
    // Rows replaced by a rebuild stay children of the view until their deferred deletion runs.
    // Without this flush findChildren could count old tiles too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(empty->isVisibleTo(&view));
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("error_log_tile")).size(), 2);
    // The message reads as the row's title, not smaller than the line under it.
    auto* tileTitle = view.findChild<QWidget*>(QStringLiteral("error_log_tile_title"));
    ASSERT_TRUE(tileTitle);
    EXPECT_EQ(tileTitle->font().pointSizeF(), 14);
    EXPECT_EQ(tileTitle->font().weight(), QFont::DemiBold);
    EXPECT_FALSE(upload->isVisibleTo(&view));  // nobody signed in
    signedIn.set(true);
    EXPECT_TRUE(upload->isVisibleTo(&view));
    EXPECT_TRUE(upload->isEnabled());
    EXPECT_EQ(upload->text(), QStringLiteral("error_log_upload"));

    const ErrorLog twice = service->logs().get().at(1);
    EXPECT_EQ(ErrorLogView::subtitleOf(twice), QStringLiteral("3-05 09:07 · 1.2.0 (7) · error_log_hits(n=2)"));
    EXPECT_EQ(ErrorLogView::subtitleOf(service->logs().get().at(0)), QStringLiteral("3-05 09:07 · 1.2.0 (7)"));

    // Clearing asks in the danger style first.
    answer = false;
    zk::test::await(controller.clearAllTask());
    EXPECT_EQ(service->logs().get().size(), 2);
    answer = true;
    zk::test::await(controller.clearAllTask());
    EXPECT_EQ(asked.last(), QStringLiteral("error_log_clear|error_log_clear_confirm|danger"));
    EXPECT_TRUE(service->logs().get().isEmpty());
    EXPECT_TRUE(empty->isVisibleTo(&view));
}

// In a wide window the notice, the entries and the upload bar keep to the
// content width, as the empty state and the detail page do.
TEST_F(ErrorLogPageTest, ListKeepsToTheContentWidth) {
    add(1);
    signedIn.set(true);
    ErrorLogController controller(service.get(), ports());
    auto* view = new ErrorLogView(controller, {});
    AppContentWidth scope(720);
    scope.setChild(view);
    // As the app's content-width scope does: the page spans the window.
    view->setMaximumWidth(QWIDGETSIZE_MAX);
    scope.layout()->setAlignment(view, Qt::Alignment());
    scope.resize(1400, 700);
    scope.show();
    // Gives a widget's rectangle in the scope's coordinates, or an invalid QRect when it is
    // missing or hidden, so the isValid() assertion catches both. Events are processed first to
    // let the layout settle.
    const auto span = [&](const char* name) {
        QCoreApplication::processEvents();
        auto* w = scope.findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(&scope) ? QRect(w->mapTo(&scope, QPoint(0, 0)), w->size()) : QRect();
    };
    for (const char* name : {"error_log_scrubbed", "error_log_tile", "error_log_upload"}) {
        const QRect narrow = span(name);
        ASSERT_TRUE(narrow.isValid()) << name;
        // With 1400 for the window and 720 for the content, the column runs from 340 to 1060. The
        // check for more than 600 rules out a widget that stays inside it merely by being tiny.
        EXPECT_GE(narrow.left(), (1400 - 720) / 2) << name;
        EXPECT_LE(narrow.right(), (1400 + 720) / 2) << name;
        EXPECT_GT(narrow.width(), 600) << name;
    }
    // An infinite limit lifts the cap, and the upload bar has to follow without the page being
    // built again.
    scope.setMaxWidth(std::numeric_limits<double>::infinity());
    EXPECT_GT(span("error_log_upload").width(), 1300);
}

TEST_F(ErrorLogPageTest, DetailShowsTheWholeEntryAsPlainText) {
    ErrorLog e;
    e.message = QStringLiteral("<b>not bold</b>");
    e.stack = QStringLiteral("frames");
    QString copied;
    ErrorLogDetailView view(e, [&](const QString& t) { copied = t; });
    auto* text = view.findChild<QLabel*>(QStringLiteral("error_log_detail_text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), e.detailText());
    EXPECT_EQ(text->font().pointSizeF(), 13);  // not the fixed font's small default

    // The page stands above the routes: its back button closes it by the given hook.
    int closed = 0;
    ErrorLogDetailView closable(e, {}, [&] { ++closed; });
    auto* back = closable.findChild<QToolButton*>(QStringLiteral("appbar_back"));
    ASSERT_TRUE(back);
    back->click();
    EXPECT_EQ(closed, 1);
}

}  // namespace zk::test
