/*
 * Draws the broadcast editor from its controller's draft and sends edits straight back to it. The
 * view holds no input of its own beyond the chosen preview tab: fields are built from the draft,
 * their callbacks call setters on the controller, and a change of its revision redraws the whole
 * page. Because the widgets are replaced each time, rebuild() notes the focus before clearing and
 * restores it after the new page is laid out. Error keys such as "t.0" or "flt.1.name" tie the
 * controller's errors to the fields, so both sides must build them alike.
 */
#include "features/staff/shop_bcast/ui/shop_bcast_edit_view.h"

#include "core/clock.h"
#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/text/lang_marks.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_parts.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/notice/ui/shop_bcast_preview_card.h"
#include "widgets/ui/form_error_reveal.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_back_guard.h"
#include "themes/themes.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {

namespace shop_bcast_edit_view_detail {

// A missing key means no error, and callers pass the nullopt on as it is. Keys are built from a
// part and often an index, as in "t.0" for the title of the first card.
std::optional<QString> err(const ShopBcastEditController& c, const QString& key) {
    if (!c.errors().contains(key)) return std::nullopt;
    return bcastFieldErrorText(c.errors().value(key));
}

// A text field whose controller it owns: the page keeps no text of its own.
class OwnedTextField : public AppTextField {
public:
    // The base class receives a bare pointer to the text controller in args, so this class holds
    // the shared pointer that keeps its target alive while the field is in use.
    OwnedTextField(std::shared_ptr<TextController> text, AppTextFieldArgs args)
        : AppTextField(std::move(args)), m_text(std::move(text)) {}

private:
    std::shared_ptr<TextController> m_text;
};

// Builds one labelled field for the cards and the landing reference. The text is only the starting
// value: later typing goes out through onChanged and comes back with the next redraw.
QWidget* textField(const QString& key, const QString& label, const QString& text, std::optional<int> maxLen, int minLines,
                   int maxLines, const std::optional<QString>& error, bool enabled, std::function<void(const QString&)> onChanged,
                   bool oneLine, bool idInput = false) {
    auto controller = std::make_shared<TextController>(text);
    AppTextFieldArgs a;
    a.controller = controller.get();
    a.label = label;
    // A limit below 1 counts as no limit at all, so a maximum of 0 gives a field without a counter
    // instead of one that takes no text.
    if (maxLen && *maxLen >= 1) {
        a.maxLength = *maxLen;
        // Counted in code points, so a character outside the basic plane counts as 1, although
        // QString stores it in 2 units.
        a.lengthUnit = TextUnit::codePoints;
        // An id is kept as typed, past its counter too: its check refuses what is not one.
        a.enforceMaxLength = !idInput;
    }
    a.minLines = minLines;
    a.maxLines = maxLines;
    if (oneLine) a.inputFormatters = {denyFormatter(QRegularExpression(QStringLiteral("[\\r\\n]")))};
    if (error) a.errorText = *error;
    a.enabled = enabled;
    // rebuild() puts the focus back by looking for the field's name with this suffix, so the two
    // must stay in step.
    a.fieldKey = key + QStringLiteral("_input");
    a.onChanged = std::move(onChanged);
    auto* f = new OwnedTextField(std::move(controller), std::move(a));
    f->setObjectName(key);
    // Only a hint for on-screen keyboards: letters can still be typed or pasted and are left for
    // the checks to refuse.
    if (idInput) f->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    return f;
}

// One language's card. The index i is baked into object names, error keys and callbacks, so a card
// is valid only for the draft it was drawn from; after a removal the cards behind it need a
// redraw.
QWidget* langCard(ShopBcastEditController& c, int i) {
    const BcastDraftCard& card = c.draft().cards[i];
    const bool busy = c.busy();
    QWidget* content = shopBcastColumn(10);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    const QString n = QString::number(i);
    QPointer<ShopBcastEditController> ctl = &c;
    {
        AppSelectFieldArgs<QString> a;
        for (const QString& l : c.meta().langs) {
            bool other = false;
            // A language held by another card is not offered, while this card's own stays in the
            // list. With en, fr and de in meta, card 0 on en and card 1 on fr, card 0 offers en
            // and de.
            for (int k = 0; k < c.draft().cards.size(); ++k) other = other || (k != i && c.draft().cards[k].lang == l);
            if (!other) a.options.push_back({l, bcastLangName(l)});
        }
        if (!card.lang.isEmpty()) a.value = card.lang;
        a.onChanged = [ctl, i](const QString& l) {
            if (ctl) ctl->setLang(i, l);
        };
        a.label = zk::tr(QStringLiteral("shop_bcast_lang"));
        a.icon = AppIcon::translate;
        a.enabled = !busy;
        a.key = QStringLiteral("bcast_lang_") + n;
        a.keyPrefix = QStringLiteral("bcast_lang_") + n + QLatin1Char('_');
        col->addWidget(new AppSelectField<QString>(std::move(a)));
    }
    if (const auto e = err(c, QStringLiteral("lang.") + n)) col->addWidget(shopBcastLine(*e, "danger", 12, 3, QStringLiteral("bcast_lang_err_") + n));
    const BcastLimits& limits = c.meta().limits;
    col->addWidget(textField(QStringLiteral("bcast_title_") + n, zk::tr(QStringLiteral("shop_bcast_f_title")), card.title,
                             saturatedInt(limits.titleMax), 1, 1, err(c, QStringLiteral("t.") + n), !busy,
                             [ctl, i](const QString& t) {
                                 if (ctl) ctl->setTitle(i, t);
                             },
                             true));
    col->addWidget(textField(QStringLiteral("bcast_body_") + n, zk::tr(QStringLiteral("shop_bcast_f_body")), card.body,
                             saturatedInt(limits.bodyMax), 3, 8, err(c, QStringLiteral("b.") + n), !busy,
                             [ctl, i](const QString& t) {
                                 if (ctl) ctl->setBody(i, t);
                             },
                             false));
    // A lone card has no delete button, so the draft cannot be emptied of cards from here.
    if (c.draft().cards.size() >= 2) {
        auto* del = new QPushButton(AppIcons::themed(AppIcon::trash), zk::tr(QStringLiteral("shop_bcast_lang_del")));
        del->setObjectName(QStringLiteral("bcast_lang_del_") + n);
        del->setProperty("variant", QStringLiteral("text"));
        del->setEnabled(!busy);
        QObject::connect(del, &QPushButton::clicked, del, [ctl, i] {
            if (ctl) ctl->removeLangNow(i);
        });
        col->addWidget(del, 0, Qt::AlignRight);
    }
    return shopBcastCard(QStringLiteral("bcast_lang_card_") + n, content);
}

// Draws a parameter editor for each spec of a condition, for the source and the filters alike. set
// receives the parameter's name with the new value, so the caller decides which setter of the
// controller it reaches. A filter of -1 stands for the source; other values are positions in the
// draft's filters.
QWidget* paramFields(ShopBcastEditController& c, const ShopBcastEditView::Fields& fields, const BcastCond& cond, const BcastCondDef& def,
                     int filter, const QString& errPrefix, const QString& keyPrefix,
                     std::function<void(const QString&, const Json&)> set) {
    QWidget* box = shopBcastColumn(10);
    auto* col = static_cast<QVBoxLayout*>(box->layout());
    for (const BcastParamSpec& spec : def.params) {
        // fields may be an empty function, or it may have no builder for a kind. Both give null
        // here and a notice in place of the editor, and the remaining parameters are still drawn.
        const BcastParamBuilder* build = fields ? fields(spec.kind) : nullptr;
        if (!build) {
            col->addWidget(appNotice(keyPrefix + QStringLiteral("unknown"),
                                     zk::tr(QStringLiteral("shop_bcast_param_unknown")), NoticeTone::warn)
                               .make());
            continue;
        }
        BcastParamCtx ctx;
        ctx.spec = spec;
        ctx.value = cond.param(spec.name);
        const QString name = spec.name;
        ctx.onChanged = [set, name](const Json& v) { set(name, v); };
        ctx.meta = &c.meta();
        // With the prefix "bcast_flt_0_" and a parameter called days this gives
        // "bcast_flt_0_days_", and the error key below becomes "flt.0.days"; for the source it
        // would be "src.days".
        ctx.keyPrefix = keyPrefix + spec.name + QLatin1Char('_');
        ctx.label = bcastParamLabel(spec, c.meta());
        ctx.error = err(c, errPrefix + QLatin1Char('.') + spec.name);
        ctx.names = c.storeNames();
        QPointer<ShopBcastEditController> ctl = &c;
        ctx.pickStores = [ctl, filter, name]() -> QCoro::Task<> {
            return ctl ? ctl->pickParamStoresTask(filter, name) : readyTask();
        };
        ctx.enabled = !c.busy();
        col->addWidget((*build)(ctx));
    }
    return box;
}

// The picker sets the landing itself; the field takes nothing back.
QCoro::Task<std::optional<QString>> pickLandStore(QPointer<ShopBcastEditController> ctl) {
    if (!ctl) return readyTask(std::optional<QString>());
    return mapTask(ctl->pickLandStoreTask(), [] { return std::optional<QString>(); });
}

QWidget* estimateRow(ShopBcastEditController& c) {
    QWidget* box = shopBcastColumn(6);
    auto* col = static_cast<QVBoxLayout*>(box->layout());
    QPointer<ShopBcastEditController> ctl = &c;
    QPushButton* button = shopBcastButton(QStringLiteral("bcast_estimate"), zk::tr(QStringLiteral("shop_bcast_estimate")),
                                          "outlined", !c.busy() && !c.estimating(), [ctl] {
                                              if (ctl) ctl->estimateNow();
                                          });
    button->setIcon(AppIcons::themed(AppIcon::groups));
    col->addWidget(button);
    const auto line = [col](const QString& text, const char* role, const char* key, bool spin) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        if (spin) row->addWidget(new AppInlineSpinner);
        row->addWidget(shopBcastLine(text, role, 13, 3, QString::fromLatin1(key)), 1);
        col->addLayout(row);
    };
    // The first match wins: a running request hides an older error, and an error hides an older
    // estimate. A stale estimate matches no branch, so then only the button remains.
    if (c.estimating()) {
        line(zk::tr(QStringLiteral("shop_bcast_est_running")), "", "bcast_est_running", true);
    } else if (c.estimateError()) {
        line(*c.estimateError(), "danger", "bcast_est_error", false);
    } else if (c.estimate() && !c.estimateStale()) {
        const BcastEstimate& e = *c.estimate();
        // Pending and failed come first, because there is no figure to report then. Under the
        // minimum, the text names the minimum from meta and leaves the count out.
        if (e.pending) {
            line(zk::tr(QStringLiteral("shop_bcast_est_pending")), "", "bcast_est_pending", true);
        } else if (e.failed) {
            line(zk::tr(QStringLiteral("shop_bcast_est_failed")), "danger", "bcast_est_failed", false);
        } else if (e.underMin) {
            line(zk::tr(QStringLiteral("shop_bcast_est_under_min"), {{QStringLiteral("n"), QString::number(c.meta().limits.minAudience)}}),
                 "danger", "bcast_est_under_min", false);
        } else if (e.count) {
            line(zk::trCount(e.exact ? QStringLiteral("shop_bcast_est_exact") : QStringLiteral("shop_bcast_est_approx"),
                             *e.count),
                 "", "bcast_est_n", false);
        }
        // These add to the outcome above and can both appear, also below the under-minimum
        // message.
        if (!e.pending && !e.failed && e.all) line(zk::tr(QStringLiteral("shop_bcast_est_all")), "muted", "bcast_est_all", false);
        if (!e.pending && !e.failed && e.needSuper) line(zk::tr(QStringLiteral("shop_bcast_est_super")), "warning", "bcast_est_super", false);
    }
    return box;
}

}  // namespace shop_bcast_edit_view_detail

ShopBcastEditView::ShopBcastEditView(ShopBcastEditController& controller, Fields fields, QWidget* parent)
    : QWidget(parent), m_c(controller), m_fields(std::move(fields)) {
    setObjectName(QStringLiteral("bcast_edit_view"));
    QPointer<ShopBcastEditController> c = &controller;
    // The frame's back action and the guard below both end in the controller's back(), so leaving
    // by either route meets the same handling.
    ShopBcastFrame f = shopBcastFrame(&controller, this, QStringLiteral("bcast_edit_list"), {}, nullptr, [c] {
        if (c) c->back();
    });
    m_body = f.body;
    m_list = f.list;
    // Starts at the controller's present count, so refusals from before the view existed do not
    // scroll the first draw to an error.
    m_refusalsShown = controller.refusals();
    // Holds the user back only while the controller exists and says the page may not be left; with
    // the controller gone, the guard no longer applies.
    m_guard = new AppBackGuard(
        this, [c] { return c && !c->mayLeaveNow(); }, [c] {
            if (c) c->back();
        });
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the whole page again from the controller. The order matters at both ends: the focus is
// read before the old widgets are cleared, and the scroll to an error and the return of the focus
// wait until the new widgets are laid out.
void ShopBcastEditView::rebuild() {
    namespace d = shop_bcast_edit_view_detail;
    // Keep the focus on the field being typed in across the redraw.
    QString focused;
    // The focus can sit on an inner widget of a field, so the walk goes up to the first name that
    // begins with "bcast_". The name is kept rather than the pointer, because the widget itself is
    // about to be replaced.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("bcast_"))) {
            focused = w->objectName();
            break;
        }
    }
    // A tab press in the preview calls this from inside the strip that is about to be replaced, so
    // the old widgets must not be destroyed on the spot.
    clearLayoutLater(m_body);
    ShopBcastEditController& c = m_c;
    QPointer<ShopBcastEditController> ctl = &c;
    const BcastMeta& meta = c.meta();
    const BcastDraft& draft = c.draft();
    const bool busy = c.busy();
    if (!meta.enabled) {
        m_body->addWidget(appNotice(QStringLiteral("bcast_edit_disabled"),
                                    zk::tr(QStringLiteral("shop_bcast_disabled_note")), NoticeTone::warn)
                              .icon(AppIcon::pause)
                              .make());
    }
    m_body->addWidget(
        appNotice(QStringLiteral("bcast_text_rule"), zk::tr(QStringLiteral("shop_bcast_text_rule"))).make());

    // Content.
    m_body->addWidget(shopBcastBold(zk::tr(QStringLiteral("shop_bcast_sec_content")), 14, 1));
    for (int i = 0; i < draft.cards.size(); ++i) m_body->addWidget(d::langCard(c, i));
    // With all languages used the row still appears when the texts have an error, but disabled: 3
    // cards for 3 languages leave nothing to add.
    if (draft.cards.size() < meta.langs.size() || c.errors().contains(QStringLiteral("texts"))) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shop_bcast_add_lang"));
        a.icon = AppIcon::plus;
        a.tone = AppActionTone::primary;
        a.onTap = [ctl] {
            if (ctl) ctl->addLang();
        };
        auto* add = new AppActionRow(std::move(a));
        add->setObjectName(QStringLiteral("bcast_add_lang"));
        add->setEnabled(!busy && draft.cards.size() < meta.langs.size());
        m_body->addWidget(add);
    }
    {
        AppSelectFieldArgs<QString> a;
        for (const BcastDraftCard& card : draft.cards) {
            if (!card.lang.isEmpty()) a.options.push_back({card.lang, bcastLangName(card.lang)});
        }
        // The default is shown only if one of the cards has that language; otherwise the select
        // stays unset instead of naming an option it does not list.
        for (const auto& o : a.options) {
            if (o.value == draft.defLang) a.value = draft.defLang;
        }
        a.onChanged = [ctl](const QString& l) {
            if (ctl) ctl->setDefLang(l);
        };
        a.label = zk::tr(QStringLiteral("shop_bcast_def_lang"));
        a.enabled = !busy;
        a.errorText = d::err(c, QStringLiteral("def"));
        if (!a.errorText) a.errorText = d::err(c, QStringLiteral("texts"));
        a.key = QStringLiteral("bcast_def_lang");
        a.keyPrefix = QStringLiteral("bcast_def_");
        m_body->addWidget(new AppSelectField<QString>(std::move(a)));
    }

    // Preview of what the server holds.
    m_body->addWidget(shopBcastBold(zk::tr(QStringLiteral("shop_bcast_sec_preview")), 14, 1));
    // Based on the saved texts, not on the cards, so text just typed does not appear before a
    // save. The default language comes first.
    const QStringList langs = bcastLangsDefFirst(c.savedTexts().keys(), draft.defLang);
    if (langs.isEmpty()) {
        m_body->addWidget(
            appNotice(QStringLiteral("bcast_preview_none"), zk::tr(QStringLiteral("shop_bcast_preview_need_save")))
                .make());
    } else {
        // The remembered tab can point past the end once there are fewer languages: tab 2 with two
        // languages becomes 1. The list is not empty here, which keeps the upper bound at 0 or
        // more, as std::clamp needs.
        const int shown = std::clamp(m_previewTab, 0, static_cast<int>(langs.size()) - 1);
        if (langs.size() >= 2) {
            QStringList names;
            for (const QString& l : langs) names << bcastLangName(l);
            auto* tabs = new AppTabStrip(names, shown, [this](int t) {
                m_previewTab = t;
                rebuild();
            });
            tabs->setObjectName(QStringLiteral("bcast_preview_tabs"));
            m_body->addWidget(tabs);
        }
        const BcastText t = c.savedTexts().value(langs.value(shown));
        m_body->addWidget(new ShopBcastPreviewCard(ShopBcastPreviewArgs{t.t, t.b, false, nullptr}));
        if (c.dirty()) m_body->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_preview_stale")), "muted", 12, 2, QStringLiteral("bcast_preview_stale")));
    }

    // Landing.
    m_body->addWidget(shopBcastBold(zk::tr(QStringLiteral("shop_bcast_sec_land")), 14, 1));
    {
        QWidget* content = shopBcastColumn(10);
        auto* col = static_cast<QVBoxLayout*>(content->layout());
        AppSelectFieldArgs<QString> a;
        for (const BcastLandDef& l : meta.lands) a.options.push_back({l.kind, l.label});
        const std::optional<BcastLandDef> def = meta.land(draft.landKind);
        // A kind that meta does not list leaves the select unset and also skips the target fields
        // below, since they depend on def.
        if (def) a.value = draft.landKind;
        a.onChanged = [ctl](const QString& k) {
            if (ctl) ctl->setLandKind(k);
        };
        a.label = zk::tr(QStringLiteral("shop_bcast_land"));
        a.enabled = !busy;
        a.errorText = d::err(c, QStringLiteral("land"));
        a.key = QStringLiteral("bcast_land_kind");
        a.keyPrefix = QStringLiteral("bcast_land_");
        col->addWidget(new AppSelectField<QString>(std::move(a)));
        // The kind decides how the target is entered: a store by picker, a category by dictionary,
        // any other kind that needs a reference by typing it. A kind that needs none shows no
        // second field.
        if (def && def->needRef && draft.landKind == QLatin1String("shop_store")) {
            // One option, the store chosen; a tap opens the store picker in place of a list.
            AppSelectFieldArgs<QString> store;
            if (!draft.landRef.isEmpty()) {
                // The best name known wins: first the one in storeNames(), then the landing's
                // label, then the bare reference. For a reference of 77 with no name at all, the
                // option reads 77.
                QString name = c.storeNames().value(draft.landRef);
                if (name.isEmpty()) name = c.landLabel();
                store.options.push_back({draft.landRef, name.isEmpty() ? draft.landRef : name});
                store.value = draft.landRef;
            }
            // Nothing to do here: the store is set by the controller during pickOne below.
            store.onChanged = [](const QString&) {};
            store.pickOne = [ctl](QWidget*) { return d::pickLandStore(ctl); };
            store.label = zk::tr(QStringLiteral("shop_bcast_land_target"));
            store.icon = AppIcon::storefront;
            store.enabled = !busy;
            store.errorText = d::err(c, QStringLiteral("land_ref"));
            store.key = QStringLiteral("bcast_land_store");
            store.keyPrefix = QStringLiteral("bcast_land_store_");
            col->addWidget(new AppSelectField<QString>(std::move(store)));
        } else if (def && def->needRef && draft.landKind == QLatin1String("shop_category")) {
            // Any category of the tree, a parent as well as a leaf.
            AppDictFieldArgs cat;
            cat.dictName = QStringLiteral("shop_category");
            cat.value = draft.landRef;
            cat.onChanged = [ctl](const QString& v) {
                if (ctl) ctl->setLandRef(v, {});
            };
            cat.label = zk::tr(QStringLiteral("shop_bcast_land_target"));
            cat.icon = AppIcon::category;
            cat.pickParent = true;
            cat.enabled = !busy;
            cat.errorText = d::err(c, QStringLiteral("land_ref"));
            cat.key = QStringLiteral("bcast_land_category");
            col->addWidget(new AppDictField(std::move(cat)));
        } else if (def && def->needRef) {
            // For a kind whose reference is text, landRefText is shown again; otherwise the stored
            // reference. The field is one line and takes the id path in textField, so the limit of
            // 20 counts but does not cut.
            col->addWidget(d::textField(QStringLiteral("bcast_land_ref"),
                                        zk::tr(QStringLiteral("shop_bcast_land_ref"), {{QStringLiteral("kind"), def->label}}),
                                        bcastLandRefIsText(draft.landKind) ? draft.landRefText : draft.landRef, 20, 1, 1,
                                        d::err(c, QStringLiteral("land_ref")), !busy,
                                        [ctl, kind = draft.landKind](const QString& t) {
                                            if (!ctl) return;
                                            // The kind is fixed at draw time, so typing goes to
                                            // the setter that matches the field on screen. Other
                                            // references are trimmed first: " 42 " is passed on as
                                            // "42".
                                            if (bcastLandRefIsText(kind)) {
                                                ctl->setLandRefText(t);
                                            } else {
                                                ctl->setLandRef(t.trimmed(), {});
                                            }
                                        },
                                        true, true));
        }
        m_body->addWidget(shopBcastCard(QStringLiteral("bcast_land_card"), content));
    }

    // Audience.
    m_body->addWidget(shopBcastBold(zk::tr(QStringLiteral("shop_bcast_sec_audience")), 14, 1));
    {
        QWidget* content = shopBcastColumn(10);
        auto* col = static_cast<QVBoxLayout*>(content->layout());
        AppSelectFieldArgs<QString> a;
        for (const BcastCondDef& s : meta.sources) a.options.push_back({s.name, s.label});
        // Null both without a source and for a source meta does not know; either way the select is
        // unset and no parameters are drawn.
        const BcastCondDef* srcDef = draft.src ? meta.source(draft.src->name) : nullptr;
        if (srcDef) a.value = draft.src->name;
        a.onChanged = [ctl](const QString& name) {
            if (ctl) ctl->setSource(name);
        };
        a.label = zk::tr(QStringLiteral("shop_bcast_src"));
        a.icon = AppIcon::groups;
        a.enabled = !busy;
        a.errorText = d::err(c, QStringLiteral("src"));
        a.key = QStringLiteral("bcast_src");
        a.keyPrefix = QStringLiteral("bcast_src_");
        col->addWidget(new AppSelectField<QString>(std::move(a)));
        // This check also covers the dereference of draft.src below: srcDef is set only when a
        // source exists.
        if (srcDef && !srcDef->params.isEmpty()) {
            col->addWidget(d::paramFields(c, m_fields, *draft.src, *srcDef, -1, QStringLiteral("src"), QStringLiteral("bcast_src_p_"),
                                          [ctl](const QString& p, const Json& v) {
                                              if (ctl) ctl->setSourceParam(p, v);
                                          }));
        }
        m_body->addWidget(shopBcastCard(QStringLiteral("bcast_src_card"), content));
    }
    // k serves as the filter's identity in names, error keys and callbacks, so removing one shifts
    // those after it: once filter 0 goes, the former filter 1 has to be drawn again as 0.
    for (int k = 0; k < draft.filters.size(); ++k) {
        const BcastCond& f = draft.filters[k];
        const BcastCondDef* def = meta.filter(f.name);
        const QString n = QString::number(k);
        QWidget* content = shopBcastColumn(10);
        auto* col = static_cast<QVBoxLayout*>(content->layout());
        auto* head = new QHBoxLayout;
        head->addWidget(shopBcastBold(def ? def->label : f.name, 14, 2, QStringLiteral("bcast_flt_name_") + n), 1);
        auto* del = new QPushButton(AppIcons::themed(AppIcon::close), QString());
        del->setObjectName(QStringLiteral("bcast_flt_del_") + n);
        del->setToolTip(zk::tr(QStringLiteral("shop_bcast_flt_del")));
        del->setProperty("variant", QStringLiteral("text"));
        del->setEnabled(!busy);
        QObject::connect(del, &QPushButton::clicked, del, [ctl, k] {
            if (ctl) ctl->removeFilter(k);
        });
        head->addWidget(del);
        col->addLayout(head);
        // A filter unknown to meta still gets a card, with its raw name and a notice, so that it
        // can be seen and removed.
        if (!def) {
            col->addWidget(appNotice({}, zk::tr(QStringLiteral("shop_bcast_param_unknown")), NoticeTone::warn).make());
        } else if (!def->params.isEmpty()) {
            col->addWidget(d::paramFields(c, m_fields, f, *def, k, QStringLiteral("flt.") + n, QStringLiteral("bcast_flt_") + n + QLatin1Char('_'),
                                          [ctl, k](const QString& p, const Json& v) {
                                              if (ctl) ctl->setFilterParam(k, p, v);
                                          }));
        }
        m_body->addWidget(shopBcastCard(QStringLiteral("bcast_flt_card_") + n, content));
    }
    {
        AppSelectFieldArgs<QString> a;
        QStringList mandatory;
        // Mandatory filters are not offered but listed by name below, and a filter already in the
        // draft is held back, so the same name is not offered twice.
        for (const BcastCondDef& def : meta.filters) {
            if (def.mandatory) {
                mandatory << def.label;
                continue;
            }
            bool held = false;
            for (const BcastCond& f : draft.filters) held = held || f.name == def.name;
            if (!held) a.options.push_back({def.name, def.label});
        }
        const bool any = !a.options.empty();
        // The select has no value of its own; it works as a menu whose choice is added to the
        // draft as a filter.
        a.onChanged = [ctl](const QString& name) {
            if (ctl) ctl->addFilter(name);
        };
        a.label = zk::tr(QStringLiteral("shop_bcast_add_filter"));
        a.icon = AppIcon::plus;
        a.enabled = !busy && any;
        a.key = QStringLiteral("bcast_add_filter");
        a.keyPrefix = QStringLiteral("bcast_add_flt_");
        m_body->addWidget(new AppSelectField<QString>(std::move(a)));
        if (!mandatory.isEmpty()) {
            m_body->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_always"), {{QStringLiteral("names"), joinedList(mandatory)}}),
                                            "muted", 12, 3, QStringLiteral("bcast_always")));
        }
    }
    m_body->addWidget(d::estimateRow(c));

    // Schedule.
    m_body->addWidget(shopBcastBold(zk::tr(QStringLiteral("shop_bcast_sec_time")), 14, 1));
    {
        QWidget* content = shopBcastColumn(4);
        auto* col = static_cast<QVBoxLayout*>(content->layout());
        // Called on the spot for both times, so capturing by reference is enough here; the tap
        // callback outlives the function and copies ctl and send instead.
        const auto tile = [&](bool send) {
            const std::optional<qint64> at = send ? draft.sendAtMs : draft.expireAtMs;
            const std::optional<QString> e = d::err(c, send ? QStringLiteral("send") : QStringLiteral("expire"));
            // An error takes the place of the time, even when a time is set; with neither, the
            // text for an unset time appears.
            const QString sub = e ? *e : (at ? localTimeText(*at) : zk::tr(QStringLiteral("shop_bcast_time_unset")));
            const QString title = zk::tr(send ? QStringLiteral("shop_bcast_send_at") : QStringLiteral("shop_bcast_expire_at"));
            QWidget* texts = shopBcastColumn(2);
            static_cast<QVBoxLayout*>(texts->layout())->addWidget(shopBcastLine(title, "", 14, 1));
            static_cast<QVBoxLayout*>(texts->layout())->addWidget(shopBcastLine(sub, e ? "danger" : "muted", 12, 2));
            // A list row: what it sets on the left, that it opens a picker on the right.
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            const ThemeColor tc = presentThemeColor();
            const qreal dpr = qApp->devicePixelRatio();
            auto* lead = new QLabel;
            lead->setPixmap(AppIcons::pixmap(send ? AppIcon::history : AppIcon::calendar, tc.soft(), 22, dpr));
            line->addWidget(lead, 0, Qt::AlignVCenter);
            line->addWidget(texts, 1);
            auto* chevron = new QLabel;
            chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, tc.soft(), 20, dpr));
            line->addWidget(chevron, 0, Qt::AlignVCenter);
            QWidget* tap = shopBcastTapCard(send ? QStringLiteral("bcast_send_at") : QStringLiteral("bcast_expire_at"), row, [ctl, send] {
                if (ctl) ctl->pickTime(send);
            });
            tap->setEnabled(!busy);
            col->addWidget(tap);
        };
        tile(true);
        col->addWidget(new AppDivider(1, 16, 16));
        tile(false);
        m_body->addWidget(shopBcastCard(QStringLiteral("bcast_time_card"), content));
    }
    if (c.actionError()) {
        m_body->addWidget(appNotice(QStringLiteral("bcast_act_error"), *c.actionError(), NoticeTone::warn)
                              .icon(AppIcon::error)
                              .make());
    }
    // While busy the label is blank because the spinner added next sits inside the button, where
    // the two would overlap.
    QPushButton* submit = shopBcastButton(QStringLiteral("bcast_submit"), busy ? QString() : zk::tr(QStringLiteral("shop_bcast_submit")),
                                          "filled", c.maySubmit(), [ctl] {
                                              if (ctl) ctl->submitNow();
                                          });
    if (busy) {
        auto* h = new QHBoxLayout(submit);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    }
    m_body->addWidget(submit);
    m_body->addWidget(shopBcastButton(QStringLiteral("bcast_save"), zk::tr(QStringLiteral("shop_bcast_save")), "outlined", c.maySave(),
                                      [ctl] {
                                          if (ctl) ctl->saveNow();
                                      }));
    // This comes down to: enabled, but without the submit right. When meta is not enabled, the
    // notice at the top already explains it.
    if (!(meta.may(QStringLiteral("submit")) && meta.enabled) && meta.enabled) {
        m_body->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_no_submit")), "muted", 12, 3));
    }
    m_body->addStretch(1);
    // Drawn again in place: the page keeps its height and the user's place.
    showLaidOutNow(m_body);
    // Compares with the last count seen, so the page jumps to the first error once for a new
    // refusal and not on other redraws. It runs after the layout, when the new fields have their
    // positions.
    if (m_c.refusals() != m_refusalsShown) {
        m_refusalsShown = m_c.refusals();
        revealFirstError(m_list);
    }
    // For a remembered "bcast_title_0" the inner "bcast_title_0_input" is tried first, then the
    // name as it stands, which serves widgets without such an input. If neither is found, the
    // focus is left alone.
    if (!focused.isEmpty()) {
        if (QWidget* again = findChild<QWidget*>(focused + QStringLiteral("_input"))) {
            again->setFocus();
        } else if (QWidget* same = findChild<QWidget*>(focused)) {
            same->setFocus();
        }
    }
}

}  // namespace zk
