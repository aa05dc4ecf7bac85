/*
 * Draws the catalogue entry editor as one scrolling column of cards and passes input on to the
 * controller. The controller holds the state; the cards are throwaway widgets built from its
 * current values, and a change signal has the whole body built again. A narrower signal refreshes
 * just the SKU price list, so the spec matrix being edited stays in place. Handlers either set a
 * value on the controller or launch one of its tasks. A read-only page draws the same editing
 * cards disabled and leaves out saving and the state and audit cards.
 */
#include "features/staff/shop_library_editor/ui/shop_catalog_edit_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/editing/ui/shop_attr_field.h"
#include "page_parts/shop/editing/ui/shop_media_grid.h"
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"
#include "page_parts/staff/shop_library/ui/shop_lib_entry_parts.h"
#include "widgets/text_controller.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/plain_button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_edit_view_detail {

// The codes are also the endings of translation keys and object names (shoplib_lang_zh,
// shoplib_cat_title_zh), so a new code needs its texts as well.
const QStringList& langs() {
    static const QStringList codes{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    return codes;
}

// The main language first.
QStringList order(const QString& main) {
    // For "en" the result is en, zh, ms. A code outside langs() still goes first and makes the
    // list one longer.
    QStringList out{main};
    for (const QString& code : langs())
        if (code != main) out << code;
    return out;
}

// Stored texts pass through here, so the plain format is set before the text; by default QLabel
// guesses the format and would render markup found in it.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QLabel* muted(const QString& text, QWidget* parent) { return plain(text, parent, QStringLiteral("font-size:12px;color:gray")); }

AppNotice* notice(const QString& text, const QString& key, bool danger, AppIcon icon, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = text;
    args.danger = danger;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

QPushButton* button(const QString& text, const QString& key, bool enabled, QWidget* parent) {
    auto* b = new QPushButton(plainButtonText(text), parent);
    b->setObjectName(key);
    b->setEnabled(enabled);
    return b;
}

QWidget* infoRow(const QString& label, const QString& value, const QString& key, QWidget* parent) {
    auto* row = new QWidget(parent);
    if (!key.isEmpty()) row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(muted(label, row), 2);
    line->addWidget(plain(value, row), 3);
    return row;
}

// A value of none means nothing is chosen yet. The key also prefixes the options' keys, which
// keeps the same reason codes apart in the state card and the audit card.
QWidget* select(const QString& key, const QString& label, const QList<std::pair<QString, QString>>& options,
                const std::optional<QString>& value, bool enabled, std::function<void(QString)> changed, QWidget* parent) {
    AppSelectFieldArgs<QString> a;
    for (const auto& [code, text] : options) a.options.push_back({code, text});
    a.value = value;
    a.label = label;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = [changed = std::move(changed)](const QString& code) { changed(code); };
    return new AppSelectField<QString>(std::move(a), parent);
}

// Labels are looked up as shoplib_unlist_ plus the code, the same keys the source card uses for a
// stored reason.
QList<std::pair<QString, QString>> reasonOptions() {
    QList<std::pair<QString, QString>> out;
    for (const QString& code : shopCatUnlistReasons()) out.append({code, zk::tr(QStringLiteral("shoplib_unlist_") + code)});
    return out;
}

}  // namespace shop_catalog_edit_view_detail

// Builds the fixed frame once: app bar, scroll area and the empty column m_body. Everything inside
// m_body is replaced by rebuild(), so a widget that must outlive a redraw belongs in the frame.
// The controller is pointed to, not owned; the opener deletes it when the page is destroyed.
ShopCatalogEditView::ShopCatalogEditView(ShopCatalogEditController* controller,
                                         std::shared_ptr<const ShopCatalogEditorPorts> ports, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ports(std::move(ports)) {
    setObjectName(QStringLiteral("shoplib_cat_page"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    // The bar's back goes through leave(), so unsaved edits are asked about before the page
    // closes.
    bar.backAction = [controller] { controller->launch(controller->leave()); };
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shoplib_cat_form"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 16, 16, 32);
    m_body->setSpacing(8);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    // The first signal redraws everything, the second just the SKU price rows. Sending SKU changes
    // through the first would replace the matrix while someone is working in it.
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    controller->skuChanges().changes(this, [this](const int&) { fillSkuRefs(); });
    rebuild();
}

ShopCatalogEditView::~ShopCatalogEditView() = default;

// Disabling the card disables its child widgets with it, which is what locks the matrix, the media
// grid and the attribute fields: they are given no read-only flag of their own. The object name
// changes too, so a read-only shoplib_cat_specs is found as shoplib_ro_shoplib_cat_specs.
QWidget* ShopCatalogEditView::wrap(QWidget* card, const QString& key) {
    // Read-only: shown, but nothing in it takes input.
    if (!m_controller->readOnly()) {
        card->setObjectName(key);
        return card;
    }
    card->setObjectName(QStringLiteral("shoplib_ro_") + key);
    card->setEnabled(false);
    return card;
}

// Throws the whole body away and builds it from the controller's values. Until an entry is loaded
// the body is a single widget, either the error with a retry or the busy mark. After that the
// cards follow in a fixed order, and the stored detail, the category, the form error and read-only
// mode decide which optional parts appear.
void ShopCatalogEditView::rebuild() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    // A click or choice inside this body may be what led here, so the old widgets are deleted
    // later; deleting them at once could destroy the sender inside its own handler.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    if (!c->loaded()) {
        if (!c->loadErrorText().isEmpty()) {
            AppErrorStateArgs e;
            e.message = c->loadErrorText();
            e.onRetry = [c] { c->launch(c->load()); };
            auto* state = new AppErrorState(std::move(e), host);
            state->setObjectName(QStringLiteral("shoplib_cat_error"));
            m_body->addWidget(state, 1);
        } else {
            AppLogoBusyArgs b;
            b.caption = zk::tr(QStringLiteral("loading"));
            m_body->addWidget(new AppLogoBusy(std::move(b), host), 1);
        }
        return;
    }
    c->updateTitle(c->pageTitle());
    // The stored detail, not the id, decides on the cards that read it: source, audit and state.
    const bool stored = c->detail().has_value();
    if (stored) {
        m_body->addWidget(d::notice(zk::tr(QStringLiteral("shopadm_logged")), QStringLiteral("shoplib_cat_logged"), false,
                                    AppIcon::info, host));
        if (c->auditShown()) {
            m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_sec_audit")), true, false, host));
            m_body->addWidget(auditCard());
        }
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_source")), true, false, host));
        m_body->addWidget(sourceCard());
    }
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_content")), true, !stored, host));
    m_body->addWidget(wrap(contentCard(), QStringLiteral("shoplib_cat_content")));
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_media")), true, false, host));
    m_body->addWidget(wrap(mediaCard(), QStringLiteral("shoplib_cat_media")));
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_specs")), true, false, host));
    m_body->addWidget(wrap(specsCard(), QStringLiteral("shoplib_cat_specs")));
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_ref")), true, false, host));
    m_body->addWidget(wrap(refsCard(), QStringLiteral("shoplib_cat_refs")));
    // The SKU prices get a host of their own so that fillSkuRefs() can empty and refill it without
    // touching the cards around it. m_skuRefs has to point at the new layout before the call
    // below, since the previous one went with the old body.
    auto* skuHost = new QWidget(host);
    m_skuRefs = new QVBoxLayout(skuHost);
    m_skuRefs->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(skuHost);
    fillSkuRefs();
    // Attributes come from the category's template, so without a category the whole section is
    // left out.
    if (!c->category().isEmpty()) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_attrs")), true, false, host));
        m_body->addWidget(wrap(attrsCard(), QStringLiteral("shoplib_cat_attrs")));
    }
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_desc")), true, false, host));
    m_body->addWidget(wrap(descCard(), QStringLiteral("shoplib_cat_desc")));
    if (c->formError())
        m_body->addWidget(d::notice(*c->formError(), QStringLiteral("shoplib_cat_form_error"), true, AppIcon::error, host));
    if (c->readOnly()) {
        m_body->addSpacing(24);
    } else {
        auto* save = d::button(zk::tr(QStringLiteral("save")), QStringLiteral("shoplib_cat_save"), !c->busy(), host);
        QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->save()); });
        m_body->addWidget(save);
        auto* hint = d::muted(zk::tr(QStringLiteral("shoplib_totp_hint")), host);
        hint->setAlignment(Qt::AlignHCenter);
        m_body->addWidget(hint);
        // State operations act on a stored entry; a new one can just be saved.
        if (stored) {
            m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_state")), true, false, host));
            m_body->addWidget(stateCard());
        }
    }
    m_body->addStretch(1);
}

// Every redraw makes a new field from the text passed in, so typed has to store each change in the
// controller; text kept in the field alone would be lost at the next redraw. The limit counts code
// points: a character outside the basic plane takes two QString units but uses up one of the 120
// that kTitleMax allows. Without maxLength no limit is set.
QWidget* ShopCatalogEditView::textField(const QString& key, const QString& label, const QString& text,
                                        std::function<void(QString)> typed, std::optional<int> maxLength) {
    // The field gets a bare pointer to this text, so something has to hold the shared pointer; the
    // destroyed connection below does so by capturing it.
    auto tc = std::make_shared<TextController>(text);
    AppTextFieldArgs a;
    a.controller = tc.get();
    a.label = label;
    a.maxLength = maxLength;
    a.lengthUnit = TextUnit::codePoints;
    a.fieldKey = key;
    a.enabled = !m_controller->readOnly();
    a.onChanged = [typed = std::move(typed)](const QString& value) { typed(value); };
    auto* field = new AppTextField(std::move(a), m_body->parentWidget());
    field->setObjectName(key);
    // The text lives as long as its field, which goes only after the next turn.
    QObject::connect(field, &QObject::destroyed, field, [tc] {});
    return field;
}

// Needs a stored detail, since it dereferences the optional; rebuild() calls it in that case
// alone. The card takes no input and so is not passed through wrap().
QWidget* ShopCatalogEditView::sourceCard() {
    namespace d = shop_catalog_edit_view_detail;
    const AdminCatalogDetail& e = *m_controller->detail();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    card->setObjectName(QStringLiteral("shoplib_cat_source"));
    const auto dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("\u2014") : s; };
    QWidget* badges = shopLibCatalogBadges(e.state(), e.detail().item.tier, e.source(), card);
    badges->setObjectName(QStringLiteral("shoplib_cat_badges"));
    card->addChild(badges);
    card->addChild(d::infoRow(zk::tr(QStringLiteral("shoplib_source")),
                              zk::tr(QStringLiteral("shoplib_source_") + QString::number(e.source())), {}, card));
    // Submitter and origin rows are shown for source 2 alone. An empty part becomes a dash, so a
    // merchant 12 without a product id reads "12 / —".
    if (e.source() == 2) {
        card->addChild(d::infoRow(zk::tr(QStringLiteral("shoplib_submitter")),
                                  zk::tr(QStringLiteral("shoplib_submitter_v"),
                                         {{QStringLiteral("sn"), dash(e.submitterSn())},
                                          {QStringLiteral("role"),
                                           zk::tr(QStringLiteral("shoplib_role_by_") + QString::number(e.submitterRole()))}}),
                                  QStringLiteral("shoplib_cat_submitter"), card));
        card->addChild(d::infoRow(zk::tr(QStringLiteral("shoplib_src_store")),
                                  dash(e.srcMerchant()) + QStringLiteral(" / ") + dash(e.srcProductid()), {}, card));
    }
    card->addChild(d::infoRow(zk::tr(QStringLiteral("shoplib_uses")), QString::number(e.uses()), {}, card));
    card->addChild(d::infoRow(zk::tr(QStringLiteral("shopadm_reports")), QString::number(e.reports()),
                              QStringLiteral("shoplib_cat_reports"), card));
    card->addChild(d::infoRow(zk::tr(QStringLiteral("shoplib_ver")), QString::number(e.ver()), {}, card));
    if (!e.reason().isEmpty())
        card->addChild(d::infoRow(zk::tr(QStringLiteral("shoplib_reason")), zk::tr(QStringLiteral("shoplib_unlist_") + e.reason()),
                                  QStringLiteral("shoplib_cat_reason"), card));
    if (e.mediaMoving())
        card->addChild(d::notice(zk::tr(QStringLiteral("shoplib_media_moving")), QStringLiteral("shoplib_cat_moving"), false,
                                 AppIcon::info, card));
    return card;
}

// Puts the language select first, then a title field per language, then a subtitle field per
// language, with the selected language leading both groups. With ms selected, each group runs ms,
// zh, en.
QWidget* ShopCatalogEditView::contentCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    QList<std::pair<QString, QString>> langOptions;
    for (const QString& code : d::langs()) langOptions.append({code, zk::tr(QStringLiteral("shoplib_lang_") + code)});
    card->addChild(d::select(QStringLiteral("shoplib_cat_lang"), zk::tr(QStringLiteral("shoplib_lang")), langOptions, c->lang(),
                             !c->readOnly(), [c](QString code) { c->setLang(code); }, card));
    const QStringList order = d::order(c->lang());
    for (const QString& code : order)
        card->addChild(textField(QStringLiteral("shoplib_cat_title_") + code,
                                 zk::tr(QStringLiteral("shoplib_title_f")) + QStringLiteral(" · ") +
                                     zk::tr(QStringLiteral("shoplib_lang_") + code),
                                 c->titleText(code), [c, code](QString t) { c->setTitleText(code, t); },
                                 ShopCatalogEditController::kTitleMax));
    for (const QString& code : order)
        card->addChild(textField(QStringLiteral("shoplib_cat_subtitle_") + code,
                                 zk::tr(QStringLiteral("shoplib_subtitle_f")) + QStringLiteral(" · ") +
                                     zk::tr(QStringLiteral("shoplib_lang_") + code),
                                 c->subtitleText(code), [c, code](QString t) { c->setSubtitleText(code, t); },
                                 ShopCatalogEditController::kTitleMax));
    // The handle is null when no translation is offered. The translated title goes on a separate
    // label, so the fields above keep the entry's own texts while it shows.
    if (TranslateHandle* handle = c->translation()) {
        auto* bar = new AppTranslateBar(handle, QMargins(0, 4, 0, 4), card);
        bar->setObjectName(QStringLiteral("shoplib_cat_translate"));
        card->addChild(bar);
        if (handle->showing().get()) {
            auto* line = d::plain(c->translatedTitle(), card);
            line->setObjectName(QStringLiteral("shoplib_cat_translated"));
            card->addChild(line);
        }
    }
    const QString cat = c->category();
    // A category whose name is unknown, or for which no name lookup was given, is shown by its id;
    // an empty category shows the prompt to pick one.
    const QString name = cat.isEmpty() ? QString() : (m_ports && m_ports->categoryName ? m_ports->categoryName(cat) : QString());
    auto* pick = d::button(cat.isEmpty() ? zk::tr(QStringLiteral("shoplib_category_pick")) : (name.isEmpty() ? cat : name),
                           QStringLiteral("shoplib_cat_category"), !c->readOnly(), card);
    QObject::connect(pick, &QPushButton::clicked, c, [c] { c->launch(c->pickCategory()); });
    card->addChild(pick);
    if (m_ports && m_ports->formOptions)
        card->addChild(d::select(QStringLiteral("shoplib_cat_form"), zk::tr(QStringLiteral("shoplib_form")), m_ports->formOptions(),
                                 c->form(), !c->readOnly(), [c](QString code) { c->setForm(code); }, card));
    return card;
}

// The grid works directly on the controller's media editor, so its edits do not pass through a
// setter called from this view. The view supplies just the builder that draws each block.
QWidget* ShopCatalogEditView::mediaCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    QPointer<ShopCatalogEditController> guard = c;
    std::shared_ptr<const ShopCatalogEditorPorts> ports = m_ports;
    // A stored block shows the loaded item (signed for staff); a new one its own key once uploaded.
    AppBlockMediaBuilder imageOf = [guard, ports](QWidget* parent, const AppEditBlockPtr& block, const QString& thumb) -> QWidget* {
        // The grid keeps this builder and can call it after mediaCard() has returned, so the
        // controller is checked at each call.
        if (!guard) return nullptr;
        ShopMedia m;
        if (const std::optional<ShopMedia> stored = guard->storedMedia(block->key)) {
            m = *stored;
        } else {
            // A new upload has no loaded item, so a minimal one is put together from the block: t
            // is 2 for a video and 1 otherwise, with the thumbnail passed in by the grid.
            m.k = block->key;
            m.t = block->isVideo() ? 2 : 1;
            m.th = thumb;
        }
        const ShopMediaPorts media = ports && ports->mediaPorts ? ports->mediaPorts() : ShopMediaPorts{};
        return shopLibMedia(m, guard->catalogid(), QString(), 88, media, {}, parent);
    };
    auto* grid = new ShopMediaGrid(c->media(), std::move(imageOf), std::nullopt, {}, card);
    grid->setObjectName(QStringLiteral("shoplib_cat_media_grid"));
    card->addChild(grid);
    card->addChild(d::muted(zk::tr(QStringLiteral("shoplib_media_hint")), card));
    return card;
}

// The matrix gets pointers to the controller's own lists and edits them in place; onChanged then
// tells the controller that they changed. The pointers lead to members of the controller, so they
// hold for as long as it lives, but no copy exists to go back to.
QWidget* ShopCatalogEditView::specsCard() {
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    ShopSpecMatrixArgs a;
    a.data.specs = c->dims();
    a.data.skus = c->skus();
    a.data.numbers = c->numbers();
    // Read once per drawing, so a new currency in the first reference row reaches the matrix at
    // the next redraw.
    a.data.cur = c->refs().firstCurrency();
    a.data.lang = c->lang();
    // The limits bound different things: three dimensions of 50 values would make 125000
    // combinations, so the SKU count has a cap of its own. Two dimensions of 25 and 20 values just
    // reach it with 500.
    a.data.maxDims = 3;
    a.data.maxValues = 50;
    a.data.maxSkus = 500;
    a.data.points = false;
    a.data.stock = false;
    a.data.cols = ShopSkuCols{QStringLiteral("barcode"), QStringLiteral("weight")};
    QPointer<ShopCatalogEditController> guard = c;
    a.data.onChanged = [guard] {
        if (guard) guard->specsChanged();
    };
    auto* matrix = new ShopSpecMatrix(std::move(a), card);
    matrix->setObjectName(QStringLiteral("shoplib_cat_matrix"));
    card->addChild(matrix);
    // With specs, barcode and weight are columns of the matrix, one pair per SKU; without them the
    // entry's single pair is typed here.
    if (!c->hasSpecs()) {
        card->addChild(textField(QStringLiteral("shoplib_cat_barcode"), zk::tr(QStringLiteral("shopp_sku_barcode")), c->barcodeText(),
                                 [c](QString t) { c->setBarcodeText(t); }, 32));
        card->addChild(textField(QStringLiteral("shoplib_cat_weight"), zk::tr(QStringLiteral("shopp_sku_weight_g")), c->weightText(),
                                 [c](QString t) { c->setWeightText(t); }));
    }
    return card;
}

// Rows are addressed by their position. Removing row 0 makes the old row 1 the new row 0, so the
// lines have to be drawn again after a removal; handlers from the old drawing would reach the
// neighbouring row.
QWidget* ShopCatalogEditView::refsCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    card->addChild(d::muted(zk::tr(c->hasSpecs() ? QStringLiteral("shoplib_ref_hint_specs") : QStringLiteral("shoplib_ref_hint")), card));
    const ShopRefPrices& rows = c->refs().rows();
    for (int i = 0; i < rows.size(); ++i) {
        const QString n = QString::number(i);
        auto* line = new QWidget(card);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        const QString cur = rows.at(i).first;
        AppFiatFieldArgs fiat;
        fiat.value = cur;
        fiat.label = zk::tr(QStringLiteral("shoplib_ref_currency"));
        fiat.enabled = !c->readOnly();
        fiat.onChanged = [c, i](const QString& code) { c->setRefCurrency(i, code); };
        auto* curField = new AppFiatField(std::move(fiat), line);
        curField->setObjectName(QStringLiteral("shoplib_ref_cur_") + n);
        h->addWidget(curField, 1);
        auto* del = d::button(QStringLiteral("\u00d7"), QStringLiteral("shoplib_ref_del_") + n, !c->readOnly(), line);
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        QObject::connect(del, &QPushButton::clicked, c, [c, i] { c->removeRef(i); });
        h->addWidget(del);
        card->addChild(line);
        // The label names the row's currency as of this drawing. The amount is shown as it was
        // typed, whether or not it would pass the check.
        card->addChild(textField(QStringLiteral("shoplib_ref_amount_") + n,
                                 zk::tr(QStringLiteral("shoplib_ref_amount"), {{QStringLiteral("cur"), cur}}), rows.at(i).second,
                                 [c, i](QString t) { c->setRefAmount(i, t); }));
    }
    auto* add = d::button(zk::tr(QStringLiteral("shoplib_ref_add")), QStringLiteral("shoplib_ref_add"), !c->readOnly(), card);
    QObject::connect(add, &QPushButton::clicked, c, [c] { c->addRef(); });
    card->addChild(add);
    return card;
}

// Runs on its own for SKU changes and as a part of rebuild(). It empties the layout first, so a
// second call does not double the rows. Without specs it leaves the layout empty, heading
// included.
void ShopCatalogEditView::fillSkuRefs() {
    namespace d = shop_catalog_edit_view_detail;
    if (!m_skuRefs) return;
    ShopCatalogEditController* c = m_controller;
    clearLayoutLater(m_skuRefs);
    if (!c->hasSpecs()) return;
    QWidget* host = m_skuRefs->parentWidget();
    const int count = int(c->skus()->size());
    m_skuRefs->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_sec_sku_ref"), {{QStringLiteral("n"), QString::number(count)}}),
                                            true, false, host));
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), host);
    for (int i = 0; i < count; ++i) {
        const ShopRefPrices prices = c->skuRefs(i);
        const QString line = prices.isEmpty() ? zk::tr(QStringLiteral("shoplib_sku_ref_none")) : shopCatRefLine(prices);
        auto* row = d::button(plainButtonText(c->skuLabel(i) + QStringLiteral("\n") + line), QStringLiteral("shoplib_sku_ref_") + QString::number(i),
                              !c->readOnly(), card);
        row->setStyleSheet(QStringLiteral("text-align:left;padding:6px"));
        QObject::connect(row, &QPushButton::clicked, c, [c, i] { c->launch(c->editSkuRef(i)); });
        card->addChild(row);
    }
    m_skuRefs->addWidget(wrap(card, QStringLiteral("shoplib_cat_sku_refs")));
}

// Shows one of three things: a retry when the template could not be read, a note when there are no
// fields to show, or the fields themselves. The failure is tested first, because a template that
// was not read may give no fields either, and the note would then pass for a real answer.
QWidget* ShopCatalogEditView::attrsCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    if (c->templateFailed()) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [c] { c->launch(c->loadTemplate()); };
        e.retryKey = QStringLiteral("shoplib_attr_retry");
        e.compact = true;
        card->addChild(new AppErrorState(std::move(e), card));
        return card;
    }
    const QList<ShopField> fields = c->attrFields();
    if (fields.isEmpty()) {
        card->addChild(d::plain(zk::tr(QStringLiteral("shoplib_attrs_none")), card, QStringLiteral("color:gray")));
        return card;
    }
    for (const ShopField& f : fields) {
        ShopAttrFieldArgs a;
        a.field = f;
        a.value = c->attrValue(f.key);
        a.keyPrefix = QStringLiteral("shoplib_attr_");
        const QString key = f.key;
        QPointer<ShopCatalogEditController> guard = c;
        a.onChanged = [guard, key](const Json& v) {
            if (guard) guard->setAttr(key, v);
        };
        card->addChild(new ShopAttrField(std::move(a), card));
    }
    card->addChild(d::muted(zk::tr(QStringLiteral("shoplib_attrs_hint")), card));
    return card;
}

// The languages keep their fixed order here, whichever one is selected in the content card. Each
// button shows how many blocks the controller holds for its language as of the last redraw, and
// opens them for editing.
QWidget* ShopCatalogEditView::descCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8), m_body->parentWidget());
    for (const QString& code : d::langs()) {
        const QString text = zk::trCount(QStringLiteral("shoplib_desc_lang"), c->desc(code).size(),
                                         {{QStringLiteral("lang"), zk::tr(QStringLiteral("shoplib_lang_") + code)}});
        auto* row = d::button(text, QStringLiteral("shoplib_cat_desc_") + code, !c->readOnly(), card);
        QObject::connect(row, &QPushButton::clicked, c, [c, code] { c->launch(c->editDesc(code)); });
        card->addChild(row);
    }
    return card;
}

// Draws just the controls that stateOps() allows, and disables them all while the controller is
// busy. An entry in state 2 with tier 2 gets promote, the reason select, the take-down switch,
// unlist and delete; one in state 4 with tier 2 gets the review notice, the switch and delete.
QWidget* ShopCatalogEditView::stateCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    const ShopCatStateOps ops = c->stateOps();
    const bool idle = !c->busy();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    card->setObjectName(QStringLiteral("shoplib_cat_state"));
    // The name is handed to runState() unchanged, so it has to be an operation the controller
    // knows; label and key concern the button alone.
    const auto op = [c, card, idle](const QString& label, const QString& key, const QString& name, bool enabled) {
        auto* b = d::button(zk::tr(label), key, idle && enabled, card);
        QObject::connect(b, &QPushButton::clicked, c, [c, name] { c->launch(c->runState(name)); });
        card->addChild(b);
    };
    if (ops.inReview)
        card->addChild(d::notice(zk::tr(QStringLiteral("shoplib_in_review")), QStringLiteral("shoplib_cat_in_review"), false,
                                 AppIcon::info, card));
    if (ops.list) op(QStringLiteral("shoplib_list"), QStringLiteral("shoplib_cat_list"), QStringLiteral("list"), true);
    if (ops.promote) op(QStringLiteral("shoplib_promote"), QStringLiteral("shoplib_cat_promote"), QStringLiteral("promote"), true);
    if (ops.demote) op(QStringLiteral("shoplib_demote"), QStringLiteral("shoplib_cat_demote"), QStringLiteral("demote"), true);
    // An empty reason is passed as none, so the select shows no choice instead of looking for an
    // option with an empty code.
    if (ops.unlist)
        card->addChild(d::select(QStringLiteral("shoplib_cat_reason"), zk::tr(QStringLiteral("shoplib_reason")), d::reasonOptions(),
                                 c->reason().isEmpty() ? std::nullopt : std::optional<QString>(c->reason()), idle,
                                 [c](QString code) { c->setReason(code); }, card));
    if (ops.takedown) {
        auto* row = new QWidget(card);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->addWidget(d::plain(zk::tr(QStringLiteral("shoplib_takedown")), row));
        texts->addWidget(d::muted(zk::tr(QStringLiteral("shoplib_takedown_hint")), row));
        line->addLayout(texts, 1);
        auto* sw = new AppSwitch(c->takedown(), row);
        sw->setObjectName(QStringLiteral("shoplib_cat_takedown"));
        sw->setEnabled(idle);
        QObject::connect(sw, &AppSwitch::toggled, c, [c](bool on) { c->setTakedown(on); });
        line->addWidget(sw);
        card->addChild(row);
    }
    // Comes after the reason and the switch, and stays disabled until a reason is chosen.
    if (ops.unlist)
        op(QStringLiteral("shoplib_unlist"), QStringLiteral("shoplib_cat_unlist"), QStringLiteral("unlist"), !c->reason().isEmpty());
    if (ops.remove) op(QStringLiteral("shoplib_delete"), QStringLiteral("shoplib_cat_delete"), QStringLiteral("delete"), true);
    return card;
}

// Offers two ways to close the audit item, pass or unlist. Once it is closed just the confirmation
// remains, so it cannot be closed a second time from here. The reason select works on the same
// controller value as the one in the state card, so a choice made in either shows in both after a
// redraw.
QWidget* ShopCatalogEditView::auditCard() {
    namespace d = shop_catalog_edit_view_detail;
    ShopCatalogEditController* c = m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), m_body->parentWidget());
    card->setObjectName(QStringLiteral("shoplib_audit_card"));
    if (!c->auditNote().isEmpty()) card->addChild(d::notice(c->auditNote(), QStringLiteral("shoplib_audit_note"), false, AppIcon::info, card));
    if (c->auditDone()) {
        auto* done = d::plain(zk::tr(QStringLiteral("shopadm_audit_done")), card, QStringLiteral("font-size:12px;color:#2e7d32"));
        done->setObjectName(QStringLiteral("shoplib_audit_done"));
        card->addChild(done);
        return card;
    }
    const bool listed = c->detail() && c->detail()->state() == 2;
    if (listed)
        card->addChild(d::select(QStringLiteral("shoplib_audit_reason"), zk::tr(QStringLiteral("shoplib_reason")), d::reasonOptions(),
                                 c->reason().isEmpty() ? std::nullopt : std::optional<QString>(c->reason()), !c->busy(),
                                 [c](QString code) { c->setReason(code); }, card));
    auto* row = new QWidget(card);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* pass = d::button(zk::tr(QStringLiteral("shopadm_audit_pass")), QStringLiteral("shoplib_audit_pass"), !c->busy(), row);
    QObject::connect(pass, &QPushButton::clicked, c, [c] { c->launch(c->auditPass()); });
    // A reason is required in state 2 alone: there the button stays disabled without one, while an
    // entry in state 5 needs none. A busy controller disables it in both cases.
    auto* unlist = d::button(zk::tr(QStringLiteral("shoplib_audit_unlist")), QStringLiteral("shoplib_audit_unlist"),
                             !c->busy() && (!listed || !c->reason().isEmpty()), row);
    QObject::connect(unlist, &QPushButton::clicked, c, [c] { c->launch(c->auditUnlist()); });
    line->addWidget(pass, 1);
    line->addWidget(unlist, 1);
    card->addChild(row);
    return card;
}

}  // namespace zk
