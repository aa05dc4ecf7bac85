/*
 * Switches one column between a placeholder and a card list as the paged list changes. State
 * changes, inserted rows and model resets all lead to sync(), which reads the list afresh instead
 * of relying on what the signal carried. Once rows exist the card list is created and stays, even
 * if the model empties later; from then on sync() only passes on to syncFooter(). The list is held
 * by reference, so it has to live as long as the view uses it.
 */
#include "services/shop/kit/ui/shop_paged_list_view.h"

#include "core/translator.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/kit/ui/shop_card_list_view.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"

#include <QVBoxLayout>

namespace zk {

ShopPagedListView::ShopPagedListView(ShopPagedList& list, ShopPagedListViewArgs args, QWidget* parent)
    : QWidget(parent), m_list(list), m_args(std::move(args)) {
    setObjectName(m_args.keyPrefix + QStringLiteral("_paged"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Before there are cards the header sits in no layout here, so it is kept hidden; sync() shows
    // it when handing it to the card list.
    if (m_args.header) m_args.header->hide();
    m_list.state().changes(this, [this](const ShopPagedState&) { sync(); });
    connect(&m_list.model(), &QAbstractItemModel::rowsInserted, this, [this] { sync(); });
    connect(&m_list.model(), &QAbstractItemModel::modelReset, this, [this] { sync(); });
    sync();
}

void ShopPagedListView::sync() {
    const ShopPagedState& s = m_list.state().get();
    const bool any = m_list.model().rowCount() > 0;
    // Runs once, since m_cards is never reset. Later rows reach the cards through the model they
    // were given.
    if (any && !m_cards) {
        if (m_state) m_state->deleteLater();
        m_cards = new ShopCardListView(&m_list.model(), m_args.mode, this);
        m_cards->setObjectName(m_args.keyPrefix + QStringLiteral("_list"));
        m_cards->setPaint(m_args.pictures, m_args.tree, m_args.noImage);
        if (m_args.actionOf) m_cards->setActionOf(m_args.actionOf);
        if (m_args.header) {
            m_args.header->show();
            m_cards->setHeader(m_args.header);
        }
        connect(m_cards, &ShopCardListView::scrolled, &m_list, &ShopPagedList::scrolled);
        m_column->addWidget(m_cards, 1);
    }
    if (m_cards) {
        syncFooter();
        return;
    }
    if (m_state) {
        m_column->removeWidget(m_state);
        // deleteLater rather than delete: the retry in the error state calls reload(), and the
        // state change that follows can bring control back here while that widget's own handler is
        // still running.
        m_state->deleteLater();
    }
    QWidget* state = nullptr;
    // Loading is tested before failed, so a reload that starts with failed still set shows the
    // busy logo. The empty state is left for a list that neither loads nor failed.
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_args.time;
        state = new AppLogoBusy(std::move(busy), this);
        state->setObjectName(QStringLiteral("shop_list_busy"));
    } else if (s.failed) {
        AppErrorStateArgs error;
        error.message = zk::tr(QStringLiteral("sys_load_failed"));
        error.compact = true;
        error.onRetry = [this] { m_list.reload(); };
        state = new AppErrorState(std::move(error), this);
        state->setObjectName(m_args.keyPrefix + QStringLiteral("_list_error"));
    } else {
        state = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopb_no_result")), this);
        state->setObjectName(m_args.keyPrefix + QStringLiteral("_list_empty"));
    }
    m_state = state;
    m_column->addWidget(state, 1, Qt::AlignCenter);
}

void ShopPagedListView::syncFooter() {
    const ShopPagedState& s = m_list.state().get();
    const Footer want = s.loadingMore ? Footer::more : s.moreFailed ? Footer::error : Footer::gap;
    // sync() runs on every insert and state change; without this check the footer would be rebuilt
    // each time. m_footer starts as none, which want never is, so the first call always sets a
    // footer.
    if (want == m_footer) return;
    m_footer = want;
    QWidget* footer = nullptr;
    if (want == Footer::more) {
        footer = appSpinnerRow(m_args.keyPrefix + QStringLiteral("_more"));
    } else if (want == Footer::error) {
        AppErrorStateArgs error;
        error.message = zk::tr(QStringLiteral("sys_load_failed"));
        error.compact = true;
        // Asks for further rows only and leaves the cards in place, unlike the retry of the first
        // page, which reloads the list.
        error.onRetry = [this] { m_list.loadMore(); };
        footer = new AppErrorState(std::move(error));
        footer->setObjectName(m_args.keyPrefix + QStringLiteral("_more_error"));
    } else {
        footer = new QWidget;
        footer->setFixedHeight(16);
    }
    m_cards->setFooter(footer);
}

}  // namespace zk
