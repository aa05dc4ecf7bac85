/*
 * Draws the state of the search index as one collapsible card and draws it afresh whenever the
 * controller's shown() changes. The status is optional: without one the widget hides itself and
 * holds no card. A tap on the head row calls toggle() on the controller, and the expanded part
 * lays out the pairs from shopIndexRows(), whose ids lead to both the translation keys and the
 * object names. Nothing is remembered here between redraws, so expansion and the rebuild button
 * are read from the controller each time.
 */
#include "features/staff/shop_moderation/ui/shop_index_card_view.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_index_card_controller.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_index_card_view_detail {

// The format is set to plain before the text goes in, so markup inside a value is shown as typed
// instead of being rendered.
QLabel* text(const QString& s, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(s);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// The pixmap takes the parent's text colour and pixel ratio as they are now; a later palette
// change is not followed until the card is redrawn.
QLabel* icon(AppIcon kind, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::pixmap(kind, parent->palette().color(QPalette::WindowText), 20, parent->devicePixelRatioF()));
    return l;
}

}  // namespace shop_index_card_view_detail

// Gives the rows in display order as id and finished text. The ids stay untranslated because
// rebuild() adds them to a prefix: "stores" becomes the key shopidx_stores and the value label
// shopidx_stores_value.
QList<std::pair<QString, QString>> shopIndexRows(const ShopIndexStatus& s) {
    const QString dot = QStringLiteral(" · ");
    QString backlog = s.backlog;
    // A time of zero or less means there is no oldest entry to date, so the backlog text then
    // stands alone.
    if (s.oldestMs > 0) backlog += dot + localTimeText(s.oldestMs);
    // Below 1 there is no reconcile time to show, and the count of fixed entries is left out with
    // it: the row reads just "-".
    const QString reconcile =
        s.reconcileMs < 1 ? QStringLiteral("-")
                          : localTimeText(s.reconcileMs) + dot +
                                zk::tr(QStringLiteral("shopidx_fixed"), {{QStringLiteral("n"), s.fixed}});
    QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("stores"), s.stores},       {QStringLiteral("products"), s.products},
        {QStringLiteral("tombstones"), s.tombstones}, {QStringLiteral("backlog"), backlog},
        {QStringLiteral("agg"), s.aggDirty},         {QStringLiteral("reconcile"), reconcile},
    };
    // The progress row exists only during a rebuild and comes last. With done at 40 and total at
    // 200 it reads "40 / 200", followed by the start time once startMs is at least 1.
    if (s.rebuild) {
        QString progress = s.rebuild->done + QStringLiteral(" / ") + s.rebuild->total;
        if (s.rebuild->startMs >= 1) progress += dot + localTimeText(s.rebuild->startMs);
        rows.append({QStringLiteral("progress"), progress});
    }
    return rows;
}

ShopIndexCardView::ShopIndexCardView(ShopIndexCardController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shopidx_host"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(16, 8, 16, 0);
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    // Draws the status the controller already holds, without waiting for its first change.
    rebuild();
}

void ShopIndexCardView::rebuild() {
    namespace d = shop_index_card_view_detail;
    clearLayoutLater(m_box);
    ShopIndexCardController* c = m_controller;
    const std::optional<ShopIndexStatus>& s = c->status();
    // Set before the early return: a hidden widget takes no room in its parent's layout, margins
    // included.
    setVisible(s.has_value());
    if (!s) return;
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), this);
    card->setObjectName(QStringLiteral("shopidx_card"));

    auto* head = new AppTapRow([c] { c->toggle(); }, card);
    head->setObjectName(QStringLiteral("shopidx_toggle"));
    auto* line = new QHBoxLayout(head);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(8);
    line->addWidget(d::icon(AppIcon::search, head));
    line->addWidget(d::text(zk::tr(QStringLiteral("shopidx_title")), head, QStringLiteral("font-weight:600")));
    QLabel* summary = d::text(zk::trCountOf(QStringLiteral("shopidx_summary"), {{QStringLiteral("p"), s->products},
                                                                         {QStringLiteral("b"), s->backlog}}, QStringLiteral("p")),
                              head, QStringLiteral("font-size:12px;color:gray"));
    summary->setObjectName(QStringLiteral("shopidx_summary"));
    summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives the summary all the spare width, which pushes the arrow to the right edge.
    line->addWidget(summary, 1);
    line->addWidget(d::icon(c->expanded() ? AppIcon::dropDown : AppIcon::chevronRight, head));
    card->addChild(head);

    if (c->expanded()) {
        for (const auto& [id, value] : shopIndexRows(*s)) {
            AppRecordRowArgs row;
            // The label of "agg" comes from shopidx_agg_dirty, an exception to the prefix rule;
            // its object name and value key still follow the plain id.
            row.titleText = zk::tr(id == QStringLiteral("agg") ? QStringLiteral("shopidx_agg_dirty")
                                                                : QStringLiteral("shopidx_") + id);
            QLabel* v = d::text(value, card);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row.trailing = v;
            row.trailingKey = QStringLiteral("shopidx_") + id + QStringLiteral("_value");
            auto* r = new AppRecordRow(std::move(row), card);
            r->setObjectName(QStringLiteral("shopidx_") + id);
            card->addChild(r);
        }
        if (c->rebuildOffered()) {
            auto* go = new QPushButton(zk::tr(QStringLiteral("shopidx_rebuild")), card);
            go->setObjectName(QStringLiteral("shopidx_rebuild"));
            go->setFlat(true);
            go->setStyleSheet(QStringLiteral("color:#c62828"));
            // Offered and enabled are separate answers, so the button can be visible but greyed
            // out. Both are read at redraw time and stay until the next one.
            go->setEnabled(c->rebuildEnabled());
            QObject::connect(go, &QPushButton::clicked, c, [c] { c->launch(c->rebuild()); });
            card->addChild(go);
            card->column()->setAlignment(go, Qt::AlignRight);
        }
    }
    m_box->addWidget(card);
}

}  // namespace zk
