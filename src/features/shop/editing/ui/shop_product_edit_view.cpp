/*
 * Draws the product editor from the controller's state and sends what the user does back to the
 * controller. A state whose layout value differs from the drawn one replaces the whole body; any
 * other change renews just the app bar buttons, the notices and the bottom bar, so the fields on
 * screen keep their focus and text. The body leaves its notice box empty and has no save buttons,
 * so a rebuild has to be followed by the chrome refresh that supplies both. The text controllers
 * of title and subtitle belong to the view, not to the body, and so survive a rebuild, as does the
 * scroll position.
 */
#include "features/shop/editing/ui/shop_product_edit_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "features/shop/editing/shop_product_edit_sections.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/catalog/ui/shop_catalog_sheets.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <memory>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_edit_view_detail {

// Takes the text as plain, so markup inside a message shows literally. The key becomes the object
// name by which the line can be found; the red comes from the "textRole" property, not from a
// colour set here.
QWidget* errorLine(const QString& text, const QString& key) {
    auto* label = new QLabel(text);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("textRole", QStringLiteral("danger"));
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(12));
    label->setFont(f);
    return label;
}

QPushButton* button(const QString& text, const QString& key, const char* variant) {
    auto* b = new QPushButton(plainButtonText(text));
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(variant));
    return b;
}

// A text button among the fields, at the fields' text size (as the kit's own links are).
QPushButton* link(const QString& text, const QString& key) {
    QPushButton* b = button(text, key, "text");
    QFont f = b->font();
    f.setPixelSize(KitTextScale::pixels(12));
    b->setFont(f);
    return b;
}

// The hold reasons, each once in first-seen order; "—" for none.
QString holdReasons(const QStringList& codes) {
    // Duplicates are dropped by the shown text, not by the code. Two different codes without a
    // text of their own both become "shopp_hold_other" and so give one entry.
    QStringList texts;
    for (const QString& code : codes) {
        const QString key = QStringLiteral("shopp_hold_") + code;
        QString text = zk::tr(key);
        // A lookup that gives back its own key means there is no text for this code.
        if (text == key) text = zk::tr(QStringLiteral("shopp_hold_other"));
        if (!texts.contains(text)) texts << text;
    }
    return texts.isEmpty() ? QStringLiteral("—") : joinedList(texts);
}

// A text of the server's code, or the fallback when the code has none.
QString trOr(const QString& key, const QString& fallback) {
    const QString text = zk::tr(key);
    return text == key ? fallback : text;
}

}  // namespace shop_product_edit_view_detail

// Builds the frame that stays for the view's whole life (app bar, column, scope) and then the
// first body. The controller is held by reference and captured as a raw pointer in the callbacks,
// so it has to outlive the view.
ShopProductEditView::ShopProductEditView(ShopProductEditController& controller, ShopProductEditViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_edit_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    ShopProductEditController* c = &controller;
    AppbarArgs bar;
    // The bar gets a pointer to the controller's own title, not a copy.
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    m_preview = AppbarWidget::iconButton(AppIcons::icon(AppIcon::eye, presentThemeColor().primary()),
                                         zk::tr(QStringLiteral("shopp_preview")), nullptr);
    m_preview->setObjectName(QStringLiteral("shop_edit_preview"));
    // Hidden until refreshChrome finds a loaded product that can be previewed; the menu button
    // below starts hidden for the same kind of reason.
    m_preview->setVisible(false);
    connect(m_preview, &QToolButton::clicked, this, [c] { c->openPreview(); });
    // The shared catalogue's menu of a saved product, beside the preview.
    m_menu = AppbarWidget::iconButton(AppIcons::icon(AppIcon::more, presentThemeColor().primary()),
                                      zk::tr(QStringLiteral("more")), nullptr);
    m_menu->setObjectName(QStringLiteral("shop_edit_menu"));
    m_menu->setVisible(false);
    connect(m_menu, &QToolButton::clicked, this, [c] { c->openCatalogMenu(); });
    auto* trailing = new QWidget;
    auto* ends = new QHBoxLayout(trailing);
    ends->setContentsMargins(0, 0, 0, 0);
    ends->setSpacing(0);
    ends->addWidget(m_preview);
    ends->addWidget(m_menu);
    bar.trailing = trailing;
    // The app bar goes in first and is never replaced. Each rebuild appends its body after it, and
    // the bottom bar comes after that.
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    // The layout value decides how much is redrawn. With m_layout at 4, a state that still says 4
    // refreshes the chrome, while one that says 5 rebuilds the body. A change that adds, removes
    // or restarts fields therefore shows only if the layout value changes with it.
    controller.state().changes(this, [this](const ShopProductEditState& s) {
        if (s.layout != m_layout) {
            rebuild();
        } else {
            refreshChrome();
        }
    });
    // Draws the state as it stands now, without waiting for a first change.
    rebuild();
}

// Defaulted here, where ShopLangControllers is a complete type, because the unique_ptr members
// need that to delete what they hold.
ShopProductEditView::~ShopProductEditView() = default;

// Replaces the body with one for the current state: it notes the layout, saves the scroll
// position, retires the old body, builds the new one and then refreshes the chrome. The old
// position has to be read before body() runs, since body() uses m_scrollAt.
void ShopProductEditView::rebuild() {
    m_layout = m_controller.state().get().layout;
    if (m_body) {
        // A body rebuilt before it was laid out keeps the place the one before it had.
        if (!m_restorePending) {
            // The form is searched for both below the body and as the body itself, because
            // findChild does not look at the object it is called on. The loading, error and
            // feature-off bodies have no form, so m_scrollAt then keeps its last value and a
            // reload can return to the same place.
            if (auto* scroll = m_body->findChild<AppFormBody*>()) m_scrollAt = scroll->verticalScrollBar()->value();
            if (auto* scroll = qobject_cast<AppFormBody*>(m_body)) m_scrollAt = scroll->verticalScrollBar()->value();
        }
        // A rebuild can start from a click inside this very body, such as the link that shows
        // more, so the body must not be deleted while its signal is still running. Hiding it keeps
        // it off the screen until the event loop deletes it.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    // This puts the new body below the old bottom bar. refreshChrome then drops that bar and
    // appends a fresh one, which brings the order back to body, then bar. The stretch of 1 gives
    // the body the spare height.
    m_column->addWidget(m_body, 1);
    refreshChrome();
}

// The notices and the buttons follow every change; the fields stay as they are.
void ShopProductEditView::refreshChrome() {
    // The bar is replaced and not updated, so its buttons take their enabled state from the new
    // state when bottomBar builds them. Like the body, it may be the source of the click being
    // handled, hence the deferred deletion.
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }
    const ShopProductEditState& s = m_controller.state().get();
    // Preview needs a loaded product and the feature switched on; the menu below follows the
    // controller's answer alone.
    if (m_preview) m_preview->setVisible(s.loaded && !s.featureOff && m_controller.canPreview());
    if (m_menu) m_menu->setVisible(m_controller.canCatalogMenu());
    // While loading, after a failed load or with the feature off there is no notice box to fill
    // and nothing to save. The old bar is already hidden by then.
    if (!s.loaded || s.featureOff) return;
    // Finds the box that body() left empty. Filling it here alone means a rebuild and a small
    // change give the same notices.
    if (auto* form = m_body ? m_body->findChild<QWidget*>(QStringLiteral("shop_edit_notices")) : nullptr) {
        auto* col = qobject_cast<QVBoxLayout*>(form->layout());
        clearLayoutLater(col);
        for (QWidget* n : notices()) col->addWidget(n);
        // An empty box is hidden so that its bottom margin of 8 takes no room above the first
        // section.
        form->setVisible(col->count() > 0);
    }
    m_bar = bottomBar();
    m_column->addWidget(m_bar);
}

// Chooses one of four bodies: feature off, failed load, loading, or the form. Feature off is
// tested first and so wins even over a product that has loaded. The widget has no parent yet;
// adding it to the column in rebuild gives it one.
QWidget* ShopProductEditView::body() {
    namespace d = shop_product_edit_view_detail;
    const ShopProductEditState& s = m_controller.state().get();
    ShopProductEditController* c = &m_controller;
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shop_feature_off"));
    if (!s.loaded) {
        // Not loaded and not failed means the load is still running, which gets the logo centred
        // between two stretches.
        if (s.failed) {
            AppErrorStateArgs args;
            args.message = zk::tr(QStringLiteral("sys_load_failed"));
            args.onRetry = [c] { c->retry(); };
            args.retryKey = QStringLiteral("shop_edit_retry");
            auto* error = new AppErrorState(std::move(args));
            error->setObjectName(QStringLiteral("shop_edit_error"));
            return error;
        }
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shop_edit_loading"));
        col->addStretch(1);
        col->addWidget(logo, 0, Qt::AlignHCenter);
        col->addStretch(1);
        return holder;
    }
    // From here on the helpers dereference the controller's product, so a loaded state must have
    // one.
    QList<QWidget*> sections;
    auto* noticeBox = new QWidget;
    noticeBox->setObjectName(QStringLiteral("shop_edit_notices"));
    auto* noticeCol = new QVBoxLayout(noticeBox);
    noticeCol->setContentsMargins(0, 0, 0, 8);
    noticeCol->setSpacing(8);
    sections << noticeBox;
    sections << new AppFormSection(zk::tr(QStringLiteral("shopp_sec_required")), true, true);
    sections << requiredCard();
    auto* more = d::link(zk::tr(s.showMore ? QStringLiteral("shopp_more_hide") : QStringLiteral("shopp_more_show")),
                         QStringLiteral("shop_edit_more"));
    connect(more, &QPushButton::clicked, this, [c] { c->toggleMore(); });
    sections << more;
    // The further groups are not built at all while they are folded, so opening them needs a
    // rebuild and not just a change of visibility.
    if (s.showMore) addGroups(sections);
    auto* form = new AppFormBody(sections);
    form->setObjectName(QStringLiteral("shop_edit_body"));
    // The place is restored once, when the body has grown tall enough; later growth (a section
    // opening, an option added) leaves where the user scrolled since.
    const int at = m_scrollAt;
    // Stays true until the new form has actually scrolled. If another rebuild comes first, rebuild
    // sees the flag and keeps m_scrollAt, instead of overwriting it with the 0 of a form that has
    // not been laid out.
    m_restorePending = at > 0;
    if (m_restorePending) {
        // The handler has to disconnect itself, yet its connection exists only after connect
        // returns. The shared pointer gives the lambda a place to read it from later. With the
        // form as context, the connection also ends when the form is deleted.
        auto restore = std::make_shared<QMetaObject::Connection>();
        *restore = connect(form->verticalScrollBar(), &QScrollBar::rangeChanged, form,
                           [this, form, at, restore](int, int max) {
                               // With a saved position of 900, a range ending at 400 is passed
                               // over, because setValue would clamp to 400 and lose the place. A
                               // range ending at 1200 sets 900 and ends the restoring.
                               if (at > max) return;
                               form->verticalScrollBar()->setValue(at);
                               m_restorePending = false;
                               disconnect(*restore);
                           });
    }
    return form;
}

// Builds the notices afresh in the order they are shown, for refreshChrome to put in the notice
// box. Several can stand together; only "in review" and "rejected" exclude each other, as both
// come from the one audit value. The product must be loaded.
QList<QWidget*> ShopProductEditView::notices() {
    namespace d = shop_product_edit_view_detail;
    const ShopProductEditState& s = m_controller.state().get();
    const ShopProductEdit& p = *m_controller.product();
    ShopProductEditController* c = &m_controller;
    QList<QWidget*> out;
    // Where the product came from, first among the notices.
    if (!shopProductOriginText(p.originKind).isEmpty()) out << new ShopProductOriginLine(p.originKind);
    if (s.publishedUnsaved) {
        out << appNotice(QStringLiteral("shop_edit_published_unsaved"),
                         zk::tr(QStringLiteral("shopp_published_unsaved")), NoticeTone::warn)
                   .icon(AppIcon::editNote)
                   .make();
    }
    if (s.refreshFailed) {
        AppErrorStateArgs a;
        a.compact = true;
        // After a publish that left edits unsaved, the failed refresh uses a neutral wording
        // beside the notice above. The retry only repeats the refresh.
        a.message = zk::tr(s.publishedUnsaved ? QStringLiteral("shopp_refresh_failed_neutral") : QStringLiteral("shopp_refresh_failed"));
        a.onRetry = [c] { c->retryRefresh(); };
        a.retryKey = QStringLiteral("shop_edit_refresh_retry");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shop_edit_refresh_failed"));
        out << e;
    }
    if (p.ban > 0) {
        // A ban code without a text falls back to the general reason, so the user never sees a raw
        // key.
        const QString reason =
            d::trOr(QStringLiteral("shopp_ban_") + p.banReason, zk::tr(QStringLiteral("shopp_ban_other")));
        out << appNotice(QStringLiteral("shop_edit_banned"),
                         zk::tr(QStringLiteral("shopp_notice_banned"), {{QStringLiteral("reason"), reason}}),
                         NoticeTone::danger)
                   .icon(AppIcon::block)
                   .make();
    }
    if (p.audit == 1) {
        out << appNotice(QStringLiteral("shop_edit_review"),
                         zk::tr(p.liveRev < 1 ? QStringLiteral("shopp_notice_review")
                                              : QStringLiteral("shopp_notice_review_live")),
                         NoticeTone::warn)
                   .icon(AppIcon::hourglass)
                   .make();
    } else if (p.audit == 3) {
        const QString reason = d::trOr(QStringLiteral("shopp_reject_") + QString::number(p.rejectCode),
                                       zk::tr(QStringLiteral("shopp_reject_9")));
        out << appNotice(QStringLiteral("shop_edit_rejected"),
                         zk::tr(QStringLiteral("shopp_notice_rejected"), {{QStringLiteral("reason"), reason}}),
                         NoticeTone::danger)
                   .make();
    }
    // A hold above 0 covers the product and is shown as danger. With hold at 0 but entries in
    // holdLocs it is partial: two entries give the partial text with a count of 2, as a warning.
    // The reasons come from holdReasons in both cases.
    if (p.hold > 0 || !p.holdLocs.isEmpty()) {
        out << appNotice(QStringLiteral("shop_edit_hold"),
                         zk::trCount(p.hold > 0 ? QStringLiteral("shopp_notice_hold")
                                                : QStringLiteral("shopp_notice_hold_partial"),
                                     p.holdLocs.size(), {{QStringLiteral("reasons"), d::holdReasons(p.holdReasons)}}),
                         p.hold > 0 ? NoticeTone::danger : NoticeTone::warn)
                   .icon(AppIcon::block)
                   .make();
    }
    if (p.tplOutdated) {
        AppNoticeBuilder tpl = appNotice(QStringLiteral("shop_edit_tpl_outdated"),
                                         zk::tr(QStringLiteral("shopp_notice_tpl_outdated")), NoticeTone::warn)
                                   .icon(AppIcon::refresh);
        // The upgrade button appears only when the controller has the template at hand; without it
        // the notice stands alone.
        if (m_controller.tpl())
            tpl.action(zk::tr(QStringLiteral("shopp_tpl_upgrade")), QStringLiteral("shop_edit_tpl_upgrade"),
                       [c] { c->upgradeTemplate(); });
        out << tpl.make();
    }
    // The number in the title counts the errors, while the body lists the prepared texts one per
    // line.
    if (!s.errors.isEmpty()) {
        out << appNotice(QStringLiteral("shop_edit_violations"), s.violationTexts.join(QLatin1Char('\n')),
                         NoticeTone::danger)
                   .title(
                       zk::tr(QStringLiteral("shopp_fix_n"), {{QStringLiteral("n"), QString::number(s.errors.size())}}))
                   .make();
    }
    // A field both sides changed: both values, one button each.
    for (const auto& [field, values] : s.clashes) {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        const QString key = QStringLiteral("shop_edit_clash_") + field;
        auto* row = new QHBoxLayout;
        auto* mine = d::button(zk::tr(QStringLiteral("shopp_conflict_mine"), {{QStringLiteral("v"), values.first}}),
                               key + QStringLiteral("_mine"), "outlined");
        auto* theirs = d::button(zk::tr(QStringLiteral("shopp_conflict_theirs"), {{QStringLiteral("v"), values.second}}),
                                 key + QStringLiteral("_theirs"), "outlined");
        // The callbacks need a copy, since the structured binding ends with the loop pass and
        // C++17 lambdas cannot capture one.
        const QString f = field;
        // The flag says whose value wins: false keeps the user's own, true takes the other side's.
        connect(mine, &QPushButton::clicked, box, [c, f] { c->pickClash(f, false); });
        connect(theirs, &QPushButton::clicked, box, [c, f] { c->pickClash(f, true); });
        row->addWidget(mine);
        row->addWidget(theirs);
        auto* text = new QLabel(zk::tr(QStringLiteral("shopp_conflict_field"), {{QStringLiteral("field"), field}}));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        col->addWidget(text);
        col->addLayout(row);
        out << appNotice(key, {}, NoticeTone::warn).icon(AppIcon::info).child(box).make();
    }
    return out;
}

QWidget* ShopProductEditView::requiredCard() {
    namespace d = shop_product_edit_view_detail;
    ShopProductEditController* c = &m_controller;
    const ShopProductEdit& p = *c->product();
    const ShopEditSections* parts = m_parts.sections;
    QList<QWidget*> rows;
    // A section may be absent in two ways: no builder was set, or the builder returned null for
    // this product. Neither adds a row.
    auto add = [&](const ShopEditSectionBuild& build) {
        if (!build) return;
        if (QWidget* w = build(*c, nullptr)) rows << w;
    };
    if (parts && parts->media) {
        add(parts->media);
    } else {
        // Until the gallery grid is there: the count and the add button.
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto* count = new QLabel(zk::tr(QStringLiteral("shopp_media_n"), {{QStringLiteral("n"), QString::number(c->media().imageCount() + c->media().videoCount())}}));
        count->setTextFormat(Qt::PlainText);
        count->setObjectName(QStringLiteral("shop_edit_media_count"));
        h->addWidget(count, 1);
        auto* addPic = d::button(zk::tr(QStringLiteral("shopp_media_add")), QStringLiteral("shop_edit_media_add"), "outlined");
        connect(addPic, &QPushButton::clicked, line, [c] { c->addPictures(); });
        h->addWidget(addPic);
        rows << line;
    }
    // Shown below either form of the media row, so the message does not depend on which was built.
    if (const auto e = c->err(QStringLiteral("media"))) rows << d::errorLine(*e, QStringLiteral("shop_edit_media_error"));
    if (TranslateHandle* handle = c->translation()) {
        auto* bar = new AppTranslateBar(handle);
        bar->setObjectName(QStringLiteral("shop_edit_translate"));
        rows << bar;
    }
    // A field's translation under its inputs, while the translation shows.
    auto translatedLine = [c, &rows](const QString& field) {
        const QString text = c->translated(field);
        if (text.isEmpty()) return;
        rows << shopTranslatedLine(text, QStringLiteral("shop_edit_tr_") + field, c->fillLang(),
                                   QStringLiteral("shop_edit_tr_fill_") + field, [c, field] { c->fillTranslation(field); });
    };

    const QString lang = c->store().lang;
    // A limit of 0 or less counts as not set and gives 120. The same limit serves the subtitle.
    const int titleMax = p.limits.titleMax > 0 ? saturatedInt(p.limits.titleMax) : 120;
    // The fields keep what is typed; a load or a merge that changed the texts starts them again.
    auto langs = [&](std::unique_ptr<ShopLangControllers>& held, std::unique_ptr<ShopLangControllers>& old,
                     const ShopLabels& texts) {
        // Typing goes to the controller through onTyped, so after a rebuild both sides normally
        // read the same and the held set stays. If a merge changes the title from "Tea" to "Green
        // tea", the texts differ and a new set starts from the new ones.
        if (held && held->read() == texts) return;
        // The replaced set is kept alive because the old body is only deleted later, and its
        // fields still point at those controllers.
        old = std::move(held);
        held = std::make_unique<ShopLangControllers>(texts);
    };
    langs(m_titles, m_oldTitles, c->titleText());
    langs(m_subtitles, m_oldSubtitles, c->subtitleText());
    ShopLangFieldsArgs title;
    title.controllers = m_titles.get();
    title.mainLang = lang;
    title.label = zk::tr(QStringLiteral("shopp_title_label"));
    title.maxLength = titleMax;
    title.error = c->err(QStringLiteral("title")).value_or(QString());
    title.key = QStringLiteral("shop_edit_title");
    title.enabled = c->canEdit();
    ShopLangControllers* titles = m_titles.get();
    // Captures the set that this field edits, not the member, which may point to a newer set by
    // the time an old field is gone.
    title.onTyped = [c, titles] { c->setTitles(titles->read()); };
    rows << new ShopLangFields(std::move(title));
    translatedLine(QStringLiteral("title"));
    ShopLangFieldsArgs subtitle;
    subtitle.controllers = m_subtitles.get();
    subtitle.mainLang = lang;
    subtitle.label = zk::tr(QStringLiteral("shopp_subtitle_label"));
    subtitle.maxLength = titleMax;
    subtitle.error = c->err(QStringLiteral("subtitle")).value_or(QString());
    subtitle.key = QStringLiteral("shop_edit_subtitle");
    subtitle.enabled = c->canEdit();
    ShopLangControllers* subtitles = m_subtitles.get();
    subtitle.onTyped = [c, subtitles] { c->setSubtitles(subtitles->read()); };
    rows << new ShopLangFields(std::move(subtitle));
    translatedLine(QStringLiteral("subtitle"));

    // A single price makes sense only while no spec dimension has a value. A dimension that was
    // added but is still empty keeps the field; its first value removes it.
    bool values = false;
    for (const ShopSpecDim& dim : p.specs)
        if (!dim.values.isEmpty()) values = true;
    if (!values) {
        AppTextFieldArgs price;
        price.label = withBracketed(zk::tr(QStringLiteral("shopp_price")), c->currency());
        // The error of the first SKU's price comes before the general one for the SKUs, and with
        // neither the field gets an empty text.
        price.errorText = c->err(QStringLiteral("skus[0].price")).value_or(c->err(QStringLiteral("skus")).value_or(QString()));
        price.onChanged = [c](const QString& text) { c->setPriceText(text); };
        price.enabled = c->canEdit();
        auto* field = new AppTextField(std::move(price));
        field->controller().setText(c->priceText());
        field->setObjectName(QStringLiteral("shop_edit_price"));
        if (field->input()) field->input()->setObjectName(QStringLiteral("shop_edit_price_input"));
        rows << field;
    }
    if (parts) {
        add(parts->category);
        add(parts->storeSections);
        add(parts->requiredAttrs);
    }
    // Without a category section here, nothing else in this card would show that error, so it gets
    // a line of its own.
    if (!parts || !parts->category) {
        if (const auto e = c->err(QStringLiteral("category"))) rows << d::errorLine(*e, QStringLiteral("shop_edit_category_error"));
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shop_edit_required"));
    return card;
}

// Appends the groups below the "more" link to the list that body() is collecting, each as a
// heading and a card. The order of the calls is the order on screen. Capabilities of the product
// decide on many groups, and the slots add widgets built elsewhere.
void ShopProductEditView::addGroups(QList<QWidget*>& out) {
    namespace d = shop_product_edit_view_detail;
    ShopProductEditController* c = &m_controller;
    ShopProductEdit& p = *c->product();
    const ShopEditSections* parts = m_parts.sections;
    const ShopEditSlots* slots = m_parts.slots;
    ShopProductEditScope scope;
    scope.store = &c->store();
    scope.reload = c->keepEditsReload();
    // Slots get the product itself to edit, so they need this callback to tell the controller that
    // something changed.
    auto touch = [c] { c->touch(); };
    auto group = [&](const QString& key, const QString& title, QList<QWidget*> children) {
        // No children means no heading either, which lets callers pass a list without checking it
        // first.
        if (children.isEmpty()) return;
        out << new AppFormSection(title);
        auto* card = new AppFormCard(children, QMargins(16, 18, 16, 18));
        card->setObjectName(key);
        out << card;
    };
    // Takes the section as a pointer to member, so the table below can name its builders as plain
    // data. Null stands for no sections, no such builder, or a builder that gave nothing.
    auto built = [&](const ShopEditSectionBuild ShopEditSections::*member) -> QWidget* {
        if (!parts || !(parts->*member)) return nullptr;
        return (parts->*member)(*c, nullptr);
    };
    // Shows at most one line. The second path is asked only when the first has no error: for
    // specs, an error on "skus" appears only if "specs" has none. The object name uses the first
    // path in either case.
    auto errOf = [&](QList<QWidget*>& children, const QString& path, const QString& also = {}) {
        std::optional<QString> e = c->err(path);
        if (!e && !also.isEmpty()) e = c->err(also);
        if (e) children << d::errorLine(*e, QStringLiteral("shop_edit_err_") + path);
    };
    auto slotsIn = [&](const char* section) {
        QList<QWidget*> outSlots;
        if (!slots) return outSlots;
        for (const ShopProductEditSlot* slot : slots->in(QString::fromLatin1(section), p)) {
            if (!slot->build) continue;
            if (QWidget* w = slot->build(nullptr, p, scope, touch)) {
                w->setObjectName(slot->id);
                outSlots << w;
            }
        }
        return outSlots;
    };
    // An empty cap means the group needs no capability, and an empty errPath means it has no error
    // line. The code tests the first character, so these must be empty strings and not null.
    struct Simple {
        const char* key;
        const char* title;
        const char* cap;
        ShopEditSectionBuild ShopEditSections::*member;
        const char* errPath;
        const char* errAlso;
    };
    const Simple head[] = {
        {"shop_edit_specs", "shopp_sec_specs", "specs", &ShopEditSections::specs, "specs", "skus"},
        {"shop_edit_options", "shopp_sec_options", "options", &ShopEditSections::options, "", ""},
        {"shop_edit_combo", "shopp_sec_combo", "combo", &ShopEditSections::combo, "combo", ""},
        {"shop_edit_inputs", "shopp_sec_inputs", "inputs", &ShopEditSections::inputs, "inputs", ""},
        {"shop_edit_desc", "shopp_sec_desc", "desc", &ShopEditSections::desc, "desc", ""},
        {"shop_edit_attrs", "shopp_sec_attrs", "", &ShopEditSections::attrs, "", ""},
        {"shop_edit_unit", "shopp_sec_unit", "unit", &ShopEditSections::unit, "", ""},
    };
    for (const Simple& g : head) {
        if (*g.cap && !p.capOn(QString::fromLatin1(g.cap))) continue;
        QList<QWidget*> children;
        if (QWidget* w = built(g.member)) children << w;
        // Checked before the error is added, so in this table an error alone never opens a group.
        if (children.isEmpty()) continue;
        if (*g.errPath) errOf(children, QString::fromLatin1(g.errPath), QString::fromLatin1(g.errAlso));
        group(QString::fromLatin1(g.key), zk::tr(QString::fromLatin1(g.title)), children);
    }
    group(QStringLiteral("shop_edit_stock"), zk::tr(QStringLiteral("shopstk_sec_stock")), slotsIn("stock"));
    {
        QList<QWidget*> children;
        // Any one of the six capabilities is enough for the delivery section.
        const bool delivery = p.anyCapOn({QStringLiteral("dlv_express"), QStringLiteral("dlv_local"), QStringLiteral("dlv_pickup"),
                                          QStringLiteral("dlv_dine"), QStringLiteral("dlv_verify"), QStringLiteral("dlv_onsite")});
        if (delivery) {
            if (QWidget* w = built(&ShopEditSections::deliveries)) children << w;
            // Unlike in the table above, the error is added even when no section was built, so a
            // delivery error can open this group by itself. The slots are outside the test and may
            // show with no delivery capability on.
            errOf(children, QStringLiteral("deliveries"));
        }
        children << slotsIn("delivery");
        group(QStringLiteral("shop_edit_dlv"), zk::tr(QStringLiteral("shopp_sec_dlv")), children);
    }
    if (p.capOn(QStringLiteral("locs"))) {
        QList<QWidget*> children;
        if (QWidget* w = built(&ShopEditSections::locs)) children << w;
        // The error is added only beside a built section; without one the list stays empty and
        // group() shows nothing.
        if (!children.isEmpty()) errOf(children, QStringLiteral("locs"));
        group(QStringLiteral("shop_edit_locs"), zk::tr(QStringLiteral("shopp_sec_locs")), children);
    }
    {
        QList<QWidget*> children;
        if (QWidget* w = built(&ShopEditSections::sale)) children << w;
        children << slotsIn("sale");
        group(QStringLiteral("shop_edit_sale"), zk::tr(QStringLiteral("shopp_sec_sale")), children);
    }
    if (slots) {
        const ShopProductEditSlot* pay = slots->of(QString::fromLatin1(ShopEditSlots::kPayNarrowId));
        // The lookup by id is not given the product, so whether the slot applies has to be asked
        // here with on().
        if (pay && pay->on(p) && pay->build) {
            if (QWidget* w = pay->build(nullptr, p, scope, touch))
                group(pay->id, pay->title ? pay->title() : QString(), {w});
        }
    }
    group(QStringLiteral("shop_edit_aftersale"), zk::tr(QStringLiteral("shopp_sec_aftersale")), {aftersale()});
    if (slots) {
        // Each tail slot gets a card of its own under its own title, whereas the stock, delivery
        // and sale slots share one card per section.
        for (const ShopProductEditSlot* slot : slots->in(QStringLiteral("tail"), p)) {
            if (!slot->build) continue;
            if (QWidget* w = slot->build(nullptr, p, scope, touch)) group(slot->id, slot->title ? slot->title() : QString(), {w});
        }
    }
}

// The after-sale policy and, for policies 1 and 2, the days.
QWidget* ShopProductEditView::aftersale() {
    ShopProductEditController* c = &m_controller;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    const int policy = c->aftersalePolicy();
    AppFilterChoice<int>::Args policies;
    policies.title = zk::tr(QStringLiteral("shopp_as_policy"));
    for (int n : {0, 1, 2}) policies.options.append({n, zk::tr(QStringLiteral("shopp_as_policy_") + QString::number(n))});
    policies.keyPrefix = QStringLiteral("shop_edit_as_policy_");
    policies.first = true;
    policies.value = policy;
    // A new policy is sent without days, as a period chosen under another policy is not carried
    // over here.
    policies.onSelect = [c](int v) { c->setAftersale(v, std::nullopt); };
    auto* policyField = new AppFilterChoice<int>(std::move(policies));
    policyField->setObjectName(QStringLiteral("shop_edit_as_policy"));
    col->addWidget(policyField);
    // Policy 0 has no period, so the choice of days is left out.
    if (policy == 1 || policy == 2) {
        AppFilterChoice<int>::Args days;
        days.title = zk::tr(QStringLiteral("shopp_as_days"));
        for (int n : {3, 7, 15, 30})
            days.options.append({n, zk::trCount(QStringLiteral("shopp_days_n"), n)});
        days.keyPrefix = QStringLiteral("shop_edit_as_days_");
        days.value = c->aftersaleDays();
        // The days are sent together with the policy they were shown for, because setAftersale
        // takes both.
        days.onSelect = [c, policy](int v) { c->setAftersale(policy, v); };
        auto* daysField = new AppFilterChoice<int>(std::move(days));
        daysField->setObjectName(QStringLiteral("shop_edit_as_days"));
        col->addWidget(daysField);
    }
    return box;
}

// Builds the two save buttons from the current state; refreshChrome calls it after each change,
// but only for a loaded product with the feature on.
QWidget* ShopProductEditView::bottomBar() {
    namespace d = shop_product_edit_view_detail;
    ShopProductEditController* c = &m_controller;
    const ShopProductEditState& s = c->state().get();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("shop_edit_bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    // Both buttons are disabled while a save runs, so a second click cannot start another one, and
    // also when the user may not edit.
    const bool enabled = !s.saving && c->canEdit();
    auto* draft = d::button(zk::tr(QStringLiteral("shopp_save_draft")), QStringLiteral("shop_edit_draft"), "outlined");
    auto* publish = d::button(zk::tr(QStringLiteral("shopp_publish")), QStringLiteral("shop_edit_publish"), "filled");
    for (QPushButton* b : {draft, publish}) {
        b->setEnabled(enabled);
        row->addWidget(b, 1);
    }
    // Both buttons use the same save call, and the string alone tells a draft from a publish.
    connect(draft, &QPushButton::clicked, bar, [c] { c->save(QStringLiteral("draft")); });
    connect(publish, &QPushButton::clicked, bar, [c] { c->save(QStringLiteral("publish")); });
    return bar;
}

}  // namespace zk
