/*
 * Shows a clone job as a scrolling page: the bar and scroll area are built once, while the rows
 * inside are built anew from the controller's state whenever it changes. The view keeps no job
 * data itself, so what is shown and which buttons are enabled follow from that state alone. Clicks
 * and pull-to-refresh go to the controller, whose next state change brings the result back through
 * the same rebuild.
 */
#include "features/shop/clone/ui/shop_clone_job_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/clone/shop_clone_job_controller.h"
#include "page_parts/shop/clone/shop_clone_texts.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_clone_job_view_detail {

// Steps still to come share the dot with any value the switch does not name, so the function
// returns an icon for every input.
AppIcon iconOf(ShopCloneStepLook look) {
    switch (look) {
        case ShopCloneStepLook::failed:
            return AppIcon::error;
        case ShopCloneStepLook::current:
            return AppIcon::hourglass;
        case ShopCloneStepLook::done:
            return AppIcon::checkCircle;
        case ShopCloneStepLook::later:
            break;
    }
    return AppIcon::dot;
}

QList<AppStepEntry> entriesOf(const ShopCloneJob& job) {
    QList<AppStepEntry> out;
    for (const ShopCloneStepEntry& e : shopCloneStepEntries(job)) {
        AppStepEntry a;
        a.title = e.title;
        a.subtitle = e.line;
        // The timeline's time column carries the step's status text, not a clock time.
        a.time = e.status;
        a.tone = e.tone;
        a.icon = iconOf(e.look);
        a.key = e.key;
        out.append(std::move(a));
    }
    return out;
}

// The button is made without a parent and belongs to the caller until a layout takes it. The key
// becomes the object name, and the variant is a dynamic property that must be set before styling
// can depend on it.
QPushButton* button(const QString& key, const QString& text, const char* variant, bool enabled,
                    std::function<void()> onClick) {
    auto* b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setEnabled(enabled);
    // The button is its own connection context, so the callback is released with it; whatever the
    // callback captures must live at least as long.
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QWidget* header(const ShopCloneJob& job) {
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Until the target has a name, the mode picks the heading: 2 gives the import title, any other
    // value the clone title.
    const QString title = !job.targetName.isEmpty() ? job.targetName
                          : job.mode == 2           ? zk::tr(QStringLiteral("shopcln_import_title"))
                                                    : zk::tr(QStringLiteral("shopcln_clone_title"));
    auto* name = new ElidedLabel(title);
    QFont f = KitTextScale::sized(name->font(), 16);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    name->setObjectName(QStringLiteral("shop_clone_job_title"));
    // An ignored width hint lets a long name shrink and be elided, where otherwise it would push
    // the page wider. The fixed policy on the badge below keeps the state readable in full.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(name, 1);
    auto* badge = new AppBadge(shopCloneStateText(job.state), shopCloneStateTone(job.state));
    badge->setObjectName(QStringLiteral("shop_clone_job_state"));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addWidget(badge);
    QList<QWidget*> rows{head};
    QLabel* from = shopFormLine(
        zk::tr(QStringLiteral("shopcln_job_from"),
               {{QStringLiteral("name"), job.sourceName.isEmpty() ? QStringLiteral("-") : job.sourceName}}),
        "muted", 2);
    from->setObjectName(QStringLiteral("shop_clone_job_from"));
    rows << from;
    // A creation time of 0 or less counts as unknown, and the line is left out instead of showing
    // a meaningless date.
    if (job.createMs > 0) {
        QLabel* created = shopFormLine(
            zk::tr(QStringLiteral("shopcln_job_created"), {{QStringLiteral("t"), localTimeText(job.createMs)}}),
            "muted", 1);
        created->setObjectName(QStringLiteral("shop_clone_job_created"));
        rows << created;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 14, 16, 14));
    card->setObjectName(QStringLiteral("shop_clone_job_header"));
    return card;
}

}  // namespace shop_clone_job_view_detail

// The controller is held by reference, and the bar holds the address of its title, so the
// controller must outlive this view.
ShopCloneJobView::ShopCloneJobView(ShopCloneJobController& controller, std::function<void()> onBack, TimeSource time,
                                   QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    // A page built after a change of language shows the controller's texts in it.
    controller.followLanguage();
    setObjectName(QStringLiteral("shop_clone_job_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    bar.homeRoute = routePath(RouteId::shopMine);
    column->addWidget(new AppbarWidget(std::move(bar), this));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("shop_clone_job_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    m_rows = new QVBoxLayout(host);
    m_rows->setSpacing(0);
    AppPageFrame::scroll(host,
                         [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 12, 16, 24) + frame); });
    m_scroll->setWidget(host);
    column->addWidget(m_scroll, 1);
    ShopCloneJobController* c = &controller;
    // Forced, because an unforced load would return at once while a poll is running, and the pull
    // would end without a fresh request. The returned task lets the pull indicator follow the load
    // to its end.
    new PullRefresh(m_scroll, [c] { return c->load(true); });
    controller.state().changes(this, [this](const ShopCloneJobState&) { rebuild(); });
    // The first rows are drawn here, without waiting for the state to change.
    rebuild();
}

void ShopCloneJobView::rebuild() {
    namespace d = shop_clone_job_view_detail;
    // The old rows go first, or each change would add another copy below them. No code should keep
    // a pointer to a row from one rebuild to the next.
    shopFormClear(m_rows);
    const ShopCloneJobState& s = m_c.state().get();
    ShopCloneJobController* c = &m_c;
    const auto retry = [c] { c->refresh(); };
    if (!s.job) {
        // An empty job id ends in the error state, because load returns at once for it and the
        // busy logo would never go away. After a failure the error also stays up during a new try,
        // since load clears it only when an answer lands.
        if (!s.error && !m_c.jobid().isEmpty()) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_time;
            auto* logo = new AppLogoBusy(std::move(busy));
            logo->setObjectName(QStringLiteral("shop_clone_job_loading"));
            // Together with the stretch after the branches this centres the logo vertically; the
            // error card has only the lower one and stays at the top.
            m_rows->addStretch(1);
            m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        } else {
            AppErrorStateArgs args;
            args.message = zk::tr(QStringLiteral("sys_load_failed"));
            args.onRetry = retry;
            args.retryKey = QStringLiteral("shop_clone_job_retry_load");
            auto* error = new AppErrorState(std::move(args));
            error->setObjectName(QStringLiteral("shop_clone_job_error"));
            m_rows->addWidget(error);
        }
        m_rows->addStretch(1);
        return;
    }
    const ShopCloneJob& job = *s.job;
    // A failed refresh does not hide the job: the last known one stays below a compact error with
    // its own retry.
    if (s.error) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = retry;
        args.compact = true;
        args.retryKey = QStringLiteral("shop_clone_job_retry_inline");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shop_clone_job_error_inline"));
        m_rows->addWidget(error);
        m_rows->addSpacing(12);
    }
    m_rows->addWidget(d::header(job));
    // The notice is for a stopped job of mode 1 only. Its text depends on whether this user may
    // abandon the job or has to leave it to the owner.
    if (job.stopped() && job.mode == 1) {
        m_rows->addSpacing(12);
        m_rows->addWidget(appNotice(QStringLiteral("shop_clone_job_stopped"),
                                    zk::tr(job.canAbandon ? QStringLiteral("shopcln_job_stopped_owner")
                                                          : QStringLiteral("shopcln_owner_handle")))
                              .make());
    }
    m_rows->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopcln_job_steps"))));
    auto* steps = new AppFormCard({new AppStepTimeline(d::entriesOf(job))}, QMargins(16, 12, 16, 12));
    steps->setObjectName(QStringLiteral("shop_clone_job_steps"));
    m_rows->addWidget(steps);
    // The conditions are independent, so several buttons can appear together, in the order they
    // are tested here.
    QList<QWidget*> buttons;
    if (job.finished())
        buttons << d::button(QStringLiteral("shop_clone_job_store"), zk::tr(QStringLiteral("shopcln_go_store")),
                             "filled", true, [c] { c->goStore(); });
    // A job still running offers the report once it has issues: with 3 the label carries the
    // number, while a finished job with none gets the plain label.
    if (job.finished() || job.issuesN > 0)
        buttons << d::button(QStringLiteral("shop_clone_job_report"),
                             job.issuesN < 1 ? zk::tr(QStringLiteral("shopcln_report"))
                                             : zk::tr(QStringLiteral("shopcln_report_n"),
                                                      {{QStringLiteral("n"), QString::number(job.issuesN)}}),
                             "outlined", true, [c] { c->openReport(); });
    // The job's own flags decide whether an action is offered, and busy only disables it. The
    // button thus keeps its place during a request, and a second click does nothing.
    if (job.canRetry)
        buttons << d::button(QStringLiteral("shop_clone_job_retry"), zk::tr(QStringLiteral("shopcln_retry")), "filled",
                             !s.busy, [c] { c->retry(); });
    if (job.canCancel)
        buttons << d::button(QStringLiteral("shop_clone_job_cancel"), zk::tr(QStringLiteral("shopcln_cancel")),
                             "dangerOutlined", !s.busy, [c] { c->cancel(); });
    if (job.canAbandon)
        buttons << d::button(QStringLiteral("shop_clone_job_abandon"), zk::tr(QStringLiteral("shopcln_abandon")),
                             "dangerOutlined", !s.busy, [c] { c->abandon(); });
    for (QWidget* b : buttons) {
        // The gap goes before each button, so a job without any leaves no empty space under its
        // steps.
        m_rows->addSpacing(16);
        m_rows->addWidget(b);
    }
    // Takes up the spare height, so a short page keeps its rows at the top instead of spreading
    // them out.
    m_rows->addStretch(1);
}

}  // namespace zk
