/*
 * Draws the import page in one of two forms, chosen at each redraw by whether the controller holds
 * a job id: the merchant field with part checkboxes and a start button, or the progress of that
 * job. The controller's change signal runs rebuild(), which clears the single body layout and
 * draws it again, so the merchant text is the only input the view keeps itself. Input is passed on
 * as it is made, through setMerchant() and setPart(), and submit() then works on what the
 * controller has stored.
 */
#include "features/staff/shop_industry/ui/shop_industry_import_view.h"

#include "core/translator.h"
#include "features/staff/shop_industry/ui/shop_industry_page_frame.h"
#include "page_parts/shop/clone/shop_clone_texts.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_industry_import_view_detail {

// A later step leaves the switch and takes the dot. There is no default case, so compilers that
// check enum switches can point out a look added without an icon.
AppIcon iconOf(ShopCloneStepLook look) {
    switch (look) {
    case ShopCloneStepLook::failed: return AppIcon::error;
    case ShopCloneStepLook::current: return AppIcon::hourglass;
    case ShopCloneStepLook::done: return AppIcon::checkCircle;
    case ShopCloneStepLook::later: break;
    }
    return AppIcon::dot;
}

// The issue's own title wins; without one, the text for its etype stands in.
QString issueTitle(const ShopCloneIssue& issue) {
    if (!issue.title.isEmpty()) return issue.title;
    return shopCloneEtypeText(issue.etype);
}

QLabel* heading(const QString& text, QWidget* parent) {
    return shopIndustryPlain(text, parent, QStringLiteral("font-weight:600;padding-top:8px"));
}

}  // namespace shop_industry_import_view_detail

// The frame has to exist before the first rebuild(), as it supplies m_body. The subscription is on
// m_merchant's text and not on the field widget, because the widget is replaced at every redraw
// while m_merchant stays and carries the text over.
ShopIndustryImportView::ShopIndustryImportView(ShopIndustryImportController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_import_view"));
    controller->updateTitle(zk::tr(QStringLiteral("shoplib_import_title")));
    m_body = shopIndustryFrame(this, controller, [controller] { controller->leave(); });
    m_merchant.text().changes(this, [controller](const QString& t) { controller->setMerchant(t); });
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// An empty job id means no job is followed. As soon as the controller has one, the next change
// signal swaps the form for the progress. New widgets take the body layout's own widget as parent.
void ShopIndustryImportView::rebuild() {
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    if (m_controller->jobid().isEmpty()) form(host);
    else progress(host);
    m_body->addStretch(1);
}

// Everything here is made anew at each redraw, so ticks, error and busy state are read back from
// the controller, and the typed text from m_merchant.
void ShopIndustryImportView::form(QWidget* host) {
    ShopIndustryImportController* c = m_controller;
    const bool busy = c->submitting();
    {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("shoplib_import_hint"));
        m_body->addWidget(new AppNotice(std::move(a), host));
    }
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    {
        AppTextFieldArgs a;
        a.controller = &m_merchant;
        a.label = zk::tr(QStringLiteral("shoplib_import_merchant"));
        a.helperText = zk::tr(QStringLiteral("shoplib_import_merchant_hint"));
        a.errorText = c->formError();
        // Kept as typed, past its counter too: the id check refuses a twentieth digit.
        a.maxLength = 19;
        a.enforceMaxLength = false;
        a.fieldKey = QStringLiteral("shoplib_import_merchant");
        a.enabled = !busy;
        card->addChild(new AppTextField(std::move(a), card));
    }
    m_body->addWidget(card);
    m_body->addWidget(shop_industry_import_view_detail::heading(zk::tr(QStringLiteral("shoplib_import_parts")), host));
    auto* parts = new AppFormCard({}, QMargins(12, 8, 12, 8), host);
    parts->setObjectName(QStringLiteral("shoplib_import_parts"));
    for (const QString& code : ShopIndustryImportController::parts()) {
        auto* check = new QCheckBox(zk::tr(QStringLiteral("shopcln_part_") + code), parts);
        check->setObjectName(QStringLiteral("shoplib_import_part_") + code);
        // The tick is set before toggled is connected; the other way round, drawing a ticked box
        // would itself call setPart().
        check->setChecked(c->part(code));
        check->setEnabled(!busy);
        QObject::connect(check, &QCheckBox::toggled, c, [c, code](bool on) { c->setPart(code, on); });
        parts->addChild(check);
    }
    m_body->addWidget(parts);
    auto* start = new QPushButton(busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shoplib_import_start")), host);
    start->setObjectName(QStringLiteral("shoplib_import_start"));
    // Disabled while submitting, so a second click cannot start a second import.
    start->setEnabled(!busy);
    QObject::connect(start, &QPushButton::clicked, c, [c] { c->launch(c->submit()); });
    m_body->addWidget(start);
    QLabel* hint = shopIndustryPlain(zk::tr(QStringLiteral("shoplib_ind_totp_hint")), host, QStringLiteral("font-size:12px;color:gray"));
    hint->setAlignment(Qt::AlignHCenter);
    m_body->addWidget(hint);
}

// Without a job it shows only the load state and returns. With one, it draws the header, the steps
// and any issues, then the open button or the failure notice where they apply.
void ShopIndustryImportView::progress(QWidget* host) {
    namespace d = shop_industry_import_view_detail;
    ShopIndustryImportController* c = m_controller;
    if (!c->job()) {
        StaffLoadStateArgs a;
        // No job and no failure means that the load is still under way, so loading is simply the
        // opposite of failed.
        a.loading = !c->loadFailed();
        a.key = QStringLiteral("shoplib_import");
        a.errorText = zk::tr(QStringLiteral("sys_load_failed"));
        a.retry = [c] { c->launch(c->load()); };
        m_body->addWidget(staffLoadStateBody(a, host));
        return;
    }
    // A reference into the controller, used only while this draw runs. The click handlers below
    // capture the controller instead, since the job may be replaced before a click.
    const AdminCloneJob& job = *c->job();
    // A failed reload does not blank the page: the last job stays visible under this notice and
    // its retry button.
    if (c->loadFailed()) {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.danger = true;
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("shoplib_import_reload_failed"));
        m_body->addWidget(n);
        auto* retry = new QPushButton(zk::tr(QStringLiteral("retry")), host);
        retry->setObjectName(QStringLiteral("shoplib_import_retry"));
        QObject::connect(retry, &QPushButton::clicked, c, [c] { c->launch(c->load()); });
        m_body->addWidget(retry);
    }
    auto* head = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    head->setObjectName(QStringLiteral("shoplib_import_header"));
    auto* line = new QWidget(head);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // A job without a source name is headed by the page title, so the line is not left with a
    // badge alone.
    const QString name = job.job.sourceName.isEmpty() ? zk::tr(QStringLiteral("shoplib_import_title")) : job.job.sourceName;
    row->addWidget(shopIndustryPlain(name, line, QStringLiteral("font-weight:600;font-size:16px")), 1);
    auto* state = new AppBadge(shopCloneStateText(job.job.state), shopCloneStateTone(job.job.state), std::nullopt, line);
    state->setObjectName(QStringLiteral("shoplib_import_state"));
    row->addWidget(state);
    head->addChild(line);
    if (!job.lastError.isEmpty()) head->addChild(shopIndustryPlain(job.lastError, head, QStringLiteral("color:#c62828;font-size:12px")));
    m_body->addWidget(head);

    m_body->addWidget(d::heading(zk::tr(QStringLiteral("shopcln_job_steps")), host));
    QList<AppStepEntry> steps;
    // Turns the shared step entries into what the timeline widget takes; the status text goes into
    // the time slot.
    for (const ShopCloneStepEntry& e : shopCloneStepEntries(job.job)) {
        AppStepEntry a;
        a.title = e.title;
        a.subtitle = e.line;
        a.time = e.status;
        a.tone = e.tone;
        a.icon = d::iconOf(e.look);
        a.key = e.key;
        steps.append(std::move(a));
    }
    auto* stepCard = new AppFormCard({}, QMargins(12, 8, 12, 8), host);
    stepCard->setObjectName(QStringLiteral("shoplib_import_steps"));
    stepCard->addChild(new AppStepTimeline(steps, stepCard));
    m_body->addWidget(stepCard);

    if (!job.issues.isEmpty()) {
        // The number is the job's own issuesN, not the length of the list drawn below. With
        // issuesN at 40 and 20 issues in the list, the heading says 40 over 20 rows.
        m_body->addWidget(d::heading(zk::tr(QStringLiteral("shoplib_clone_issues"), {{QStringLiteral("n"), QString::number(job.job.issuesN)}}), host));
        auto* issues = new AppFormCard({}, QMargins(12, 8, 12, 8), host);
        issues->setObjectName(QStringLiteral("shoplib_import_issues"));
        for (int i = 0; i < job.issues.size(); ++i) {
            const ShopCloneIssue& issue = job.issues[i];
            auto* item = new QWidget(issues);
            item->setObjectName(QStringLiteral("shoplib_import_issue_") + QString::number(i));
            auto* r = new QHBoxLayout(item);
            r->setContentsMargins(0, 4, 0, 4);
            auto* texts = new QVBoxLayout;
            texts->addWidget(shopIndustryPlain(d::issueTitle(issue), item));
            // An issue without text shows its key, so the second line still tells what it is
            // about.
            texts->addWidget(shopIndustryPlain(issue.text.isEmpty() ? issue.key : issue.text, item, QStringLiteral("color:gray;font-size:12px")));
            r->addLayout(texts, 1);
            // The level number picks the label's translation key; level 2 is drawn as a warning
            // and the others as neutral.
            r->addWidget(new AppBadge(zk::tr(QStringLiteral("shopcln_level_") + QString::number(issue.level)),
                                      issue.level == 2 ? BadgeTone::warn : BadgeTone::neutral, std::nullopt, item));
            issues->addChild(item);
        }
        m_body->addWidget(issues);
    }
    // Both checks are needed: a finished job without a template id has nothing to open.
    if (c->finished() && !c->templateId().isEmpty()) {
        auto* open = new QPushButton(zk::tr(QStringLiteral("shoplib_import_open")), host);
        open->setObjectName(QStringLiteral("shoplib_import_open"));
        QObject::connect(open, &QPushButton::clicked, c, [c] { c->openTemplate(); });
        m_body->addWidget(open);
    }
    // Not the same as loadFailed() above: that is about fetching the job, this about the import
    // itself, and both notices can be on the page.
    if (c->failed()) {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("shoplib_import_failed"));
        a.warn = true;
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("shoplib_import_failed"));
        m_body->addWidget(n);
    }
}

}  // namespace zk
