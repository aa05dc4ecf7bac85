/*
 * Builds the staff pages for the reconciliation list, one run's detail, an account lookup and the
 * rules of a QR kind, with the tile and labels that the first two share. Each view sets up a fixed
 * frame once, subscribes to its controller's observable fields and draws their current values in
 * rebuild(). Clicks and typing go to the controller, whose field changes then bring about the next
 * redraw. The views and their callbacks hold plain references to the controllers, so a controller
 * has to outlive its view.
 */
#include "features/staff/balance_admin/ui/balance_admin_views.h"

#include "core/json.h"
#include "core/text/date_input_formatter.h"
#include "core/translator.h"
#include "features/staff/balance_admin/account_query_controller.h"
#include "features/staff/balance_admin/qr_kind_attr_controller.h"
#include "features/staff/balance_admin/recon_list_controller.h"
#include "features/staff/balance_admin/ui/admin_view_frame.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace balance_admin_views_detail {

using admin_frame::busyLogo;
using admin_frame::empty;
using admin_frame::failure;
using admin_frame::label;
using admin_frame::scroller;
using admin_frame::semibold;
using admin_frame::spinner;

QLabel* section(const QString& text, const QString& key, QWidget* parent) { return admin_frame::heading(text, key, parent); }

// The digits come straight from the big integer, without passing through a double that could round
// them; no asset scale or grouping is added here.
QString amountText(const BigInt& v) { return toQString(v.str()); }

// Rows bring their own vertical margins, so the card adds only 4 pixels above and below; the
// divider gets no indent.
QWidget* card(const QList<QWidget*>& rows, const QString& key, QWidget* parent) {
    return admin_frame::card(rows, key, parent, 0, QMargins(12, 4, 12, 4));
}

}  // namespace balance_admin_views_detail

// SUM and R1 to R9 get a translated name, other codes are shown as they came. R3 becomes the key
// bal_admin_check_r3, while R0 fails the digit range and R10 the length test, so both are returned
// unchanged.
QString adminReconCheckLabel(const QString& check) {
    if (check == QLatin1String("SUM")) return zk::tr(QStringLiteral("bal_admin_check_sum"));
    if (check.size() == 2 && check[0] == QLatin1Char('R') && check[1] >= QLatin1Char('1') && check[1] <= QLatin1Char('9'))
        return zk::tr(QStringLiteral("bal_admin_check_r") + check[1]);
    return check;
}

// Negative numbers share one global label. Zero is an ordinary part and is shown with its number.
QString adminReconPartLabel(qint64 part) {
    if (part < 0) return zk::tr(QStringLiteral("bal_admin_part_global"));
    return zk::tr(QStringLiteral("bal_admin_part_n"), {{QStringLiteral("n"), QString::number(part)}});
}

// The first state that matches wins, so the order is the rule. A summary row keeps its run badge
// whatever else holds, and failed, incomplete and skipped are tested before open, so a row in one
// of those states doesn't show the open badge. What matches nothing counts as handled.
AdminReconBadge adminReconBadge(const AdminReconItem& item) {
    if (item.sum()) return {zk::tr(QStringLiteral("bal_admin_recon_run_badge")), BadgeTone::primary};
    if (item.failed()) return {zk::tr(QStringLiteral("bal_admin_recon_failed")), BadgeTone::critical};
    if (item.incomplete()) return {zk::tr(QStringLiteral("bal_admin_recon_incomplete")), BadgeTone::warn};
    if (item.skipped()) return {zk::tr(QStringLiteral("bal_admin_recon_skipped")), BadgeTone::neutral};
    if (item.open()) return {zk::tr(QStringLiteral("bal_admin_recon_open")), BadgeTone::critical};
    return {zk::tr(QStringLiteral("bal_admin_recon_handled")), BadgeTone::neutral};
}

// Stacks the title with its badge, a line of facts, and the amounts and note where the state has
// them. An empty onTap makes the tile inert: no hand cursor, no chevron and no reaction to a
// click. With detailed set, the skip reason and the item's own detail entries follow.
AdminReconTile::AdminReconTile(const AdminReconItem& item, std::function<void()> onTap, bool detailed, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    namespace d = balance_admin_views_detail;
    // The identity goes into the object name of the tile and its named parts, which tells the
    // parts of different rows apart.
    const QString id = item.identity();
    setObjectName(QStringLiteral("bal_recon_") + id);
    if (m_onTap) setCursor(Qt::PointingHandCursor);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 10, 0, 10);
    outer->setSpacing(8);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    outer->addLayout(col, 1);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    const QString title = item.sum() ? adminReconCheckLabel(item.check)
                                     : adminReconCheckLabel(item.check) + QStringLiteral(" · ") + adminReconPartLabel(item.part);
    QLabel* t = d::label(title, QStringLiteral("bal_recon_title_") + id, 14, this);
    // label() wraps by default; the title is kept on one line beside the badge.
    t->setWordWrap(false);
    d::semibold(t);
    head->addWidget(t, 1);
    const AdminReconBadge badge = adminReconBadge(item);
    auto* b = new AppBadge(badge.label, badge.tone, std::nullopt, this);
    b->setObjectName(QStringLiteral("bal_recon_badge_") + id);
    head->addWidget(b, 0, Qt::AlignRight | Qt::AlignVCenter);
    col->addLayout(head);

    // Empty asset and owner are left out before joining, so a row with only a day shows no stray
    // separator.
    QStringList meta;
    if (!item.asset.isEmpty()) meta << item.asset;
    meta << item.day;
    if (!item.owner.isEmpty()) meta << zk::tr(QStringLiteral("bal_admin_owner_n"), {{QStringLiteral("id"), item.owner}});
    col->addWidget(d::label(meta.join(QStringLiteral(" · ")), QStringLiteral("bal_recon_meta_") + id, 12, this,
                            QStringLiteral("secondary")));

    // Only rows that are open or handled show amounts. A summary row has none to compare, and for
    // the skipped, failed and incomplete states a badge and text stand in their place.
    if (!item.sum() && !item.skipped() && !item.failed() && !item.incomplete()) {
        auto* amounts = new QHBoxLayout;
        amounts->setSpacing(16);
        auto amount = [&](const char* which, const char* key, const BigInt& v) {
            QLabel* l = d::label(zk::tr(QString::fromLatin1(key), {{QStringLiteral("value"), d::amountText(v)}}),
                                 QStringLiteral("bal_recon_") + QString::fromLatin1(which) + QLatin1Char('_') + id, 13,
                                 this, item.open() ? QStringLiteral("danger") : QString());
            if (item.open()) d::semibold(l);
            amounts->addWidget(l);
        };
        amount("expected", "bal_admin_expected", item.expected);
        amount("actual", "bal_admin_actual", item.actual);
        amounts->addStretch(1);
        col->addLayout(amounts);
    }
    // A skipped row gets no note here; its reason appears only in the detailed form.
    QString note;
    if (item.sum())
        note = QStringLiteral("bal_admin_recon_sum_hint");
    else if (item.failed())
        note = QStringLiteral("bal_admin_recon_failed_desc");
    else if (item.incomplete())
        note = QStringLiteral("bal_admin_recon_incomplete_desc");
    if (!note.isEmpty())
        col->addWidget(d::label(zk::tr(note), QStringLiteral("bal_recon_note_") + id, 12, this, QStringLiteral("secondary")));
    if (detailed) {
        if (item.skipped() && !item.skipReason().isEmpty())
            col->addWidget(d::label(zk::tr(QStringLiteral("bal_admin_recon_skip_reason"),
                                           {{QStringLiteral("reason"), item.skipReason()}}),
                                    QStringLiteral("bal_recon_skip_") + id, 12, this));
        // Counts the lines shown, not the entries read. If a skipped item has the entries skip, a
        // and b, the first is passed over and the names for a and b end in 0 and 1.
        int n = 0;
        for (auto it = item.detail.begin(); it != item.detail.end(); ++it) {
            const QString key = toQString(it.key());
            // The skip reason has a line of its own above, so its raw entry is not listed again.
            if (item.skipped() && key == QLatin1String("skip")) continue;
            // For these states the translated note speaks for the row, and the raw error entry is
            // kept off the page.
            if ((item.failed() || item.incomplete()) && key == QLatin1String("error")) continue;
            // dump() would put quotes around a string, so strings are taken bare; numbers, flags
            // and nested values are shown as JSON text.
            const QString value = it.value().is_string() ? toQString(it.value().get<std::string>()) : toQString(it.value().dump());
            col->addWidget(d::label(key + QStringLiteral(": ") + value,
                                    QStringLiteral("bal_recon_detail_") + id + QLatin1Char('_') + QString::number(n++),
                                    12, this, QStringLiteral("secondary")));
        }
    }
    if (m_onTap) {
        auto* chevron = new QLabel(this);
        chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, palette().color(QPalette::PlaceholderText), 20,
                                            devicePixelRatioF()));
        outer->addWidget(chevron, 0, Qt::AlignVCenter);
    }
}

// Acts on release, and only if the left button comes up inside the tile, so a press can be called
// off by dragging away. Tiles without a callback just pass the event on.
void AdminReconTile::mouseReleaseEvent(QMouseEvent* event) {
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_onTap();
    QWidget::mouseReleaseEvent(event);
}

// Builds the parts that outlive a redraw: the buttons, the tabs, the day field and the scroller.
// rebuild() replaces only what is inside the scroller, and is called once at the end because the
// subscriptions report later changes, not the present state.
ReconListView::ReconListView(ReconListController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = balance_admin_views_detail;
    setObjectName(QStringLiteral("bal_recon_view"));
    ReconListController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    QVBoxLayout* col = admin_frame::page(this, &controller, std::move(bar));
    // The page widget inside the view's scope, found through the column's parent; it becomes the
    // parent of the controls below.
    QWidget* page = col->parentWidget();

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(16, 8, 16, 0);
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* account = new QPushButton(zk::tr(QStringLiteral("bal_admin_account")), page);
    account->setObjectName(QStringLiteral("bal_recon_account"));
    account->setProperty("variant", QStringLiteral("outlined"));
    account->setIcon(AppIcons::themed(AppIcon::person));
    QObject::connect(account, &QPushButton::clicked, account, [c] { c->openAccount(); });
    actions->addWidget(account);
    m_run = new QPushButton(zk::tr(QStringLiteral("bal_admin_recon_run")), page);
    m_run->setObjectName(QStringLiteral("bal_recon_run"));
    m_run->setProperty("variant", QStringLiteral("filled"));
    m_run->setIcon(AppIcons::themed(AppIcon::factCheck));
    QObject::connect(m_run, &QPushButton::clicked, m_run, [c] { c->run(); });
    actions->addWidget(m_run);
    m_runSpin = new AppInlineSpinner({}, page);
    m_runSpin->setObjectName(QStringLiteral("bal_recon_running"));
    actions->addWidget(m_runSpin);
    col->addLayout(actions);

    // The strip reports a plain index that goes straight to selectTab(), so the labels must stay
    // in the order of the Tab enum: all 0, open 1, handled 2.
    m_tabs = new AppTabStrip({zk::tr(QStringLiteral("bal_admin_recon_all")), zk::tr(QStringLiteral("bal_admin_recon_open")),
                              zk::tr(QStringLiteral("bal_admin_recon_handled"))},
                             controller.tab(), [c](int i) { c->selectTab(i); }, true, QMargins(8, 0, 8, 0), {}, page);
    col->addWidget(m_tabs);

    // The day field stays while the list below it is rebuilt, so typing keeps its focus.
    auto* dayRow = new QWidget(page);
    auto* dayCol = new QVBoxLayout(dayRow);
    dayCol->setContentsMargins(16, 8, 16, 0);
    dayCol->setSpacing(4);
    dayCol->addWidget(d::label(zk::tr(QStringLiteral("bal_admin_recon_day")), QString(), 12, dayRow, QStringLiteral("secondary")));
    auto* dayLine = new QHBoxLayout;
    m_day = new QLineEdit(dayRow);
    m_day->setObjectName(QStringLiteral("bal_recon_day"));
    m_day->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_day->setInputMethodHints(Qt::ImhDigitsOnly);
    // The input hint above only suggests a keypad; it is the validator that governs what can be
    // typed.
    m_day->setValidator(new DateInputFormatter(m_day));
    dayLine->addWidget(m_day, 1);
    auto* calendar = new QToolButton(dayRow);
    calendar->setObjectName(QStringLiteral("bal_recon_day_pick"));
    calendar->setIcon(AppIcons::themed(AppIcon::listAlt));
    calendar->setAutoRaise(true);
    QObject::connect(calendar, &QToolButton::clicked, calendar, [c] { c->pickDay(); });
    dayLine->addWidget(calendar);
    dayCol->addLayout(dayLine);
    QLabel* dayError = d::label(zk::tr(QStringLiteral("bal_admin_recon_day_invalid")), QStringLiteral("bal_recon_day_error"),
                                12, dayRow, QStringLiteral("error"));
    dayError->setVisible(false);
    m_dayError = dayError;
    dayCol->addWidget(dayError);
    col->addWidget(dayRow);
    // textChanged also fires when the text is set by code, so a date from the calendar takes the
    // same way as a typed one: the error line is updated first, then the filter.
    QObject::connect(m_day, &QLineEdit::textChanged, this, [this, c](const QString& text) {
        m_dayError->setVisible(ReconListController::dayInvalid(text));
        c->dayEdited(text);
    });
    // Comparing first avoids setting the same text again, which would move the cursor for nothing.
    controller.picked().changes(this, [this](const QString& text) {
        if (m_day->text() != text) m_day->setText(text);
    });

    m_scroll = d::scroller(QStringLiteral("bal_recon_scroll"));
    col->addWidget(m_scroll, 1);
    // Pulling hands over the load task itself instead of launching it, so the refresh can wait for
    // its end.
    new PullRefresh(m_scroll, [c] { return c->load(); });
    QObject::connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, c](int value) {
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // Asks for more when under 240 pixels are left: with a maximum of 1000, a value of 761
        // asks and 760 doesn't. Scrolling sends many such calls, and morePage() lets only one
        // through at a time. A failed page waits for its retry button.
        if (bar->maximum() - value < 240 && !c->pageError().get()) c->loadMore();
    });

    // A single load changes several of these fields, so several redraws follow each other, and
    // rebuild() must cope with every state in between.
    auto again = [this](const auto&) { rebuild(); };
    controller.tab().changes(this, [this](int i) {
        m_tabs->setIndex(i);
        rebuild();
    });
    controller.loading().changes(this, again);
    controller.paging().changes(this, again);
    controller.pageError().changes(this, again);
    controller.errorText().changes(this, again);
    controller.rows().changes(this, again);
    controller.running().changes(this, again);
    rebuild();
}

ReconListView::~ReconListView() = default;

// Shows, in this order, the first load's logo, or a list area that is one of spinner, error, empty
// note or tiles, with the paging states beneath. While a reload runs and old rows are still there,
// the rows stay visible rather than giving way to a spinner.
void ReconListView::rebuild() {
    namespace d = balance_admin_views_detail;
    ReconListController* c = &m_controller;
    m_run->setEnabled(!c->running().get());
    m_runSpin->setVisible(c->running().get());
    const admin_frame::Body body = admin_frame::body(12);
    auto* content = body.content;
    auto* col = body.column;
    // Only the very first load takes over the whole area. Later ones keep the day field visible,
    // so the filter that caused the reload can still be edited.
    const bool firstLoad = c->loading().get() && !c->loadedOnce().get();
    m_day->parentWidget()->setVisible(!firstLoad);
    // No error is passed in, because this page shows its errors inside the list area, below the
    // day field.
    if (admin_frame::centredState(m_scroll, body, QStringLiteral("bal_recon"), firstLoad, std::nullopt, {})) return;
    const QList<AdminReconItem>& rows = c->rows().get();
    // Tested before the error and the empty note: a failing load empties the rows while loading is
    // still true, and this keeps the empty note from flashing up before the error.
    if (c->loading().get() && rows.isEmpty()) {
        col->addWidget(d::spinner(QStringLiteral("bal_recon_reloading"), content));
    } else if (c->errorText().get()) {
        col->addWidget(d::failure(*c->errorText().get(), [c] { c->reload(); }, QStringLiteral("bal_recon_error"),
                                  QStringLiteral("bal_recon_retry"), content));
    } else if (rows.isEmpty()) {
        col->addWidget(d::empty(AppIcon::factCheck, zk::tr(QStringLiteral("bal_admin_recon_empty")),
                                QStringLiteral("bal_recon_empty"), content));
    } else {
        QList<QWidget*> tiles;
        // Each tile's callback holds its own copy of the item, since rows refers to the
        // controller's list, which a later load replaces.
        for (const AdminReconItem& item : rows)
            tiles << new AdminReconTile(item, [c, item] { c->openDetail(item); }, false);
        col->addWidget(d::card(tiles, QStringLiteral("bal_recon_card"), content));
    }
    // The paging spinner and page error go below the rows, which remain usable when a further page
    // is slow or fails.
    if (c->paging().get()) col->addWidget(d::spinner(QStringLiteral("bal_recon_paging"), content));
    if (c->pageError().get())
        col->addWidget(d::failure(zk::tr(QStringLiteral("msg_load_failed")), [c] { c->retryPage(); },
                                  QStringLiteral("bal_recon_page_error"), QStringLiteral("bal_recon_page_retry"), content));
    col->addStretch(1);
    // Read before the swap, as the new content may reset the bar. Setting it again keeps the
    // reader's place where the bar's range allows; a value beyond the range is clamped by Qt.
    const int keep = m_scroll->verticalScrollBar()->value();
    replaceScrollContent(m_scroll, content);
    m_scroll->verticalScrollBar()->setValue(keep);
}

// Going back is the caller's callback, as the detail controller has no leave() of its own. Two
// fields are enough to drive the page, since a missing detail without an error already means
// waiting.
ReconDetailView::ReconDetailView(ReconDetailController& controller, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = balance_admin_views_detail;
    setObjectName(QStringLiteral("bal_recon_detail_view"));
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    QVBoxLayout* col = admin_frame::page(this, &controller, std::move(bar));
    m_scroll = d::scroller(QStringLiteral("bal_recon_detail_scroll"));
    col->addWidget(m_scroll, 1);
    controller.detail().changes(this, [this](const auto&) { rebuild(); });
    controller.errorText().changes(this, [this](const auto&) { rebuild(); });
    rebuild();
}

ReconDetailView::~ReconDetailView() = default;

void ReconDetailView::rebuild() {
    namespace d = balance_admin_views_detail;
    ReconDetailController* c = &m_controller;
    const admin_frame::Body body = admin_frame::body(12);
    auto* content = body.content;
    auto* col = body.column;
    // The error wins over the wait for the detail.
    const bool waiting = !c->errorText().get() && !c->detail().get();
    // Past this return there is no error and the view isn't waiting, so the detail has a value and
    // can be read below without another test.
    if (admin_frame::centredState(m_scroll, body, QStringLiteral("bal_recon_detail"), waiting, c->errorText().get(),
                                  [c] { c->reload(); }))
        return;
    {
        const AdminReconDetail& detail = *c->detail().get();
        col->addWidget(d::section(zk::tr(QStringLiteral("bal_admin_recon_summary")), QString(), content));
        QList<QWidget*> lines;
        // Adds one row of the summary: a caption on a third of the width and a value, selectable
        // for copying, on two thirds.
        auto line = [&](const char* labelKey, const QString& value, const QString& key, bool mono, bool danger) {
            auto* w = new QWidget;
            auto* row = new QHBoxLayout(w);
            row->setContentsMargins(0, 8, 0, 8);
            row->setSpacing(12);
            row->addWidget(d::label(zk::tr(QString::fromLatin1(labelKey)), QString(), 13, w, QStringLiteral("secondary")), 1);
            QLabel* v = d::label(value, key, 13, w, danger ? QStringLiteral("danger") : QString());
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (mono) v->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            // Has to come after the fixed font is set, since setFont() would replace the weight
            // again.
            if (danger) d::semibold(v);
            row->addWidget(v, 2);
            lines << w;
        };
        line("bal_admin_recon_day", detail.day, QStringLiteral("bal_recon_day_value"), false, false);
        line("bal_admin_recon_runid", detail.runid, QStringLiteral("bal_recon_runid"), true, false);
        line("bal_admin_recon_checks", QString::number(detail.checks), QStringLiteral("bal_recon_checks"), false, false);
        // One mismatch is enough to turn the count red and semibold; zero stays plain.
        line("bal_admin_recon_mismatches", QString::number(detail.mismatches), QStringLiteral("bal_recon_mismatches"),
             false, detail.mismatches >= 1);
        col->addWidget(d::card(lines, QStringLiteral("bal_recon_summary_card"), content));
        col->addWidget(d::section(zk::tr(QStringLiteral("bal_admin_recon_items")), QString(), content));
        QList<QWidget*> tiles;
        // Summary rows are left out because the card above already gives the run's totals. The
        // tiles get no callback, so they can't be clicked.
        for (const AdminReconItem& item : detail.items)
            if (!item.sum()) tiles << new AdminReconTile(item, {}, true);
        // An empty list can go with a count above zero. The text follows the count, so a run with
        // 3 mismatches but no rows isn't described like one with none.
        if (tiles.isEmpty())
            col->addWidget(d::empty(AppIcon::factCheck,
                                    zk::tr(detail.mismatches != 0 ? QStringLiteral("bal_admin_recon_items_none")
                                                                  : QStringLiteral("bal_admin_recon_items_empty")),
                                    QStringLiteral("bal_recon_items_empty"), content));
        else
            col->addWidget(d::card(tiles, QStringLiteral("bal_recon_items_card"), content));
        col->addStretch(1);
    }
    replaceScrollContent(m_scroll, content);
}

// Keeps the search field fixed above a scrolled result box. Unlike the other views, this one keeps
// the box and its column for good and only empties and refills them, so the scroller never gets a
// new widget.
AccountQueryView::AccountQueryView(AccountQueryController& controller, BalanceAdminParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    namespace d = balance_admin_views_detail;
    setObjectName(QStringLiteral("bal_acct_view"));
    AccountQueryController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    QVBoxLayout* col = admin_frame::page(this, &controller, std::move(bar));
    QWidget* page = col->parentWidget();

    // Made before the field because the field takes it as its trailing part; its click is
    // connected later, when there is a field to read the text from.
    auto* go = new QToolButton;
    go->setObjectName(QStringLiteral("bal_acct_query"));
    go->setIcon(AppIcons::themed(AppIcon::chevronRight));
    go->setToolTip(zk::tr(QStringLiteral("bal_admin_account_query")));
    go->setAutoRaise(true);
    m_go = go;
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("bal_admin_account_hint"));
    search.fieldKey = QStringLiteral("bal_acct_sn");
    search.onSubmitted = [c](const QString& text) { c->submit(text); };
    search.trailing = go;
    auto* field = new AppSearchField(std::move(search), page);
    m_input = field->input();
    // The hint steers on-screen keyboards only; what is typed is not checked here.
    if (m_input) m_input->setInputMethodHints(Qt::ImhDigitsOnly);
    // The button and the Enter key both end in submit(), so a query behaves the same either way.
    QObject::connect(go, &QToolButton::clicked, go, [c, field] { c->submit(field->controller().text()); });
    auto* fieldBox = new QWidget(page);
    auto* fieldRow = new QVBoxLayout(fieldBox);
    fieldRow->setContentsMargins(16, 8, 16, 8);
    fieldRow->addWidget(field);
    col->addWidget(fieldBox);

    auto* scroll = d::scroller(QStringLiteral("bal_acct_scroll"));
    m_resultBox = new QWidget;
    m_result = new QVBoxLayout(m_resultBox);
    m_result->setContentsMargins(16, 4, 16, 24);
    m_result->setSpacing(12);
    scroll->setWidget(m_resultBox);
    col->addWidget(scroll, 1);
    // The query has no subscription of its own: a new one shows when busy, the error or the view
    // changes next.
    controller.busy().changes(this, [this](bool) { rebuild(); });
    controller.errorText().changes(this, [this](const auto&) { rebuild(); });
    controller.view().changes(this, [this](const auto&) { rebuild(); });
    rebuild();
}

AccountQueryView::~AccountQueryView() = default;

// Picks one state for the result box, the first that applies: no query yet, busy, failed, then the
// account. With a query but none of the others, the box stays blank.
void AccountQueryView::rebuild() {
    namespace d = balance_admin_views_detail;
    AccountQueryController* c = &m_controller;
    m_go->setEnabled(!c->busy().get());
    // The layout itself survives and is filled again below, so the old widgets must leave it first
    // or results would pile up.
    clearLayoutLater(m_result);
    QWidget* owner = m_resultBox;
    // Tested first, so that without a query the hint is shown whatever the other fields hold.
    if (c->query().get().isEmpty()) {
        m_result->addWidget(d::empty(AppIcon::search, zk::tr(QStringLiteral("bal_admin_account_hint")),
                                     QStringLiteral("bal_acct_empty"), owner));
    } else if (c->busy().get()) {
        m_result->addWidget(d::spinner(QStringLiteral("bal_acct_loading"), owner));
    } else if (c->errorText().get()) {
        m_result->addSpacing(16);
        m_result->addWidget(d::failure(*c->errorText().get(), [c] { c->retry(); }, QStringLiteral("bal_acct_error"),
                                       QStringLiteral("bal_acct_retry"), owner));
    } else if (c->view().get()) {
        const AdminAccountView& view = *c->view().get();
        m_result->addWidget(d::section(zk::tr(QStringLiteral("bal_admin_account_sn"), {{QStringLiteral("sn"), view.sn}}),
                                       QStringLiteral("bal_acct_section"), owner));
        // Assets that lack their description are named in a warning, joined by commas; the
        // accounts are listed below all the same.
        const QStringList missing = c->missingAssets();
        if (!missing.isEmpty()) {
            AppNoticeArgs n;
            n.icon = AppIcon::warning;
            n.warn = true;
            n.message = zk::tr(QStringLiteral("bal_admin_account_meta_missing"),
                               {{QStringLiteral("assets"), missing.join(QStringLiteral(", "))}});
            n.valueKey = QStringLiteral("bal_acct_meta_missing_text");
            auto* notice = new AppNotice(n, owner);
            notice->setObjectName(QStringLiteral("bal_acct_meta_missing"));
            m_result->addWidget(notice);
        }
        if (view.accounts.isEmpty()) {
            m_result->addWidget(d::empty(AppIcon::accountBalance, zk::tr(QStringLiteral("bal_admin_account_none")),
                                         QStringLiteral("bal_acct_none"), owner));
        } else {
            QList<QWidget*> rows;
            for (const BalanceAccount& a : view.accounts) {
                auto* w = new QWidget;
                auto* v = new QVBoxLayout(w);
                v->setContentsMargins(0, 0, 0, 0);
                v->setSpacing(2);
                // The tile comes from a builder passed in with the parts. If none is set, the row
                // is still made and can hold the frozen badge alone.
                if (m_parts.assetTile) v->addWidget(m_parts.assetTile(c->assetOf(a.asset), a, w));
                // State 2 is the one marked as frozen; accounts in other states get no badge.
                if (a.state == 2) {
                    auto* frozen = new AppBadge(zk::tr(QStringLiteral("bal_admin_account_frozen")), BadgeTone::critical,
                                                std::nullopt, w);
                    frozen->setObjectName(QStringLiteral("bal_acct_frozen_") + a.asset);
                    v->addWidget(frozen, 0, Qt::AlignLeft);
                }
                rows << w;
            }
            m_result->addWidget(d::card(rows, QStringLiteral("bal_acct_accounts"), owner));
        }
        m_result->addWidget(d::section(zk::tr(QStringLiteral("balance_recent")), QString(), owner));
        const QList<BalanceEntry> entries = c->shownEntries();
        if (entries.isEmpty()) {
            m_result->addWidget(d::empty(AppIcon::bill, zk::tr(QStringLiteral("balance_entries_empty")),
                                         QStringLiteral("bal_acct_entries_empty"), owner));
        } else {
            QList<QWidget*> rows;
            // Entries come from shownEntries(), so which ones appear is decided by the controller.
            // They are added only if a tile builder was passed in.
            for (const BalanceEntry& e : entries)
                if (m_parts.entryTile) rows << m_parts.entryTile(e, c->assetOf(e.asset), nullptr);
            m_result->addWidget(d::card(rows, QStringLiteral("bal_acct_entries"), owner));
        }
    }
    m_result->addStretch(1);
}

// Splits its subscriptions in two. Loading, the error and found change what the page consists of
// and rebuild it; saving, tried and the edited fields only refresh messages and enabled states.
// Rebuilding on an edited field would replace the text box at every key press and lose its cursor
// and focus.
QrKindAttrView::QrKindAttrView(QrKindAttrController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = balance_admin_views_detail;
    setObjectName(QStringLiteral("bal_qr_view"));
    QrKindAttrController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    QVBoxLayout* col = admin_frame::page(this, &controller, std::move(bar));
    m_scroll = d::scroller(QStringLiteral("bal_qr_scroll"));
    col->addWidget(m_scroll, 1);
    controller.loading().changes(this, [this](bool) { rebuild(); });
    controller.errorText().changes(this, [this](const auto&) { rebuild(); });
    controller.found().changes(this, [this](bool) { rebuild(); });
    controller.saving().changes(this, [this](bool) { refreshErrors(); });
    controller.tried().changes(this, [this](bool) { refreshErrors(); });
    controller.currencies().changes(this, [this](const auto&) { refreshErrors(); });
    controller.prefixText().changes(this, [this](const auto&) { refreshErrors(); });
    controller.patternText().changes(this, [this](const auto&) { refreshErrors(); });
    rebuild();
}

QrKindAttrView::~QrKindAttrView() = default;

// Brings the existing widgets up to date without creating any. It also runs while a load fills the
// fields behind the busy logo, when there is no form, so it has to accept null pointers and an
// empty input list.
void QrKindAttrView::refreshErrors() {
    QrKindAttrController* c = &m_controller;
    auto set = [](QWidget* w, const std::optional<QString>& text) {
        auto* l = qobject_cast<QLabel*>(w);
        // qobject_cast gives null for a null widget, so a label that doesn't exist at the moment
        // is passed over.
        if (!l) return;
        l->setText(text.value_or(QString()));
        l->setVisible(text.has_value());
    };
    set(m_prefixError, c->prefixError());
    set(m_patternError, c->patternError());
    set(m_currencyError, c->currencyError());
    // Inputs are locked during a write, so the text on screen stays the text that was sent.
    for (QWidget* w : m_inputs) w->setEnabled(!c->saving().get());
    if (m_save) {
        // Broken rules don't disable the button: a click must reach runSave(), which marks the
        // form as tried and so brings up the prefix and pattern errors. An unknown kind does
        // disable it.
        m_save->setEnabled(!c->saving().get() && c->found().get());
        m_save->setText(zk::tr(QStringLiteral("save")));
    }
}

// Builds the form from the controller's current values. The fields are not bound the other way, so
// a value set by a load reaches the boxes only through a rebuild.
void QrKindAttrView::rebuild() {
    namespace d = balance_admin_views_detail;
    QrKindAttrController* c = &m_controller;
    // The old widgets go away with the replaced content, also when the busy or error state returns
    // early below. Forgetting them first keeps refreshErrors() from touching deleted ones.
    m_inputs.clear();
    m_prefixError = m_patternError = m_currencyError = nullptr;
    m_save = nullptr;
    const admin_frame::Body body = admin_frame::body(12);
    auto* content = body.content;
    auto* col = body.column;
    if (admin_frame::centredState(m_scroll, body, QStringLiteral("bal_qr"), c->loading().get(), c->errorText().get(),
                                  [c] { c->reload(); }))
        return;
    // Adds an info or warning box; its text part gets the box's name with _text added.
    auto notice = [&](const char* key, const QString& name, bool warn) {
        AppNoticeArgs n;
        n.icon = warn ? AppIcon::warning : AppIcon::info;
        n.warn = warn;
        n.message = zk::tr(QString::fromLatin1(key));
        n.valueKey = name + QStringLiteral("_text");
        auto* w = new AppNotice(n, content);
        w->setObjectName(name);
        col->addWidget(w);
    };
    // The form is still shown for an unknown kind, with this warning above it and the save button
    // disabled.
    if (!c->found().get()) notice("bal_admin_qr_not_found", QStringLiteral("bal_qr_not_found"), true);
    notice("bal_admin_qr_rules", QStringLiteral("bal_qr_rules"), false);
    col->addWidget(d::section(zk::tr(QStringLiteral("bal_admin_qr_format")), QString(), content));

    auto* form = new QWidget;
    auto* f = new QVBoxLayout(form);
    f->setContentsMargins(0, 8, 0, 8);
    f->setSpacing(6);
    // The label starts hidden and empty but already has its place under its field; refreshErrors()
    // gives it text when there is an error.
    auto error = [&](const QString& key) {
        QLabel* l = d::label(QString(), key, 12, form, QStringLiteral("danger"));
        l->setVisible(false);
        f->addWidget(l);
        return l;
    };
    f->addWidget(d::label(zk::tr(QStringLiteral("bal_admin_qr_currencies")), QString(), 12, form, QStringLiteral("secondary")));
    auto* currencyRow = new QHBoxLayout;
    auto* currencies = new QLineEdit(c->currencies().get().join(QStringLiteral(", ")), form);
    currencies->setObjectName(QStringLiteral("bal_qr_currencies"));
    currencies->setPlaceholderText(zk::tr(QStringLiteral("bal_admin_qr_currencies_hint")));
    // Splits at commas, trims, turns to upper case and drops empty pieces: "usd, ,eur" gives USD
    // and EUR. The box itself is not rewritten, so a comma just typed stays where it is.
    QObject::connect(currencies, &QLineEdit::textEdited, currencies, [c](const QString& text) {
        QStringList codes;
        for (const QString& part : text.split(QLatin1Char(','))) {
            const QString code = part.trimmed().toUpper();
            if (!code.isEmpty()) codes << code;
        }
        c->setCurrencies(codes);
    });
    currencyRow->addWidget(currencies, 1);
    auto* clear = new QPushButton(zk::tr(QStringLiteral("bal_admin_qr_currencies_clear")), form);
    clear->setObjectName(QStringLiteral("bal_qr_currencies_clear"));
    clear->setProperty("variant", QStringLiteral("text"));
    // textEdited fires for typing only, not for clear(), so the controller has to be told
    // separately that the list is now empty.
    QObject::connect(clear, &QPushButton::clicked, clear, [c, currencies] {
        currencies->clear();
        c->setCurrencies({});
    });
    currencyRow->addWidget(clear);
    f->addLayout(currencyRow);
    m_currencyError = error(QStringLiteral("bal_qr_currency_error"));
    m_inputs << currencies << clear;

    auto multi = [&](const char* labelKey, const char* hintKey, const QString& key, const QString& text, int lines,
                     std::function<void(const QString&)> onChange) {
        f->addWidget(d::label(zk::tr(QString::fromLatin1(labelKey)), QString(), 12, form, QStringLiteral("secondary")));
        auto* edit = new QPlainTextEdit(text, form);
        edit->setObjectName(key);
        edit->setPlaceholderText(zk::tr(QString::fromLatin1(hintKey)));
        // Fixes the height to the given number of lines plus 16 pixels: at a line spacing of 18,
        // five lines make 106 and two make 52.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
        // Connected after the box got its text, so filling the form doesn't count as an edit and
        // leaves it undirtied.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, onChange] { onChange(edit->toPlainText()); });
        f->addWidget(edit);
        m_inputs << edit;
    };
    // Here each box is followed by its error label, and the order of these calls is the order on
    // the page.
    multi("bal_admin_qr_prefixes", "bal_admin_qr_prefixes_hint", QStringLiteral("bal_qr_prefixes"), c->prefixText().get(), 5,
          [c](const QString& t) { c->setPrefixText(t); });
    m_prefixError = error(QStringLiteral("bal_qr_prefix_error"));
    multi("bal_admin_qr_pattern", "bal_admin_qr_pattern_hint", QStringLiteral("bal_qr_pattern"), c->patternText().get(), 2,
          [c](const QString& t) { c->setPatternText(t); });
    m_patternError = error(QStringLiteral("bal_qr_pattern_error"));
    col->addWidget(d::card({form}, QStringLiteral("bal_qr_form"), content));

    m_save = new QPushButton(zk::tr(QStringLiteral("save")), content);
    m_save->setObjectName(QStringLiteral("bal_qr_save"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setMinimumHeight(46);
    QObject::connect(m_save, &QPushButton::clicked, m_save, [c] { c->save(); });
    col->addWidget(m_save);
    col->addStretch(1);
    replaceScrollContent(m_scroll, content);
    // The new labels are hidden and the inputs enabled, so the present errors and saving state
    // must be applied now. After a reload tried may still be set, and its errors have to show at
    // once.
    refreshErrors();
}

}  // namespace zk
