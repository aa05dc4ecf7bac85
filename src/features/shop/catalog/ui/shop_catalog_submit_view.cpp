/*
 * Draws the submit page as a column of app bar, replaceable body and bottom strip, and redraws it
 * from the controller's state. Each state change runs rebuild(), which sets the strip's controls
 * and swaps in a new body; body() picks one status panel or the scrolling form(). The view stores
 * no form data of its own: typed text sits in text controllers obtained from the page controller,
 * and taps and edits go back to it through callbacks. That is what lets the fields be thrown away
 * and rebuilt at any state change without losing input.
 */
#include "features/shop/catalog/ui/shop_catalog_submit_view.h"

#include "core/rx.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/shop/catalog/shop_catalog_submit_controller.h"
#include "layout/ui/appbar_widget.h"
#include "locales/lang_table.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_submit_view_detail {

// The key names the card and not the outer box, so a lookup by that name finds the rows' card
// without its heading.
QWidget* section(const QString& title, QList<QWidget*> rows, const QString& key) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    col->addWidget(shopFormLine(title, "muted", 1, 13));
    auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 12));
    card->setObjectName(key);
    col->addWidget(card);
    return box;
}

}  // namespace shop_catalog_submit_view_detail

// The view keeps a reference to the controller and its callbacks hold a raw pointer to it, so the
// controller must outlive the view.
ShopCatalogSubmitView::ShopCatalogSubmitView(ShopCatalogSubmitController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shopcat_submit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    ShopCatalogSubmitController* c = &controller;
    AppbarArgs bar;
    // The bar takes the title as a pointer, so the value is made on the heap and has to live as
    // long as the bar does; the destroyed connection below frees it.
    auto* title = new Rx<QString>(zk::tr(controller.resubmit() ? QStringLiteral("shopcat_resubmit_title")
                                                               : QStringLiteral("shopcat_submit_title")));
    bar.title = title;
    bar.backAction = [c] { c->leave(); };
    auto* appbar = new AppbarWidget(std::move(bar), this);
    // QObject emits destroyed from its base destructor, after the bar's own destructor has run, so
    // the title is still there during the bar's teardown.
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    m_column->addWidget(appbar);

    m_bottom = new QWidget;
    auto* b = new QVBoxLayout(m_bottom);
    b->setContentsMargins(16, 8, 16, 12);
    b->setSpacing(8);
    m_ack = new QCheckBox(zk::tr(QStringLiteral("shopcat_submit_ack")));
    m_ack->setObjectName(QStringLiteral("shopcat_submit_ack"));
    // clicked fires for the user's action only. The setChecked() in rebuild() does not emit it, so
    // redrawing the tick never feeds back into the controller as a new acknowledgement.
    connect(m_ack, &QCheckBox::clicked, this, [c](bool on) { c->setAcknowledged(on); });
    b->addWidget(m_ack);
    m_go = new QPushButton(zk::tr(QStringLiteral("shopcat_submit_go")));
    m_go->setObjectName(QStringLiteral("shopcat_submit_go"));
    m_go->setProperty("variant", QStringLiteral("filled"));
    connect(m_go, &QPushButton::clicked, this, [c] { c->submit(); });
    b->addWidget(m_go);
    controller.state().changes(this, [this](const ShopCatalogSubmitState&) { rebuild(); });
    // rebuild() sets the strip, the tick and the button without null checks, so all three must
    // exist before this first call. The body goes in at index 1, right under the bar, and the
    // strip is then appended below it.
    rebuild();
    m_column->addWidget(m_bottom);
}

void ShopCatalogSubmitView::rebuild() {
    const ShopCatalogSubmitState& s = m_c.state().get();
    // Repeats the tests by which body() arrives at form(), so the strip shows exactly when the
    // form does. A state added to one place has to be added to the other. An error alone does not
    // hide the strip, because the form stays up while product and preview are held.
    const bool form = m_c.product() && m_c.preview() && m_c.allowed() && !s.featureOff && !s.notSubmittable;
    m_bottom->setVisible(form);
    m_ack->setChecked(s.acknowledged);
    m_ack->setEnabled(!s.submitting);
    // During a submit both the tick and the button are locked; otherwise the button follows the
    // tick.
    m_go->setEnabled(s.acknowledged && !s.submitting);
    // Typing changes no state, so the fields are built anew only when the state itself changed.
    int scrolled = 0;
    // The scroll position is read before the old body is replaced. A status panel has no scroll
    // area of this name, so coming from one leaves the position at 0.
    if (auto* old = m_body ? m_body->findChild<QScrollArea*>(QStringLiteral("shopcat_submit_body")) : nullptr)
        scrolled = old->verticalScrollBar()->value();
    QWidget* fresh = body();
    if (m_body) {
        replaceInLayout(m_column, m_body, fresh);
    } else {
        m_column->insertWidget(1, fresh, 1);
    }
    // Set again after either path, so that the new body takes the spare height while the bar and
    // the strip keep theirs.
    m_column->setStretchFactor(fresh, 1);
    m_body = fresh;
    if (auto* scroll = fresh->findChild<QScrollArea*>(QStringLiteral("shopcat_submit_body")); scroll && scrolled > 0)
        scroll->verticalScrollBar()->setValue(scrolled);
}

// Works by elimination: when no panel was chosen, every blocker has been ruled out, a missing
// product or preview included. form() dereferences both without checking, so it must be reached
// only through here. The order matters too: a user who is not allowed sees the lock even when
// nothing has loaded.
QWidget* ShopCatalogSubmitView::body() {
    const ShopCatalogSubmitState& s = m_c.state().get();
    ShopCatalogSubmitController* c = &m_c;
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    QWidget* only = nullptr;
    if (s.featureOff) {
        only = shopFeatureOffPanel(QStringLiteral("shopcat_submit_off"));
    } else if (!m_c.allowed()) {
        only = new AppEmptyState(AppIcon::lock, zk::tr(QStringLiteral("shopcat_submit_forbidden")));
        only->setObjectName(QStringLiteral("shopcat_submit_forbidden"));
    } else if (s.notSubmittable) {
        only = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopcat_menu_no_live")));
        only->setObjectName(QStringLiteral("shopcat_submit_no_live"));
    } else if (!m_c.product() || !m_c.preview()) {
        // The busy logo appears only while product or preview is missing. A reload with both in
        // hand leaves the form on screen.
        if (s.loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_time;
            only = new AppLogoBusy(std::move(busy));
            only->setObjectName(QStringLiteral("shopcat_submit_loading"));
        } else {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [c] { c->reload(false); };
            a.retryKey = QStringLiteral("shopcat_submit_retry");
            only = new AppErrorState(std::move(a));
            only->setObjectName(QStringLiteral("shopcat_submit_error"));
        }
    }
    col->addWidget(only ? only : form());
    return holder;
}

QWidget* ShopCatalogSubmitView::form() {
    namespace d = shop_catalog_submit_view_detail;
    const ShopCatalogSubmitState& s = m_c.state().get();
    ShopCatalogSubmitController* c = &m_c;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    // The error is set although earlier data is still held, so it goes above the form as a compact
    // row instead of replacing it.
    if (s.error) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.onRetry = [c] { c->reload(true); };
        a.compact = true;
        a.retryKey = QStringLiteral("shopcat_submit_retry_inline");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shopcat_submit_error_inline"));
        col->addWidget(e);
    }
    col->addWidget(appNotice(QStringLiteral("shopcat_submit_notice"), zk::tr(QStringLiteral("shopcat_submit_excluded")),
                             NoticeTone::warn)
                       .icon(AppIcon::globe)
                       .title(zk::tr(QStringLiteral("shopcat_submit_notice")))
                       .make());
    if (m_c.preview()->hasDraft)
        col->addWidget(appNotice(QStringLiteral("shopcat_submit_draft_ahead"),
                                 zk::tr(QStringLiteral("shopcat_submit_draft_ahead")), NoticeTone::warn)
                           .make());
    if (m_c.args().manualReview)
        col->addWidget(appNotice(QStringLiteral("shopcat_submit_review"),
                                 zk::tr(QStringLiteral("shopcat_submit_manual_review")), NoticeTone::warn)
                           .make());
    if (!s.topError.isEmpty())
        col->addWidget(appNotice(QStringLiteral("shopcat_submit_top_err"), s.topError, NoticeTone::danger).make());

    // A limit of zero or less counts as not given: 0 yields 120, while 60 yields 60. The subtitle
    // uses the same limit.
    const int titleMax = m_c.product()->limits.titleMax > 0 ? saturatedInt(m_c.product()->limits.titleMax) : 120;
    QList<QWidget*> texts;
    ShopLangFieldsArgs title;
    // The new fields attach to the controller's existing text controllers, which is how typed text
    // survives a rebuild. onTyped only reports that something was typed.
    title.controllers = m_c.titles();
    title.mainLang = m_c.lang();
    title.label = zk::tr(QStringLiteral("shopp_title_label"));
    title.maxLength = titleMax;
    title.error = m_c.err(QStringLiteral("title"));
    title.key = QStringLiteral("shopcat_submit_title");
    title.onTyped = [c] { c->typed(); };
    texts << new ShopLangFields(std::move(title));
    ShopLangFieldsArgs subtitle;
    subtitle.controllers = m_c.subtitles();
    subtitle.mainLang = m_c.lang();
    subtitle.label = zk::tr(QStringLiteral("shopp_subtitle_label"));
    subtitle.maxLength = titleMax;
    subtitle.error = m_c.err(QStringLiteral("subtitle"));
    subtitle.key = QStringLiteral("shopcat_submit_subtitle");
    subtitle.onTyped = [c] { c->typed(); };
    texts << new ShopLangFields(std::move(subtitle));
    QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopcat_submit_text_hint")), "muted", 3);
    hint->setObjectName(QStringLiteral("shopcat_submit_text_hint"));
    texts << hint;
    col->addWidget(
        d::section(zk::tr(QStringLiteral("shopcat_submit_sec_text")), texts, QStringLiteral("shopcat_submit_texts")));

    QList<QWidget*> langs;
    // One row per language, each opening the editor for its own description; the row shows the
    // block count and not the text.
    const QStringList order = m_c.descLangs();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString lang = order.at(i);
        // Dividers go before every row but the first, so three languages give two dividers.
        if (i > 0) langs << new AppDivider(1, 56);
        AppRecordRowArgs a;
        a.titleText =
            zk::tr(QStringLiteral("shopp_desc_title"), {{QStringLiteral("lang"), langNativeName(lang, true)}});
        a.subtitleText = zk::trCount(QStringLiteral("shopcat_submit_desc_n"), m_c.blockCount(lang));
        // The language is captured by value because the row outlives the loop variable.
        a.onTap = [c, lang] { c->editDesc(lang); };
        a.chevron = true;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopcat_submit_desc_") + lang);
        langs << row;
    }
    col->addWidget(
        d::section(zk::tr(QStringLiteral("shopcat_submit_sec_desc")), langs, QStringLiteral("shopcat_submit_descs")));
    // The description error belongs to the whole set of languages, so it stands under the card and
    // not in a row.
    if (const QString e = m_c.err(QStringLiteral("desc")); !e.isEmpty()) {
        QLabel* err = shopFormLine(e, "danger", 3);
        err->setObjectName(QStringLiteral("shopcat_submit_desc_err"));
        col->addWidget(err);
    }
    col->addWidget(shopFormLine(zk::tr(QStringLiteral("shopcat_submit_desc_hint")), "muted", 3));

    // Without SKUs the whole section is left out, so no empty card with a heading appears.
    if (!m_c.preview()->skus.isEmpty()) {
        QList<QWidget*> codes;
        for (const ShopCatalogPreviewSku& sku : m_c.preview()->skus) {
            AppTextFieldArgs a;
            // The skuid ties together the text, the error and the names of a field. For skuid "7"
            // the error is looked up as "barcodes.7", the field is named "shopcat_submit_bc_7" and
            // its key adds "_input".
            a.controller = m_c.barcode(sku.skuid);
            // The spec tells the fields apart: a spec of "Red" is appended after the dot, and an
            // empty spec leaves the plain label without a trailing separator.
            a.label = zk::tr(QStringLiteral("shopcat_submit_barcode")) +
                      (sku.spec.isEmpty() ? QString() : QStringLiteral(" · ") + sku.spec);
            a.icon = AppIcons::themed(AppIcon::qrCode);
            a.maxLength = 32;
            a.errorText = m_c.err(QStringLiteral("barcodes.") + sku.skuid);
            a.onChanged = [c](const QString&) { c->typed(); };
            a.fieldKey = QStringLiteral("shopcat_submit_bc_") + sku.skuid + QStringLiteral("_input");
            auto* f = new AppTextField(std::move(a));
            f->setObjectName(QStringLiteral("shopcat_submit_bc_") + sku.skuid);
            codes << f;
        }
        col->addWidget(d::section(zk::tr(QStringLiteral("shopcat_submit_sec_barcode")), codes,
                                  QStringLiteral("shopcat_submit_codes")));
    }
    // Takes up the spare height when the content is shorter than the page, so the cards stay
    // packed at the top.
    col->addStretch(1);
    auto* scroll = new QScrollArea;
    // rebuild() finds the scroll area by this name to carry the position over; renaming it here
    // alone would lose that.
    scroll->setObjectName(QStringLiteral("shopcat_submit_body"));
    // Lets the content follow the viewport's width; scrolling is vertical only.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace zk
