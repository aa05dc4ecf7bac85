/*
 * Shows the store picker and redraws it from its controller. The constructor builds the parts that
 * stay, namely the bar with its done button and the search field, then subscribes to the
 * controller's revision; each change runs rebuild(), which empties and refills the count strip and
 * the list. The view keeps no selection of its own: taps, ticks and searches go to the controller,
 * and what is shown is read back from it. Callbacks hold the controller through a QPointer, so one
 * that fires after the controller is gone does nothing.
 */
#include "features/staff/shop_bcast/ui/shop_bcast_store_pick_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/staff/shop_bcast/shop_bcast_store_pick_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_parts.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_bcast_store_pick_view_detail {

// Makes one store's card, used for pinned stores and results alike. The enabled state is read once
// here, so a row shows a change only after the next rebuild. An empty name puts the id on the
// first line too.
QWidget* row(ShopBcastStorePickController& c, const QString& id, const QString& name) {
    QPointer<ShopBcastStorePickController> ctl = &c;
    const bool enabled = c.enabled(id);
    QWidget* content = shopBcastColumn(8);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(shopBcastLine(name.isEmpty() ? id : name, "", 14, 1));
    QLabel* idLine = shopBcastLine(id, "muted", 11, 1);
    idLine->setFont(monoStyle(11));
    text->addWidget(idLine);
    line->addLayout(text, 1);
    if (c.multiple()) {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("bcast_store_check-") + id);
        box->setChecked(c.isTicked(id));
        box->setEnabled(enabled);
        // clicked is emitted for the user's presses and not by setChecked, so drawing a ticked
        // store never toggles it.
        QObject::connect(box, &QCheckBox::clicked, box, [ctl, id] {
            if (ctl) ctl->toggle(id);
        });
        line->addWidget(box, 0, Qt::AlignVCenter);
    }
    // The cast holds because shopBcastColumn gives its widget a QVBoxLayout; QLayout itself has no
    // addLayout.
    static_cast<QVBoxLayout*>(content->layout())->addLayout(line);
    QWidget* tap = shopBcastTapCard(QStringLiteral("bcast_store_opt-") + id, content, [ctl, id, name] {
        if (ctl) ctl->tap(id, name);
    });
    tap->setEnabled(enabled);
    return tap;
}

}  // namespace shop_bcast_store_pick_view_detail

ShopBcastStorePickView::ShopBcastStorePickView(ShopBcastStorePickController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("bcast_store_pick_view"));
    QPointer<ShopBcastStorePickController> c = &controller;
    QPushButton* done = nullptr;
    // The done button exists only when several stores may be ticked. Otherwise m_done stays null,
    // which rebuild() has to allow for.
    if (controller.multiple()) {
        done = new QPushButton(zk::tr(QStringLiteral("select_pick_done")));
        done->setObjectName(QStringLiteral("bcast_store_done"));
        done->setProperty("variant", QStringLiteral("text"));
        QObject::connect(done, &QPushButton::clicked, done, [c] {
            if (c) c->done();
        });
        m_done = done;
    }
    ShopBcastFrame f = shopBcastFrame(&controller, this, QStringLiteral("bcast_store_list"), {}, done);
    m_body = f.body;
    AppSearchFieldArgs s;
    s.hint = zk::tr(QStringLiteral("shop_bcast_store_search"));
    s.fieldKey = QStringLiteral("bcast_store_search");
    s.onSubmitted = [c](const QString& text) {
        if (c) c->searchNow(text);
    };
    auto* box = new QWidget;
    auto* boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(16, 10, 16, 4);
    boxCol->setSpacing(6);
    boxCol->addWidget(new AppSearchField(std::move(s)));
    // Only this inner layout is cleared on a redraw. The search field sits beside it in boxCol, so
    // its text and focus survive while results come and go.
    m_top = new QVBoxLayout;
    m_top->setContentsMargins(0, 0, 0, 0);
    boxCol->addLayout(m_top);
    f.top->addWidget(box);
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    // The first fill is made by hand, so the page has content before the first revision change.
    rebuild();
}

void ShopBcastStorePickView::rebuild() {
    namespace d = shop_bcast_store_pick_view_detail;
    clearLayoutLater(m_top);
    clearLayoutLater(m_body);
    ShopBcastStorePickController& c = m_c;
    QPointer<ShopBcastStorePickController> ctl = &c;
    // Done needs at least one ticked store; with none the button stays visible but disabled.
    if (m_done) m_done->setEnabled(!c.ticked().isEmpty());
    if (c.multiple()) {
        // The text carries both numbers, the ticked stores as n and the limit as max, for example
        // 3 and 20; the limit is the count given to trCount.
        m_top->addWidget(shopBcastLine(
            zk::trCount(QStringLiteral("shop_bcast_store_picked"), c.max(),
                        {{QStringLiteral("n"), QString::number(c.ticked().size())}}, QStringLiteral("max")),
            "muted", 12, 1, QStringLiteral("bcast_store_count")));
    }
    for (const BcastPickedStore& p : c.pinned()) {
        // The controller's name for the store comes first, then the one kept with the pinned
        // store, and row() falls back to the id when both are empty.
        const QString name = c.nameOf(p.id);
        m_body->addWidget(d::row(c, p.id, name.isEmpty() ? p.name : name));
    }
    if (!c.pinned().isEmpty()) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setObjectName(QStringLiteral("bcast_store_divider"));
        m_body->addWidget(line);
    }
    // The order decides what is seen: a running search hides an earlier failure, and a failure
    // hides the empty state. Pinned stores are added above in each case.
    if (c.searching()) {
        m_body->addWidget(new AppInlineSpinner, 0, Qt::AlignHCenter);
    } else if (c.failure()) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.compact = true;
        a.onRetry = [ctl] {
            // Reads the query at press time, so a retry repeats the controller's current search
            // and not the one that was current when the error was drawn.
            if (ctl) ctl->searchNow(ctl->query());
        };
        auto* fail = new AppErrorState(std::move(a));
        fail->setObjectName(QStringLiteral("bcast_store_fail"));
        m_body->addWidget(fail);
    } else if (c.empty()) {
        auto* empty = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("select_pick_no_match")));
        empty->setObjectName(QStringLiteral("bcast_store_empty"));
        m_body->addWidget(empty);
    } else {
        for (const ShopStoreRow& r : c.rows()) m_body->addWidget(d::row(c, r.merchantid, c.nameOf(r.merchantid)));
    }
    // Takes the spare height, so a short list stays at the top instead of spreading over the page.
    m_body->addStretch(1);
}

}  // namespace zk
