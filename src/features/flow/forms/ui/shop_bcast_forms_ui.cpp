/*
 * Shows a shop broadcast request to the approver, and gives its editor a single notice in place of
 * input fields. The view asks its model to load the broadcast and rebuilds its whole body whenever
 * the model reports a change or another language tab is picked. The body has three forms: a
 * spinner while loading, a failure state with a retry, or the preview with its texts. The chosen
 * tab and the filed version live in the view, so they survive each rebuild.
 */
#include "features/flow/forms/ui/shop_bcast_forms_ui.h"

#include "core/translator.h"
#include "features/flow/forms/shop_bcast_forms.h"
#include "features/flow/forms/shop_bcast_preview_model.h"
#include "features/flow/forms/ui/form_parts.h"
#include "locales/lang_table.h"
#include "services/shop/notice/ui/shop_bcast_preview_card.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_bcast_ui_detail {

// An invalid colour, the default, leaves the palette alone, so the label keeps the inherited text
// colour. Plain text keeps markup in a broadcast from being rendered.
QLabel* text(const QString& t, const QString& key, qreal points, const QColor& colour = {}) {
    auto* l = new QLabel(t);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(key);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (colour.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
    return l;
}

// The broadcast as buyers will see it, under the preview's own name.
QWidget* previewCard(const QString& title, const QString& body) {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("shop_bcast_flow_preview"));
    auto* box = new QVBoxLayout(slot);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ShopBcastPreviewCard(ShopBcastPreviewArgs{title, body, false, nullptr}));
    return slot;
}

}  // namespace shop_bcast_ui_detail

ShopBcastFormEditor::ShopBcastFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent) {
    // Virtual calls reach this class's buildInputs() only once the base constructor has finished,
    // so the first build is started here.
    rebuild();
}

QList<QWidget*> ShopBcastFormEditor::buildInputs() {
    return {formNotice(zk::tr(QStringLiteral("shop_bcast_form_only_ops")), QStringLiteral("shop_bcast_form_only_ops"), true,
                       AppIcon::warning)};
}

ShopBcastFlowView::ShopBcastFlowView(const QString& bcastid, qint64 filedVer, std::shared_ptr<AdminShopBcastApi> api,
                                     QWidget* parent)
    : QWidget(parent), m_filedVer(filedVer), m_model(new ShopBcastPreviewModel(bcastid, std::move(api), this)) {
    setObjectName(QStringLiteral("shop_bcast_flow_") + bcastid);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The layout and the connection must exist before load() is called: build() adds to layout(),
    // and a change reported during the call itself would otherwise be missed.
    connect(m_model, &ShopBcastPreviewModel::changed, this, [this] { build(); });
    m_model->load();
}

ShopBcastFlowView::~ShopBcastFlowView() = default;

// Stores the index as given, without a range check. The strip is later drawn from p.tab, the index
// that shopBcastPreviewText() returns, and not from m_tab directly.
void ShopBcastFlowView::setTab(int tab) {
    m_tab = tab;
    build();
}

void ShopBcastFlowView::build() {
    namespace d = shop_bcast_ui_detail;
    if (m_body) {
        // The old body leaves the layout at once but is deleted later, because build() can be
        // running inside a callback of that very body: a tab click or the retry. Deleting it here
        // would destroy the widget whose code is still on the stack.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    QWidget* body = nullptr;
    if (m_model->loading()) {
        body = new QWidget;
        auto* h = new QHBoxLayout(body);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner());
        h->addStretch(1);
        body->setObjectName(QStringLiteral("shop_bcast_flow_loading"));
    } else if (!m_model->detail()) {
        // Reached when nothing is loading and there is no detail. Retrying calls load() again on
        // the same model, and the changed signal then brings the next state.
        AppLoadFailStateArgs a;
        a.result = m_model->failure();
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.onRetry = [this] { m_model->load(); };
        a.compact = true;
        body = new AppLoadFailState(std::move(a));
        body->setObjectName(QStringLiteral("shop_bcast_flow_fail"));
    } else {
        const BcastDetail& detail = *m_model->detail();
        // The meta data is optional even when the detail is there; its absence is passed on as a
        // null pointer.
        const BcastMeta* meta = m_model->meta() ? &*m_model->meta() : nullptr;
        const ShopBcastPreviewText p = shopBcastPreviewText(detail, meta, m_filedVer, m_tab);
        body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (p.changed) {
            col->addWidget(formNotice(zk::tr(QStringLiteral("shop_bcast_flow_changed")), QStringLiteral("shop_bcast_flow_changed"),
                                      true, AppIcon::warning));
            col->addSpacing(8);
        }
        // One language needs no choice, so the strip appears from two languages on. With two,
        // picking the second calls setTab(1).
        if (p.langs.size() > 1) {
            QStringList labels;
            for (const QString& l : p.langs) labels << langNativeName(l, true);
            auto* tabs = new AppTabStrip(labels, p.tab, [this](int i) { setTab(i); });
            tabs->setObjectName(QStringLiteral("shop_bcast_flow_tabs"));
            tabs->setFixedHeight(AppTabStrip::height(this));
            col->addWidget(tabs);
            col->addSpacing(8);
        }
        col->addWidget(d::previewCard(p.title, p.body));
        col->addSpacing(8);
        col->addWidget(d::text(p.land, QStringLiteral("shop_bcast_flow_land"), 14));
        col->addSpacing(6);
        col->addWidget(d::text(p.audience, QStringLiteral("shop_bcast_flow_audience"), 14));
        col->addSpacing(6);
        col->addWidget(d::text(p.time, QStringLiteral("shop_bcast_flow_time"), 12, presentThemeColor().muted()));
    }
    // The new body is recorded last, so that the next build() finds and removes exactly this one.
    body->setParent(this);
    layout()->addWidget(body);
    m_body = body;
}

}  // namespace zk
