/*
 * Keeps a paged list of entries in step with its controller by redrawing it. The constructor
 * builds the bar and the scroll area once and then subscribes; a change to the entries, the load
 * flags or the assets runs rebuild(), which empties the row layout and fills it again. The last
 * row comes from footer(), which boils the load flags down to one state and, with pages left and
 * no load running, schedules the request for the next page itself. The filter count is updated in
 * place instead.
 */
#include "features/money/balance/ui/balance_entries_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/money/balance/balance_entries_controller.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

BalanceEntriesView::BalanceEntriesView(BalanceEntriesController& controller, BalanceRowKit kit, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_kit(std::move(kit)) {
    setObjectName(QStringLiteral("balance_entries_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The filter button keeps its count in the bar's right slot.
    auto* barRow = new QWidget(content);
    auto* barLine = new QHBoxLayout(barRow);
    barLine->setContentsMargins(0, 0, 8, 0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::balance);
    barLine->addWidget(new AppbarWidget(std::move(bar), barRow), 1);
    // The button's closure holds the controller by pointer. The view also keeps a reference to it,
    // so the controller has to outlive the view.
    BalanceEntriesController* c = &controller;
    m_filter = new AppFilterButton(controller.activeCount(), [c] { c->openFilter(); }, false, barRow);
    m_filter->setObjectName(QStringLiteral("balance_filter_open"));
    barLine->addWidget(m_filter);
    col->addWidget(barRow);

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("balance_entries_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setSpacing(0);
    // The callback adds the frame to the list's own padding rather than replacing it: a frame of
    // (10, 0, 10, 0) gives (26, 4, 26, 16).
    AppPageFrame::scroll(rowsHost, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 4, 16, 16) + frame); });
    scroll->setWidget(rowsHost);
    col->addWidget(scroll, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    controller.filter().changes(this, [this](const BalanceEntriesFilter& f) { m_filter->setCount(f.activeCount()); });
    // The generic parameter lets one lambda serve values of different types. The value itself is
    // ignored, since rebuild() reads everything from the controller again.
    auto later = [this](const auto&) { rebuild(); };
    controller.entries().changes(this, later);
    controller.loadingFirst().changes(this, later);
    controller.failed().changes(this, later);
    controller.loadingMore().changes(this, later);
    controller.moreFailed().changes(this, later);
    controller.end().changes(this, later);
    controller.assets().changes(this, later);
    rebuild();
}

void BalanceEntriesView::rebuild() {
    clearLayoutLater(m_rows);
    BalanceEntriesController* c = &m_controller;
    const QList<BalanceEntry>& entries = c->entries().get();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A copy, because the tap closure below needs an entry of its own: the reference is into
        // the controller's list, which may have changed by the time of the tap.
        const BalanceEntry e = entries[i];
        if (i > 0) m_rows->addWidget(new AppDivider());
        // An entry can name an asset the controller has no record of. It gets a placeholder made
        // from the asset's code, and a later change of assets() redraws the row.
        const BalanceAsset asset = c->assetOf(e.asset).value_or(BalanceAsset::placeholder(e.asset));
        m_rows->addWidget(m_kit.entryTile(e, asset, c->masked(), [c, e] { c->openEntry(e); }));
    }
    m_rows->addWidget(footer());
    m_rows->addStretch(1);
}

// The order of the checks picks the state. With end set, zero entries give the empty state and
// five entries give a 16 pixel gap; only when no check matches does the paging spinner go in.
QWidget* BalanceEntriesView::footer() {
    BalanceEntriesController* c = &m_controller;
    auto spinner = [](const char* key) {
        auto* host = new QWidget;
        auto* line = new QHBoxLayout(host);
        line->setContentsMargins(0, 16, 0, 16);
        line->addWidget(new AppInlineSpinner({}, host), 0, Qt::AlignHCenter);
        host->setObjectName(QString::fromLatin1(key));
        return host;
    };
    auto error = [](std::function<void()> retry, const char* key, const char* retryKey) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("msg_load_failed"));
        args.onRetry = std::move(retry);
        args.compact = true;
        args.retryKey = QString::fromLatin1(retryKey);
        auto* w = new AppErrorState(std::move(args));
        w->setObjectName(QString::fromLatin1(key));
        return w;
    };
    if (c->loadingFirst().get()) return spinner("balance_entries_first");
    if (c->failed().get()) return error([c] { c->reload(); }, "balance_entries_first_error", "balance_entries_first_retry");
    if (c->end().get() && c->entries().get().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("balance_entries_empty")));
        empty->setObjectName(QStringLiteral("balance_entries_empty"));
        return empty;
    }
    if (c->end().get()) {
        auto* gap = new QWidget;
        gap->setFixedHeight(16);
        return gap;
    }
    // Returning here stops the automatic paging after a failed page. Otherwise each rebuild would
    // ask again; now the retry button has to.
    if (c->moreFailed().get()) return error([c] { c->retryPage(); }, "balance_entries_page_error", "balance_entries_page_retry");
    // The footer is in view: the next page, after this frame.
    if (!c->loadingMore().get()) {
        // more() is put off to the next turn because footer() runs inside rebuild(): a flag
        // changed right here would start a second rebuild while the first is still filling m_rows.
        QPointer<BalanceEntriesView> self = this;
        QTimer::singleShot(0, this, [self] {
            if (self) self->m_controller.more();
        });
    }
    return spinner("balance_entries_paging");
}

}  // namespace zk
