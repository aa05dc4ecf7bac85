/*
 * Shows one catalogue product, with a bar on top, an add button below and a body that is rebuilt
 * on every state change. rebuild() adjusts the fixed parts, then has body() choose between the
 * feature-off, gone, loading, error and content panels, and puts the result in place of the old
 * one. list() lays out the content from the gallery down to the attributes and leaves out sections
 * that have no data. The view holds no product data of its own: everything is read from the
 * controller, which it only refers to and which must outlive it.
 */
#include "features/shop/catalog/ui/shop_catalog_detail_view.h"

#include "core/rx.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/shop/catalog/shop_catalog_detail_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_block_widgets.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_detail_view_detail {

// The size is in points, and the role selects the text style, with an empty role for normal text.
QLabel* text(const QString& value, double points, const char* role, int lines, bool bold = false) {
    QLabel* l = shopFormLine(value, role, lines, points);
    if (bold) {
        // font() gives back the label's font as a constant, so the weight is changed on a copy,
        // which has to be set again to take effect.
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
    }
    return l;
}

QWidget* section(const QString& title, QList<QWidget*> rows, const QString& key) {
    auto* box = new QWidget;
    box->setObjectName(key);
    auto* col = new QVBoxLayout(box);
    // There is no bottom margin because the next section brings its own 16 on top; list() adds the
    // final 16 below the last one.
    col->setContentsMargins(16, 16, 16, 0);
    col->setSpacing(8);
    col->addWidget(text(title, 13, "muted", 1));
    col->addWidget(new AppFormCard(rows, QMargins(16, 4, 16, 4)));
    return box;
}

QWidget* valueRow(const QString& key, const QString& title, const QString& value) {
    AppRecordRowArgs a;
    a.titleText = title;
    // The value sits on the right and may wrap to two lines; half of the row is set aside for it,
    // so that a long value does not squeeze out the title.
    QLabel* v = shopFormLine(value, "", 2, 14);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    a.trailing = v;
    a.trailingFraction = 0.5;
    a.chevron = false;
    auto* r = new AppRecordRow(std::move(a));
    r->setObjectName(key);
    return r;
}

}  // namespace shop_catalog_detail_view_detail

ShopCatalogDetailView::ShopCatalogDetailView(ShopCatalogDetailController& controller, ShopCatalogDetailViewParts parts,
                                             QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopcat_detail_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The button callbacks capture this pointer instead of the view, as they need nothing but the
    // controller.
    ShopCatalogDetailController* c = &controller;
    m_report = AppbarWidget::iconButton(AppIcons::themed(AppIcon::feedback), zk::tr(QStringLiteral("shopcat_report")),
                                        nullptr);
    m_report->setObjectName(QStringLiteral("shopcat_report"));
    connect(m_report, &QToolButton::clicked, this, [c] { c->report(); });
    AppbarArgs bar;
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("shopcat_detail_title")));
    bar.title = title;
    bar.backAction = m_parts.back;
    bar.trailing = m_report;
    auto* appbar = new AppbarWidget(std::move(bar), this);
    // The bar is handed a bare pointer to the title, so the title has to live as long as the bar.
    // The signal is sent from the QObject destructor, after the bar's own destructor has run,
    // which makes this the point to free it.
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    m_column->addWidget(appbar);

    m_bottom = new QWidget;
    auto* b = new QHBoxLayout(m_bottom);
    b->setContentsMargins(16, 8, 16, 12);
    m_add = new QPushButton(zk::tr(QStringLiteral("shopcat_add_to_store")));
    m_add->setObjectName(QStringLiteral("shopcat_detail_add"));
    m_add->setProperty("variant", QStringLiteral("filled"));
    connect(m_add, &QPushButton::clicked, this, [c] { c->add(); });
    b->addWidget(m_add);
    controller.state().changes(this, [this](const ShopCatalogDetailState&) { rebuild(); });
    // The report button, the bottom bar and the add button must all exist by now, since rebuild()
    // sets each of them without a null check.
    rebuild();
    // Added after the first rebuild(), so the column reads bar, body, bottom.
    m_column->addWidget(m_bottom);
}

void ShopCatalogDetailView::rebuild() {
    const ShopCatalogDetailState& s = m_c.state().get();
    // Reporting needs both the right to do so and a product to report, so the button goes away
    // when the feature is off or the product is gone.
    m_report->setVisible(m_c.canReport() && !s.featureOff && !s.notFound);
    m_bottom->setVisible(m_c.canAdd());
    // The button stays visible but disabled while an add is running, which prevents a second one.
    m_add->setEnabled(!s.adding);
    // The list is replaced as a whole, so its position has to be read before the swap. It stays 0
    // when there was no body yet or the old one showed a panel without a list.
    int scrolled = 0;
    if (auto* old = m_body ? m_body->findChild<QScrollArea*>(QStringLiteral("shopcat_detail_list")) : nullptr)
        scrolled = old->verticalScrollBar()->value();
    QWidget* fresh = body();
    if (m_body) {
        replaceInLayout(m_column, m_body, fresh);
    } else {
        // Index 1 is the place right under the app bar. Only the first call comes here; later
        // calls swap the body where it stands.
        m_column->insertWidget(1, fresh, 1);
    }
    m_column->setStretchFactor(fresh, 1);
    m_body = fresh;
    if (auto* list = fresh->findChild<QScrollArea*>(QStringLiteral("shopcat_detail_list")); list && scrolled > 0)
        list->verticalScrollBar()->setValue(scrolled);
}

// The order of the tests decides what is shown: feature off comes before not found, and both hide
// a product that was loaded earlier.
QWidget* ShopCatalogDetailView::body() {
    const ShopCatalogDetailState& s = m_c.state().get();
    ShopCatalogDetailController* c = &m_c;
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    if (s.featureOff) {
        col->addWidget(shopFeatureOffPanel(QStringLiteral("shopcat_detail_off")));
        return holder;
    }
    if (s.notFound) {
        auto* gone = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopcat_gone")));
        gone->setObjectName(QStringLiteral("shopcat_detail_gone"));
        col->addWidget(gone);
        return holder;
    }
    // The busy panel is for the first load only. When a detail is already there, a reload leaves
    // the list on screen.
    if (!s.detail && s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shopcat_detail_loading"));
        col->addWidget(logo);
        return holder;
    }
    // Not loading and still no detail means that the load failed, so a full-page error with a
    // retry button is shown.
    if (!s.detail) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("shopcat_detail_retry");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shopcat_detail_error"));
        col->addWidget(e);
        return holder;
    }
    col->addWidget(list());
    return holder;
}

// May be called only when the state holds a detail, as it is dereferenced without a test; body()
// has ruled out the empty case before calling.
QWidget* ShopCatalogDetailView::list() {
    namespace d = shop_catalog_detail_view_detail;
    const ShopCatalogDetailState& s = m_c.state().get();
    const ShopCatalogDetail& detail = *s.detail;
    const QString ui = m_c.uiLang();
    ShopCatalogDetailController* c = &m_c;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    // Reached when a load failed but an earlier detail is still held: the error becomes a compact
    // row above the old content.
    if (s.error) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.onRetry = [c] { c->reload(); };
        a.compact = true;
        a.retryKey = QStringLiteral("shopcat_detail_retry_inline");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shopcat_detail_error_inline"));
        col->addWidget(e);
    }
    // The gallery comes from a builder passed in with the parts, so without that builder the
    // pictures are left out even if there are some.
    if (!detail.media.isEmpty() && m_parts.gallery) {
        QWidget* g = m_parts.gallery(detail.media, detail.item.title, nullptr);
        g->setObjectName(QStringLiteral("shopcat_detail_gallery"));
        col->addWidget(g);
    }

    auto* head = new QWidget;
    auto* h = new QVBoxLayout(head);
    h->setContentsMargins(16, 12, 16, 4);
    h->setSpacing(6);
    // The outer test avoids adding an empty badge row, which would still take up the spacing of
    // the head column.
    if (detail.item.tier == 1 || detail.item.usedBefore()) {
        auto* badges = new QWidget;
        auto* wrap = new WrapLayout(badges, 6, 4);
        if (detail.item.tier == 1) {
            auto* b = new AppBadge(zk::tr(QStringLiteral("shopcat_badge_standard")), BadgeTone::primary);
            b->setObjectName(QStringLiteral("shopcat_detail_standard"));
            wrap->addWidget(b);
        }
        if (detail.item.usedBefore()) {
            auto* b = new AppBadge(zk::tr(QStringLiteral("shopcat_badge_used")), BadgeTone::neutral);
            b->setObjectName(QStringLiteral("shopcat_detail_used"));
            wrap->addWidget(b);
        }
        h->addWidget(badges);
    }
    // shown() is asked by text key and given the original text, so the controller decides which
    // wording appears. The subtitle and the description blocks go the same way.
    QLabel* name = d::text(m_c.shown(QStringLiteral("title"), detail.item.title), 16, "", 2, true);
    name->setObjectName(QStringLiteral("shopcat_detail_name"));
    h->addWidget(name);
    const QString subtitle = m_c.shown(QStringLiteral("subtitle"), detail.item.subtitle);
    // Tested on the text to be shown, not on the product's own labels.
    if (!subtitle.isEmpty()) {
        QLabel* sub = d::text(subtitle, 14, "muted", 2);
        sub->setObjectName(QStringLiteral("shopcat_detail_subtitle"));
        h->addWidget(sub);
    }
    if (!detail.item.refPrice.isEmpty()) {
        auto* priceRow = new QWidget;
        auto* p = new QHBoxLayout(priceRow);
        p->setContentsMargins(0, 0, 0, 0);
        p->setSpacing(8);
        p->addWidget(d::text(zk::tr(QStringLiteral("shopcat_ref_price")), 12, "muted", 1));
        AmountTextStyle style;
        style.fontSize = 20;
        style.fontWeight = QFont::Bold;
        style.selectable = false;
        style.key = QStringLiteral("shopcat_detail_price");
        // The reference price is formatted in the store's currency, as the item's price is passed
        // on without one of its own.
        auto* amount = new AppAmountText(ShopMoney::text(detail.item.refPrice, m_c.store().currency), style);
        amount->setObjectName(style.key);
        p->addWidget(amount);
        p->addStretch(1);
        h->addWidget(priceRow);
    }
    col->addWidget(head);
    // Without a translation handle there is nothing to switch, so no bar is added.
    if (TranslateHandle* tr = m_c.translation()) {
        auto* bar = new AppTranslateBar(tr, QMargins(16, 4, 16, 4));
        bar->setObjectName(QStringLiteral("shopcat_detail_translate"));
        col->addWidget(bar);
    }

    if (!detail.specs.isEmpty()) {
        QList<QWidget*> rows;
        for (qsizetype i = 0; i < detail.specs.size(); ++i) {
            const ShopCatalogSpec& spec = detail.specs.at(i);
            QStringList values;
            for (const ShopLabels& v : spec.values) values << v.pick(ui);
            // Specs are named by position, such as "shopcat_detail_spec_0" for the first, while
            // the option groups below use their own key.
            rows << d::valueRow(QStringLiteral("shopcat_detail_spec_") + QString::number(i), spec.name.pick(ui),
                                values.join(QStringLiteral(" · ")));
        }
        col->addWidget(
            d::section(zk::tr(QStringLiteral("shopcat_sec_specs")), rows, QStringLiteral("shopcat_detail_specs")));
    }
    if (!detail.optGroups.isEmpty()) {
        QList<QWidget*> rows;
        for (const ShopCatalogOptGroup& g : detail.optGroups) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("shopcat_detail_og_") + g.key);
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(0, 8, 0, 8);
            v->setSpacing(2);
            v->addWidget(d::text(g.name.pick(ui), 14, "", 1, true));
            QStringList names;
            // All options of a group go into one line of text, joined with dots and cut to two
            // lines; they are for reading only and cannot be selected here.
            for (const ShopCatalogOption& o : g.options) names << o.name.pick(ui);
            v->addWidget(d::text(names.join(QStringLiteral(" · ")), 12, "muted", 2));
            rows << box;
        }
        col->addWidget(
            d::section(zk::tr(QStringLiteral("shopcat_sec_options")), rows, QStringLiteral("shopcat_detail_options")));
    }
    // The blocks are picked for the interface language, while the text keys below use the language
    // reported by descLang().
    const QList<ShopDescBlock> blocks = detail.descFor(ui);
    if (!blocks.isEmpty()) {
        const QString lang = m_c.descLang();
        QList<AppViewBlock> view;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const ShopDescBlock& b = blocks.at(i);
            AppViewBlock v;
            v.kind = b.t;
            // The index counts all blocks, not just the texts: in a description of text, picture,
            // text with the language zh, the keys are "desc.zh.0" and "desc.zh.2". The numbering
            // here has to agree with the one used for the translation.
            v.text = b.isText() ? m_c.shown(QStringLiteral("desc.%1.%2").arg(lang).arg(i), b.text) : b.text;
            if (b.media) {
                // The sizes and the duration are brought into the range of int by capping instead
                // of wrapping round, so a huge value cannot turn negative.
                v.w = saturatedInt(b.media->w);
                v.h = saturatedInt(b.media->h);
                v.sec = saturatedInt(b.media->sec);
            }
            view << v;
        }
        AppBlockViewBuilders builders;
        const auto image = m_parts.image;
        // The blocks and the image builder are captured by value, so the callbacks do not depend
        // on locals of this method. The index fits both lists because exactly one view block is
        // made for each description block.
        builders.image = [blocks, image](QWidget* parent, int index, int) -> QWidget* {
            const ShopDescBlock& b = blocks.at(index);
            // A block without media, or a view without an image builder, gets an empty widget, so
            // the caller receives a valid pointer in each case.
            return b.media && image ? image(*b.media, true, 8, parent) : new QWidget(parent);
        };
        // Videos use the same image builder, with a different flag and corner value.
        builders.video = [blocks, image](QWidget* parent, int index) -> QWidget* {
            const ShopDescBlock& b = blocks.at(index);
            return b.media && image ? image(*b.media, false, 10, parent) : new QWidget(parent);
        };
        builders.videoLabel = zk::tr(QStringLiteral("shopp_video_play"));
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 8, 0, 8);
        v->setSpacing(8);
        for (QWidget* w : appBlockWidgets(box, view, builders)) v->addWidget(w);
        col->addWidget(
            d::section(zk::tr(QStringLiteral("shopcat_sec_desc")), {box}, QStringLiteral("shopcat_detail_desc")));
    }
    if (!detail.attrs.isEmpty()) {
        QList<QWidget*> rows;
        for (qsizetype i = 0; i < detail.attrs.size(); ++i) {
            const ShopCatalogAttr& a = detail.attrs.at(i);
            QStringList value;
            // Empty parts are skipped before joining: "500" with the unit "g" gives "500 g", and
            // without a unit just "500", with no trailing space.
            if (!a.value.isEmpty()) value << a.value;
            if (!a.unit.isEmpty()) value << a.unit;
            rows << d::valueRow(QStringLiteral("shopcat_detail_attr_") + QString::number(i),
                                a.label.isEmpty() ? a.key : a.label, value.join(QLatin1Char(' ')));
        }
        col->addWidget(
            d::section(zk::tr(QStringLiteral("shopcat_sec_attrs")), rows, QStringLiteral("shopcat_detail_attrs")));
    }
    // Takes up the spare height, so a short product stays at the top instead of being spread over
    // the page.
    col->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shopcat_detail_list"));
    // The content follows the width of the viewport, which is why the horizontal bar can be
    // switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Passes on what load() returns, unlike the retry buttons, which call reload() and take
    // nothing back.
    new PullRefresh(scroll, [c] { return c->load(); });
    return scroll;
}

}  // namespace zk
