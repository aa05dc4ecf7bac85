/*
 * Draws the product picker and runs it as an awaited question, either as a route of the root
 * navigator or as an overlay entry. Both entry functions put a controller, a back bar and a
 * ShopProductPickPage into one holder, start the first load and wait for the floor to close.
 * Searches, retries and further pages go from the page to the controller, and each state change
 * makes the page redraw itself. A picked row closes the floor with its id and title; leaving by
 * the back button gives nullopt.
 */
#include "services/shop/price/ui/shop_product_pick_page.h"

#include "core/translator.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_pick_page_detail {

QLabel* line(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), 14));
    return l;
}

}  // namespace shop_product_pick_page_detail

// Keeps a reference to the controller, which must live as long as the page can redraw or take
// taps. Both callers give the two the same holder as parent.
ShopProductPickPage::ShopProductPickPage(ShopProductPickController& controller, std::function<void(QString, QString)> onPick,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_onPick(std::move(onPick)) {
    setObjectName(QStringLiteral("shopr_pick_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QWidget(this);
    auto* hb = new QVBoxLayout(head);
    hb->setContentsMargins(16, 8, 16, 8);
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shopr_pick_search"));
    search.fieldKey = QStringLiteral("shopr_pick_search");
    // Runs on submit, so typing alone starts no load.
    search.onSubmitted = [this](const QString& text) { m_c.search(text); };
    hb->addWidget(new AppSearchField(std::move(search), head));
    col->addWidget(head);
    auto* content = new QWidget(this);
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    col->addWidget(content, 1);
    m_c.state().subscribe(this, [this](const ShopProductPickState&) { redraw(); });
}

void ShopProductPickPage::redraw() {
    namespace d = shop_product_pick_page_detail;
    clearLayoutLater(m_content);
    const ShopProductPickState& s = m_c.state().get();
    // loaded turns false again with each reset, so a new search replaces the old list by the busy
    // view, or by a full-size error if its first page fails.
    if (!s.loaded) {
        if (!s.error) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            m_content->addWidget(new AppLogoBusy(std::move(busy), this));
            return;
        }
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [this] { m_c.retry(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shopr_pick_error"));
        m_content->addWidget(error);
        return;
    }
    // No rows alone does not mean empty: if every product of the first page is excluded while next
    // is set, the list is drawn with just its "more" row, and the user can read on.
    if (s.rows.isEmpty() && s.next.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::inventory,
                                       zk::tr(m_c.keyword().isEmpty() ? QStringLiteral("shopr_no_products") : QStringLiteral("select_pick_no_match")),
                                       this);
        empty->setObjectName(QStringLiteral("shopr_pick_empty"));
        m_content->addWidget(empty);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shopr_pick_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(16, 0, 16, 16);
    list->setSpacing(0);
    for (int i = 0; i < s.rows.size(); ++i) {
        // Copies, because the tap handler outlives this pass and a reset clears the rows in the
        // state.
        const auto [id, title] = s.rows[i];
        if (i > 0) list->addWidget(new AppDivider(1, 0, 0, inner));
        AppRecordRowArgs a;
        a.title = d::line(title);
        a.onTap = [this, id, title] {
            if (m_onPick) m_onPick(id, title);
        };
        a.chevron = true;
        auto* row = new AppRecordRow(std::move(a), inner);
        row->setObjectName(QStringLiteral("shopr_pick_") + id);
        list->addWidget(row);
    }
    // With loaded true, the error belongs to a later page: the rows read so far stay, and the
    // retry takes the place of "more" at their end.
    if (s.error) {
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [this] { m_c.retry(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e), inner);
        error->setObjectName(QStringLiteral("shopr_pick_error"));
        list->addWidget(error);
    } else if (!s.next.isEmpty()) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopm_oplog_more"));
        // During a load the row stays visible but has no handler and is disabled; load(false)
        // would ignore a second call as well.
        if (!s.loading) a.onTap = [this] { m_c.more(); };
        auto* more = new AppActionRow(std::move(a), inner);
        more->setObjectName(QStringLiteral("shopr_pick_more"));
        more->setEnabled(!s.loading);
        list->addWidget(more);
    }
    list->addStretch(1);
    scroll->setWidget(inner);
    m_content->addWidget(scroll, 1);
}

QCoro::Task<std::optional<QPair<QString, QString>>> shopPickProduct(QString merchantid, ShopPriceApi* api,
                                                                   QSet<QString> exclude) {
    RootNavigator* nav = rootNavigator();
    // Without a navigator there is nothing to show the page on, so the answer is the same as for a
    // page left without a pick.
    if (!nav) co_return std::nullopt;
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // A child of the holder, so the controller goes when the floor's widgets do.
    auto* controller = new ShopProductPickController(std::move(merchantid), api, std::move(exclude), holder);
    // Its own bar: this floor sits below the app's bar.
    auto* bar = new QWidget(holder);
    auto* bh = new QHBoxLayout(bar);
    bh->setContentsMargins(4, 4, 16, 4);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("shopr_pick_back"));
    back->setIcon(AppIcons::themed(AppIcon::back));
    back->setAutoRaise(true);
    // Pops without a value, which the cast at the end turns into nullopt.
    QObject::connect(back, &QToolButton::clicked, bar, [nav] { nav->pop(); });
    bh->addWidget(back);
    QLabel* title = shop_product_pick_page_detail::line(zk::tr(QStringLiteral("shopr_pick_product")));
    QFont f = KitTextScale::sized(title->font(), 17);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    bh->addWidget(title, 1);
    col->addWidget(bar);
    col->addWidget(new ShopProductPickPage(*controller, [nav](QString id, QString name) {
        nav->pop(std::any(QPair<QString, QString>(id, name)));
    }, holder), 1);
    // Comes after the page is built, so its subscription is there to draw the loading state.
    controller->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shopr_pick_product"), {}, holder, {});
    // The pointer form of any_cast gives null instead of throwing when the value is absent or of
    // another type. The type must match exactly, so keep it the same as in the pop above.
    if (const auto* picked = std::any_cast<QPair<QString, QString>>(&result)) co_return std::optional<QPair<QString, QString>>(*picked);
    co_return std::nullopt;
}

// Asks the same question through the overlay host instead of the navigator, so the floor is pushed
// onto the host that also carries overlays such as sheets.
QCoro::Task<std::optional<QPair<QString, QString>>> shopPickProductOverSheet(QString merchantid, ShopPriceApi* api,
                                                                            QSet<QString> exclude) {
    OverlayHost* host = OverlayHost::of(nullptr);
    if (!host) co_return std::nullopt;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopr_pick_over_sheet"));
    // A plain child widget paints no background of its own; without this, what lies beneath would
    // show through the floor.
    holder->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* controller = new ShopProductPickController(std::move(merchantid), api, std::move(exclude), holder);
    auto* bar = new QWidget(holder);
    auto* bh = new QHBoxLayout(bar);
    bh->setContentsMargins(4, 4, 16, 4);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("shopr_pick_back"));
    back->setIcon(AppIcons::themed(AppIcon::back));
    back->setAutoRaise(true);
    bh->addWidget(back);
    auto* title = new QLabel(zk::tr(QStringLiteral("shopr_pick_product")), bar);
    title->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(title->font(), 17);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    bh->addWidget(title, 1);
    col->addWidget(bar);
    col->addWidget(new ShopProductPickPage(
                       *controller,
                       [holder](QString id, QString name) {
                           // Looked up at the moment of the tap, because the page is built before
                           // push() creates the entry.
                           if (OverlayEntry* e = OverlayHost::entryOf(holder))
                               e->finish(std::any(QPair<QString, QString>(id, name)));
                       },
                       holder),
                   1);
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::fill;
    // A press on the barrier must not end the question; the back button and a pick do.
    o.barrierDismissible = false;
    OverlayEntry* entry = host->push(holder, o);
    // Connected here and not with the rest of the bar, since the entry exists only after push().
    // As the context object, it also ends the connection when it is destroyed.
    QObject::connect(back, &QToolButton::clicked, entry, [entry] { entry->finish(); });
    controller->start();
    OverlayResultAwaiter answer{entry->outcome()};
    const std::any result = co_await answer;
    // Back finishes the entry without a value, so the cast gives null and the answer is nullopt.
    if (const auto* picked = std::any_cast<QPair<QString, QString>>(&result))
        co_return std::optional<QPair<QString, QString>>(*picked);
    co_return std::nullopt;
}


}  // namespace zk
