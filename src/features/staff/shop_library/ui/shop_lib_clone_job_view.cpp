/*
 * Draws one clone job: a fixed frame with the app bar and a scroll area, and a body that is thrown
 * away and drawn again whenever the controller reports a change. With no job held the body is a
 * failure message or a busy logo; with one it shows the facts, the step timeline, the issues and
 * the actions allowed. Buttons change nothing here themselves: they launch work on the controller,
 * and its shown and busy values bring the next drawing. The view keeps no job state of its own.
 */
#include "features/staff/shop_library/ui/shop_lib_clone_job_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_library/shop_lib_clone_job_controller.h"
#include "features/staff/shop_library/shop_library_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/clone/shop_clone_texts.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/layout_clear.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_lib_clone_job_view_detail {

// The format is set to plain text so that error and issue texts containing tags appear as written;
// a QLabel would otherwise detect and render rich text. Lines only switches wrapping: 1 keeps a
// single line, while 2 and 6 both wrap without a limit.
QLabel* plain(const QString& text, QWidget* parent, const QString& style, int lines = 1) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(lines > 1);
    l->setStyleSheet(style);
    return l;
}

// A time that was not set shows as a dash: 0 gives "—", while 1 and above are formatted as local
// time.
QString timeOr(qint64 ms) { return ms < 1 ? QStringLiteral("—") : localTimeText(ms); }
QString orDash(const QString& s) { return s.isEmpty() ? QStringLiteral("—") : s; }

// Returns the frame and hands its inner layout back through box, which must not be null. The
// caller fills that layout and adds the frame to the body.
QWidget* card(const QString& key, QWidget* parent, QVBoxLayout** box) {
    auto* c = new QFrame(parent);
    c->setObjectName(key);
    c->setFrameShape(QFrame::StyledPanel);
    *box = new QVBoxLayout(c);
    (*box)->setContentsMargins(16, 12, 16, 12);
    (*box)->setSpacing(6);
    return c;
}

QLabel* section(const QString& text, QWidget* parent) {
    QLabel* l = plain(text, parent, QStringLiteral("font-weight:600;color:gray"));
    l->setContentsMargins(4, 16, 4, 6);
    return l;
}

// No default case, so a compiler can warn when a new look is added. Steps still to come leave the
// switch and share the dot with any value not listed.
AppIcon iconOf(ShopCloneStepLook look) {
    switch (look) {
    case ShopCloneStepLook::failed: return AppIcon::error;
    case ShopCloneStepLook::current: return AppIcon::hourglass;
    case ShopCloneStepLook::done: return AppIcon::checkCircle;
    case ShopCloneStepLook::later: break;
    }
    return AppIcon::dot;
}

// Turns the shared step entries into what the timeline widget takes; only the icon is decided
// here.
QList<AppStepEntry> stepsOf(const ShopCloneJob& job) {
    QList<AppStepEntry> out;
    for (const ShopCloneStepEntry& e : shopCloneStepEntries(job)) {
        AppStepEntry a;
        a.title = e.title;
        a.subtitle = e.line;
        // The timeline's time slot carries the step's status text.
        a.time = e.status;
        a.tone = e.tone;
        a.icon = iconOf(e.look);
        a.key = e.key;
        out.append(std::move(a));
    }
    return out;
}

// The issue's title: its own, else its kind's, else "other" when the kind has no text.
QString issueTitle(const ShopCloneIssue& issue) {
    if (!issue.title.isEmpty()) return issue.title;
    const QString key = QStringLiteral("shopcln_etype_") + issue.etype;
    const QString text = zk::tr(key);
    // A key without a text comes back from tr as itself. A kind "abc" that has none yields
    // "shopcln_etype_abc" again, and the general title is used instead of showing the raw key.
    return text == key ? zk::tr(QStringLiteral("shopcln_etype_other")) : text;
}

}  // namespace shop_lib_clone_job_view_detail

// Builds the parts that stay, then subscribes and draws. Only what lies in m_body is replaced
// later, so the app bar and the scroll area survive each change.
ShopLibCloneJobView::ShopLibCloneJobView(ShopLibCloneJobController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_clone_detail_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // Passed by address, so the controller and its title must outlive the app bar.
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shoplib_clone_detail_scroll"));
    // The content takes the width of the viewport, which lets long labels wrap; that is why no
    // horizontal bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 8, 16, 24);
    m_body->setSpacing(0);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    // Busy is followed as well, since it decides whether the buttons can be pressed.
    controller->busy().changes(this, [this](const bool&) { rebuild(); });
    // The controller was started before this view was made, so its state may have moved before the
    // subscriptions existed; this call draws whatever is there now.
    rebuild();
}

// Draws the whole body from the controller's present state, in one pass and without waiting, so
// nothing can change between its sections.
void ShopLibCloneJobView::rebuild() {
    namespace d = shop_lib_clone_job_view_detail;
    // The old widgets are removed later rather than at once: a click on one of the buttons can
    // lead back here through busy while that button is still delivering its signal.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopLibCloneJobController* c = m_controller;
    // Until a first load succeeds there is nothing to show but its progress or its failure. Every
    // load state other than failed counts as still loading.
    if (!c->job()) {
        if (c->loadState().get() == LoadState::failed) {
            AppLoadFailStateArgs a;
            a.message = c->errorText();
            a.onRetry = [c] { c->launch(c->load()); };
            auto* fail = new AppLoadFailState(std::move(a), host);
            fail->setObjectName(QStringLiteral("shoplib_clone_detail_error"));
            m_body->addWidget(fail);
        } else {
            AppLogoBusyArgs args;
            args.captionKey = QStringLiteral("loading");
            m_body->addSpacing(48);
            m_body->addWidget(new AppLogoBusy(std::move(args), host), 0, Qt::AlignCenter);
        }
        m_body->addStretch(1);
        return;
    }
    // The reference serves this pass only. The handlers below capture the controller instead,
    // because a reload may replace the job while the buttons are still on screen.
    const AdminCloneJob& j = *c->job();
    // A failure with a job already held is shown in compact form above it, so the last known data
    // stays readable and the load can be tried again.
    if (!c->errorText().isEmpty()) {
        AppLoadFailStateArgs a;
        a.message = c->errorText();
        a.compact = true;
        a.onRetry = [c] { c->launch(c->load()); };
        auto* fail = new AppLoadFailState(std::move(a), host);
        fail->setObjectName(QStringLiteral("shoplib_clone_detail_error"));
        m_body->addWidget(fail);
        m_body->addSpacing(12);
    }
    m_body->addWidget(d::section(zk::tr(QStringLiteral("shoplib_clone_sec_job")), host));
    QVBoxLayout* jobBox = nullptr;
    QWidget* jobCard = d::card(QStringLiteral("shoplib_clone_detail_job"), host, &jobBox);
    auto* head = new QHBoxLayout;
    QLabel* title = d::plain(shopLibJobTitle(j.job), jobCard, QStringLiteral("font-size:16px;font-weight:600"), 2);
    head->addWidget(title, 1);
    auto* state = new AppBadge(shopCloneStateText(j.job.state), shopCloneStateTone(j.job.state), std::nullopt, jobCard);
    state->setObjectName(QStringLiteral("shoplib_clone_detail_state"));
    head->addWidget(state, 0, Qt::AlignTop);
    jobBox->addLayout(head);
    jobBox->addSpacing(6);
    // Label is a translation key; key is the value label's object name, or null where none is
    // needed.
    struct Fact {
        const char* label;
        QString value;
        const char* key;
    };
    // Mode and step are numbers whose texts come from numbered keys: mode 2 reads
    // "shoplib_clone_mode_2". Empty texts and unset times become dashes, so every fact keeps its
    // line.
    const QList<Fact> facts = {
        {"shoplib_clone_mode", zk::tr(QStringLiteral("shoplib_clone_mode_") + QString::number(j.job.mode)), nullptr},
        {"shoplib_clone_user", d::orDash(j.userSn), nullptr},
        {"shoplib_clone_step", zk::tr(QStringLiteral("shopcln_step_") + QString::number(j.job.step)), nullptr},
        {"shoplib_clone_attempts", QString::number(j.attempts), "shoplib_clone_detail_attempts"},
        {"shoplib_clone_worker", d::orDash(j.worker), nullptr},
        {"shoplib_clone_lease", d::timeOr(j.leaseMs), "shoplib_clone_detail_lease"},
        {"shoplib_clone_created", d::timeOr(j.job.createMs), nullptr},
        {"shoplib_clone_updated", d::timeOr(j.job.updateMs), nullptr},
    };
    // The stretches of 2 and 3 give each line the same split, which lines the values up although
    // every line is a layout of its own.
    for (const Fact& f : facts) {
        auto* line = new QHBoxLayout;
        line->addWidget(d::plain(zk::tr(QString::fromLatin1(f.label)), jobCard, QStringLiteral("font-size:12px;color:gray")), 2);
        QLabel* v = d::plain(f.value, jobCard, QStringLiteral("font-size:14px"), 2);
        if (f.key) v->setObjectName(QString::fromLatin1(f.key));
        line->addWidget(v, 3);
        jobBox->addLayout(line);
    }
    // The last error is part of the job's data and differs from the controller's errorText above,
    // which tells of a failed request.
    if (!j.lastError.isEmpty()) {
        jobBox->addSpacing(6);
        jobBox->addWidget(d::plain(zk::tr(QStringLiteral("shoplib_clone_last_error")), jobCard,
                                   QStringLiteral("font-size:12px;color:gray")));
        QLabel* err = d::plain(j.lastError, jobCard, QStringLiteral("font-size:14px;color:#c62828"), 6);
        err->setObjectName(QStringLiteral("shoplib_clone_detail_error_text"));
        jobBox->addWidget(err);
    }
    m_body->addWidget(jobCard);

    m_body->addWidget(d::section(zk::tr(QStringLiteral("shopcln_job_steps")), host));
    QVBoxLayout* stepsBox = nullptr;
    QWidget* stepsCard = d::card(QStringLiteral("shoplib_clone_detail_steps"), host, &stepsBox);
    stepsBox->addWidget(new AppStepTimeline(d::stepsOf(j.job), stepsCard));
    m_body->addWidget(stepsCard);

    // The section is left out when no issues are listed. Its heading counts by the job's issuesN,
    // not by the length of the list drawn here.
    if (!j.issues.isEmpty()) {
        m_body->addWidget(d::section(
            zk::tr(QStringLiteral("shoplib_clone_issues"), {{QStringLiteral("n"), QString::number(j.job.issuesN)}}), host));
        QVBoxLayout* issuesBox = nullptr;
        QWidget* issuesCard = d::card(QStringLiteral("shoplib_clone_detail_issues"), host, &issuesBox);
        for (int i = 0; i < j.issues.size(); ++i) {
            const ShopCloneIssue& issue = j.issues.at(i);
            auto* row = new QWidget(issuesCard);
            // The row's name carries its index while the title's name repeats in every row, so a
            // title is found through its row, such as "shoplib_clone_issue_0".
            row->setObjectName(QStringLiteral("shoplib_clone_issue_") + QString::number(i));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            auto* text = new QVBoxLayout;
            QLabel* t = d::plain(d::issueTitle(issue), row, QStringLiteral("font-size:14px"));
            t->setObjectName(QStringLiteral("shoplib_clone_issue_title"));
            text->addWidget(t);
            // An issue without a text of its own shows its key, so the second line still tells
            // which entry is meant.
            text->addWidget(d::plain(issue.text.isEmpty() ? issue.key : issue.text, row,
                                     QStringLiteral("font-size:12px;color:gray"), 2));
            line->addLayout(text, 1);
            // Level 2 alone gets the warning tone; the wording follows the number for every level.
            line->addWidget(new AppBadge(zk::tr(QStringLiteral("shopcln_level_") + QString::number(issue.level)),
                                         issue.level == 2 ? BadgeTone::warn : BadgeTone::neutral, std::nullopt, row),
                            0, Qt::AlignTop);
            issuesBox->addWidget(row);
        }
        m_body->addWidget(issuesCard);
    }
    m_body->addSpacing(24);
    // The job decides whether a button exists and busy only whether it is enabled, so a running
    // action greys the buttons without moving the layout.
    const bool busy = c->busy().get();
    const bool retry = j.canRetry();
    const bool cancel = j.canCancel();
    if (retry) {
        auto* b = new QPushButton(zk::tr(QStringLiteral("shoplib_clone_retry")), host);
        b->setObjectName(QStringLiteral("shoplib_clone_retry"));
        b->setProperty("variant", QStringLiteral("filled"));
        b->setEnabled(!busy);
        QObject::connect(b, &QPushButton::clicked, b, [c] { c->launch(c->retry()); });
        m_body->addWidget(b);
    }
    if (cancel) {
        // The gap belongs between the two buttons, so it is added only when both are there.
        if (retry) m_body->addSpacing(16);
        auto* b = new QPushButton(zk::tr(QStringLiteral("shoplib_clone_cancel")), host);
        b->setObjectName(QStringLiteral("shoplib_clone_cancel"));
        b->setProperty("variant", QStringLiteral("danger"));
        b->setEnabled(!busy);
        // Nothing is asked here: the controller is given confirmCancel for that.
        QObject::connect(b, &QPushButton::clicked, b, [c] { c->launch(c->cancel()); });
        m_body->addWidget(b);
    }
    // The hint concerns the actions, so it goes when the job allows neither.
    if (retry || cancel) {
        m_body->addSpacing(16);
        QLabel* hint = d::plain(zk::tr(QStringLiteral("shoplib_totp_hint")), host, QStringLiteral("font-size:12px;color:gray"));
        hint->setObjectName(QStringLiteral("shoplib_clone_hint"));
        hint->setAlignment(Qt::AlignCenter);
        m_body->addWidget(hint);
    }
    // Takes up the spare height, so a short job stays at the top instead of being spread over the
    // page.
    m_body->addStretch(1);
}

}  // namespace zk
