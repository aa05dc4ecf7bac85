/*
 * Draws the two shop libraries, option groups and custom fields, with a list page and an edit
 * sheet for each. ShopLibPageView holds what the pages share and asks its subclass for the rows;
 * frame() does the same for the sheets and takes a draw function. Both follow one loop: the model
 * emits changed, and the view is cleared and built again from it. Typed text survives this,
 * because the text controllers live in the form and not in the fields. A sheet owns its model and
 * closes with the number the model sends in done.
 */
#include "features/shop/editing/ui/shop_library_views.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/plain_button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_library_views_detail {


// maxLength 0 means no limit, as for prices and counts; a limit is counted in code points, so an
// emoji of one code point counts as one. The field only points at the controller, which must
// outlive it. The key is passed on as fieldKey and the widget gets key_box: shop_og_min gives
// shop_og_min_box.
AppTextField* input(const QString& key, const QString& label, TextController& controller, int maxLength,
                    const QString& error = {}) {
    AppTextFieldArgs a;
    a.controller = &controller;
    a.label = label;
    if (maxLength > 0) {
        a.maxLength = maxLength;
        a.lengthUnit = TextUnit::codePoints;
    }
    a.errorText = error;
    a.fieldKey = key;
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key + QStringLiteral("_box"));
    return f;
}

template <typename T>
QWidget* select(const QString& key, const QString& label, QList<std::pair<T, QString>> options, T value, bool enabled,
                std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    for (auto& [v, l] : options) a.options.push_back({v, l});
    a.value = value;
    a.label = label;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = std::move(onChanged);
    return new AppSelectField<T>(std::move(a));
}

// Offers the two values of one clashing field. pick gets false for the user's own value and true
// for the other one, which the sheets pass on to pickClash. A clash on a field called pick in the
// group sheet is named shop_og_clash_pick, with _mine and _theirs added for the buttons. Each
// button holds its own copy of the callback.
QWidget* clashBox(const ShopLibClash& clash, const QString& prefix, std::function<void(bool)> pick) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(zk::tr(QStringLiteral("shopp_conflict_field"), {{QStringLiteral("field"), clash.field}}));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    col->addWidget(label);
    auto* row = new QHBoxLayout;
    const QString key = prefix + QStringLiteral("_clash_") + clash.field;
    auto* mine = new QPushButton(plainButtonText(zk::tr(QStringLiteral("shopp_conflict_mine"), {{QStringLiteral("v"), clash.mine}})));
    mine->setObjectName(key + QStringLiteral("_mine"));
    auto* theirs = new QPushButton(plainButtonText(zk::tr(QStringLiteral("shopp_conflict_theirs"), {{QStringLiteral("v"), clash.theirs}})));
    theirs->setObjectName(key + QStringLiteral("_theirs"));
    for (QPushButton* b : {mine, theirs}) b->setProperty("variant", QStringLiteral("outlined"));
    QObject::connect(mine, &QPushButton::clicked, box, [pick] { pick(false); });
    QObject::connect(theirs, &QPushButton::clicked, box, [pick] { pick(true); });
    row->addWidget(mine);
    row->addWidget(theirs);
    col->addLayout(row);
    AppNoticeArgs n;
    n.icon = AppIcon::info;
    n.child = box;
    n.warn = true;
    auto* notice = new AppNotice(std::move(n));
    notice->setObjectName(key);
    return notice;
}

// The sheet's frame: a body drawn again on every change of its model, the save button as footer.
template <typename Model>
AppFormSheet* frame(Model* model, const QString& key, const QString& title, std::function<void(QVBoxLayout*)> draw) {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(key + QStringLiteral("_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    AppFormSheetArgs a;
    a.title = title;
    a.children = {body};
    a.footer = save;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(key + QStringLiteral("_sheet"));
    // Hands the model to the sheet, which deletes it with itself. A caller must not use the
    // pointer after the sheet is gone, nor share one model between two sheets.
    model->setParent(sheet);
    // Only box is emptied. The save button stands in the footer, outside it, so it survives each
    // redraw and just has its state set from busy(): a model that turns busy or idle has to emit
    // changed, or the button stays as it was.
    const auto redraw = [box, draw, save, model] {
        shopFormClear(box);
        draw(box);
        save->setEnabled(!model->busy());
    };
    QObject::connect(model, &ShopLibSheetBase::changed, body, redraw);
    // The number goes into the any as qint64, and any_cast does not convert, so whoever opened the
    // sheet must read it back as exactly that type.
    QObject::connect(model, &ShopLibSheetBase::done, sheet, [sheet](qint64 n) { sheet->finish(std::any(n)); });
    QObject::connect(save, &QPushButton::clicked, model, [model] { model->launchSave(); });
    redraw();
    return sheet;
}

// The form checks' keys.
QString errorText(const QString& errorKey) {
    // Only listed keys are translated. Any other text comes back unchanged and is shown as it is,
    // so a new form check needs its key added here, or the user sees the bare key.
    const QStringList known = {"shopm_err_name_required", "shopm_err_name_long",      "shopm_err_name_bad",
                               "shopp_og_err_range",      "shopp_og_err_options",     "shopp_og_err_option_name",
                               "shopp_err_price",         "shopres_err_rkind",        "shopp_cf_err_apply"};
    for (const QString& k : known)
        if (k == errorKey) return zk::tr(k);
    return errorKey;
}

// The height is capped at three lines, since an unlisted error text can be of any length. At a
// line spacing of 16 pixels the limit is 16 * 3 + 4 = 52.
QWidget* errorLine(const QString& errorKey, const QString& key) {
    QLabel* l = shopFormError(errorText(errorKey), key);
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * 3 + 4);
    return l;
}

}  // namespace shop_library_views_detail

namespace lvd = shop_library_views_detail;

// Returns null for a count below 1, so the caller has to test the result before adding it to a
// layout.
QWidget* shopRereviewNotice(qint64 count, QWidget* parent) {
    if (count < 1) return nullptr;
    AppNoticeArgs a;
    a.icon = AppIcon::factCheck;
    a.message = zk::trCount(QStringLiteral("shopp_rereview"), count);
    a.warn = true;
    auto* n = new AppNotice(std::move(a), parent);
    n->setObjectName(QStringLiteral("shop_rereview"));
    return n;
}

// Does not draw here: row() is defined in the subclasses and uses their m_page, which is set only
// after this constructor has ended. Each subclass therefore calls redraw() in its own constructor.
// The page is kept by reference and must outlive the view.
ShopLibPageView::ShopLibPageView(ShopLibPageBase& page, QString prefix, QString uiLang, QWidget* parent)
    : QWidget(parent), m_base(page), m_prefix(std::move(prefix)), m_uiLang(std::move(uiLang)) {
    setObjectName(QStringLiteral("shop_") + m_prefix + QStringLiteral("_page"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    connect(&page, &ShopLibPageBase::changed, this, &ShopLibPageView::redraw);
}

void ShopLibPageView::redraw() {
    shopFormClear(m_box);
    const QString p = QStringLiteral("shop_") + m_prefix;
    // failed() counts only while nothing is loaded: it then decides between the busy logo and the
    // error with its retry. As long as loaded() holds, the list is shown whatever failed() says.
    if (!loaded()) {
        if (!m_base.failed()) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            m_box->addWidget(new AppLogoBusy(std::move(busy), this), 1);
            return;
        }
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] {
            // start() is called on the concrete page, so its type has to be found first. A further
            // page type would need its own line here, or its retry would do nothing.
            if (auto* og = dynamic_cast<ShopOptGroupPage*>(&m_base)) og->start();
            if (auto* cf = dynamic_cast<ShopCustomFieldPage*>(&m_base)) cf->start();
        };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(p + QStringLiteral("_error"));
        m_box->addWidget(error, 1);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);
    if (QWidget* notice = shopRereviewNotice(m_base.rereview(), inner)) col->addWidget(notice);
    const bool og = m_prefix == QLatin1String("og");
    QLabel* hint = shopFormLine(zk::tr(og ? QStringLiteral("shopp_og_hint") : QStringLiteral("shopp_cf_hint")), "muted", 2);
    col->addWidget(hint);
    if (rows() == 0) {
        auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(og ? QStringLiteral("shopp_og_empty") : QStringLiteral("shopp_cf_empty")), inner);
        empty->setObjectName(p + QStringLiteral("_empty"));
        col->addWidget(empty);
    }
    for (int i = 0; i < rows(); ++i) col->addWidget(row(i));
    // Without write access the add row is left out, and swipeRow() leaves out tap and swipe, so
    // the page can only be read. The line parts the add row from the rows above it, so an empty
    // list gets none.
    if (m_base.canWrite()) {
        if (rows() > 0) {
            auto* line = new QFrame(inner);
            line->setFrameShape(QFrame::HLine);
            col->addWidget(line);
        }
        auto* add = new AppActionRow({zk::tr(og ? QStringLiteral("shopp_og_new") : QStringLiteral("shopp_cf_new")), [this] { this->add(); },
                                      AppIcon::plus},
                                     inner);
        add->setObjectName(p + QStringLiteral("_add"));
        col->addWidget(add);
    }
    col->addStretch(1);
    scroll->setWidget(inner);
    m_box->addWidget(scroll, 1);
}

// Builds a record row and wraps it for deletion when writing is allowed. Otherwise the bare row is
// returned, and edit and remove are dropped. An id of 7 on the og page gives shop_og_7 for the row
// and shop_og_swipe_7 for the wrapper.
QWidget* ShopLibPageView::swipeRow(const QString& id, const QString& title, const QString& subtitle,
                                   std::function<void()> edit, std::function<void()> remove) {
    const QString p = QStringLiteral("shop_") + m_prefix + QLatin1Char('_');
    AppRecordRowArgs a;
    a.titleText = title;
    a.subtitleText = subtitle;
    a.chevron = true;
    if (m_base.canWrite()) a.onTap = std::move(edit);
    auto* rec = new AppRecordRow(std::move(a));
    rec->setObjectName(p + id);
    if (!m_base.canWrite()) return rec;
    AppSwipeDeleteArgs sw;
    sw.child = rec;
    sw.onDelete = std::move(remove);
    auto* swipe = new AppSwipeDelete(std::move(sw));
    swipe->setObjectName(p + QStringLiteral("swipe_") + id);
    return swipe;
}

ShopOptGroupView::ShopOptGroupView(ShopOptGroupPage& page, QString uiLang, QWidget* parent)
    : ShopLibPageView(page, QStringLiteral("og"), std::move(uiLang), parent), m_page(page) {
    redraw();
}

QWidget* ShopOptGroupView::row(int i) {
    const ShopOptGroup& g = m_page.list()->at(i);
    const QString name = g.name.pick(m_uiLang, m_page.store().lang);
    const QString sub = zk::tr(QStringLiteral("shopp_og_sub"),
                               {{QStringLiteral("pick"), zk::tr(QStringLiteral("shopp_og_pick_") + QString::number(g.pick))},
                                {QStringLiteral("options"), zk::trCount(QStringLiteral("shopp_og_sub_options"), g.options.size())},
                                {QStringLiteral("used"), zk::trCount(QStringLiteral("shopp_cf_in_use"), g.inUse)}});
    // g is captured by value although it is a reference here, so each callback owns the group as
    // it was drawn and stays valid when the page replaces its list.
    return swipeRow(g.ogid, name, sub, [this, g] { m_page.launchEdit(g); }, [this, g, name] { m_page.launchRemove(g, name); });
}

ShopCustomFieldView::ShopCustomFieldView(ShopCustomFieldPage& page, QString uiLang, QWidget* parent)
    : ShopLibPageView(page, QStringLiteral("cf"), std::move(uiLang), parent), m_page(page) {
    redraw();
}

QWidget* ShopCustomFieldView::row(int i) {
    const ShopCField& f = m_page.list()->at(i);
    const QString name = f.label.pick(m_uiLang, m_page.store().lang);
    QStringList parts{zk::tr(QStringLiteral("shop_type_") + f.type)};
    if (f.required) parts << zk::tr(QStringLiteral("shopp_cf_required"));
    parts << zk::tr(QStringLiteral("shopp_cf_apply_") + shopCfApplyMode(f.apply));
    parts << zk::trCount(QStringLiteral("shopp_cf_in_use"), f.inUse);
    return swipeRow(f.cfid, name, parts.join(QStringLiteral(" · ")), [this, f] { m_page.launchEdit(f); },
                    [this, f, name] { m_page.launchRemove(f, name); });
}

AppFormSheet* shopOgSheetView(ShopOgSheet* model) {
    ShopOgForm& form = model->form();
    const QString title = form.isNew() ? zk::tr(QStringLiteral("shopp_og_new")) : zk::tr(QStringLiteral("shopp_og_edit"));
    return lvd::frame(model, QStringLiteral("shop_og"), title, [model](QVBoxLayout* box) {
        ShopOgForm& f = model->form();
        for (const ShopLibClash& c : std::as_const(f.clashes)) {
            const QString field = c.field;
            box->addWidget(lvd::clashBox(c, QStringLiteral("shop_og"), [model, field](bool theirs) { model->pickClash(field, theirs); }));
        }
        ShopLangFieldsArgs n;
        n.controllers = &f.name;
        n.mainLang = f.lang();
        n.label = zk::tr(QStringLiteral("shopp_og_name"));
        n.maxLength = 32;
        n.key = QStringLiteral("shop_og_name");
        if (f.isBlocked(QStringLiteral("name"))) n.error = zk::tr(QStringLiteral("shop_text_blocked"));
        box->addWidget(new ShopLangFields(std::move(n)));
        box->addWidget(lvd::select<qint64>(QStringLiteral("shop_og_pick"), zk::tr(QStringLiteral("shopp_og_pick")),
                                           {{1, zk::tr(QStringLiteral("shopp_og_pick_1"))}, {2, zk::tr(QStringLiteral("shopp_og_pick_2"))}}, f.g.pick,
                                           true, [model](const qint64& v) {
                                               // The value must be in the form before changed is
                                               // emitted, because the redraw runs inside the emit
                                               // and reads it to decide on the maximum field.
                                               model->form().g.pick = v;
                                               Q_EMIT model->changed();
                                           }));
        box->addWidget(lvd::input(QStringLiteral("shop_og_min"), zk::tr(QStringLiteral("shopp_og_min")), f.min, 0));
        // Drawn only for pick 2. Hiding it does not clear f.max here, so a typed maximum is back
        // after a switch to 1 and back to 2.
        if (f.g.pick == 2) box->addWidget(lvd::input(QStringLiteral("shop_og_max"), zk::tr(QStringLiteral("shopp_og_max")), f.max, 0));
        box->addWidget(lvd::input(QStringLiteral("shop_og_unit_max"), zk::tr(QStringLiteral("shopp_og_unit_max")), f.unitMax, 0));
        for (int i = 0; i < f.g.options.size(); ++i) {
            const ShopOption2& o = f.g.options.at(i);
            const QString n = QString::number(i);
            auto* block = new QWidget;
            // The block is named by localNo and the controls inside it by position. An option with
            // localNo 5 that stands first has the block shop_og_opt_5 and the name field
            // shop_og_opt_name_0.
            block->setObjectName(QStringLiteral("shop_og_opt_") + QString::number(o.localNo));
            auto* col = new QVBoxLayout(block);
            col->setContentsMargins(0, 0, 0, 0);
            auto* head = new QHBoxLayout;
            // The path under which a blocked name is looked up counts from 0, while the label
            // counts from 1: the first option is options[0].name and is shown with n as 1.
            const QString blocked = QStringLiteral("options[") + n + QStringLiteral("].name");
            head->addWidget(lvd::input(QStringLiteral("shop_og_opt_name_") + n,
                                       zk::tr(QStringLiteral("shopp_og_option"), {{QStringLiteral("n"), QString::number(i + 1)}}),
                                       f.optionName(o), 32, f.isBlocked(blocked) ? zk::tr(QStringLiteral("shop_text_blocked")) : QString()),
                            1);
            head->addWidget(shopFormDelete(QStringLiteral("shop_og_opt_del_") + n, [model, i] {
                // i is right only for the current drawing. The emit has to follow, so that the
                // remaining rows get callbacks with their new positions; an outdated i would point
                // at another option.
                model->form().removeOption(i);
                Q_EMIT model->changed();
            }));
            col->addLayout(head);
            col->addWidget(lvd::input(QStringLiteral("shop_og_opt_price_") + n,
                                      zk::tr(QStringLiteral("shopp_og_add_price"), {{QStringLiteral("cur"), f.currency()}}),
                                      f.optionPrice(o), 0));
            col->addWidget(shopFormSwitchRow(QStringLiteral("shop_og_opt_dflt_") + n, zk::tr(QStringLiteral("shopp_og_default")), o.dflt,
                                             [model, serial = o.localNo](bool on) {
                                                 // Looks the option up by localNo and not by
                                                 // position, so the switch cannot hit a neighbour
                                                 // after positions have shifted, and nothing happens
                                                 // if the option is gone. No changed is emitted,
                                                 // because no other control drawn here depends on
                                                 // dflt.
                                                 for (ShopOption2& x : model->form().g.options)
                                                     if (x.localNo == serial) x.dflt = on;
                                             }));
            box->addWidget(block);
        }
        box->addWidget(shopFormAction(QStringLiteral("shop_og_opt_add"), zk::tr(QStringLiteral("shopp_og_option_add")), AppIcon::plus, true,
                                      [model] {
                                          model->form().addOption();
                                          Q_EMIT model->changed();
                                      }));
        box->addWidget(lvd::errorLine(f.error, QStringLiteral("shop_og_err")));
    });
}

AppFormSheet* shopCfSheetView(ShopCfSheet* model, QString uiLang) {
    ShopCfForm& form = model->form();
    const QString title = form.isNew() ? zk::tr(QStringLiteral("shopp_cf_new")) : zk::tr(QStringLiteral("shopp_cf_edit"));
    AppFormSheet* sheet = lvd::frame(model, QStringLiteral("shop_cf"), title, [model, uiLang](QVBoxLayout* box) {
        ShopCfForm& f = model->form();
        // Used where an edit changes which rows exist: the type, the options, the apply mode and
        // the listed sections or categories. rkind, unit and the required switch write to the form
        // without it, since no other row here depends on them.
        const auto redraw = [model] { Q_EMIT model->changed(); };
        for (const ShopLibClash& c : std::as_const(f.clashes)) {
            const QString field = c.field;
            box->addWidget(lvd::clashBox(c, QStringLiteral("shop_cf"), [model, field](bool theirs) { model->pickClash(field, theirs); }));
        }
        ShopLangFieldsArgs n;
        n.controllers = &f.label;
        n.mainLang = f.lang();
        n.label = zk::tr(QStringLiteral("shopp_cf_name"));
        n.maxLength = 32;
        n.key = QStringLiteral("shop_cf_name");
        if (f.isBlocked(QStringLiteral("label"))) n.error = zk::tr(QStringLiteral("shop_text_blocked"));
        box->addWidget(new ShopLangFields(std::move(n)));
        // A saved field with inUse above 0 keeps its type and its rkind: both selects are locked
        // by this flag. The unit, the options and the apply mode stay open to change.
        const bool kindEditable = f.isNew() || f.f.inUse == 0;
        QList<std::pair<QString, QString>> kinds;
        for (const QString& k : ShopFieldTypes::kinds()) kinds.append({k, zk::tr(QStringLiteral("shop_type_") + k)});
        box->addWidget(lvd::select<QString>(QStringLiteral("shop_cf_type"), zk::tr(QStringLiteral("shopp_cf_type")), kinds, f.f.type,
                                            kindEditable, [model, redraw](const QString& v) {
                                                model->form().setType(v);
                                                redraw();
                                            }));
        if (ShopFieldTypes::hasRkind(f.f.type)) {
            QList<std::pair<qint64, QString>> rk;
            for (qint64 k = 1; k <= 4; ++k) rk.append({k, zk::tr(QStringLiteral("shopres_kind_") + QString::number(k))});
            box->addWidget(lvd::select<qint64>(QStringLiteral("shop_cf_rkind"), zk::tr(QStringLiteral("shopres_rkind")), rk, f.f.rkind,
                                               kindEditable, [model](const qint64& v) { model->form().f.rkind = v; }));
        }
        if (ShopFieldTypes::hasUnit(f.f.type)) {
            QList<std::pair<QString, QString>> units{{QString(), zk::tr(QStringLiteral("shop_unit_none"))}};
            for (const QString& u : ShopFieldTypes::units()) {
                // The key takes the unit in lower case, and getting the key itself back is read as
                // having no text for it. A unit written KG is looked up as shop_unit_kg and,
                // without a text, shown as KG.
                const QString key = QStringLiteral("shop_unit_") + u.toLower();
                const QString label = zk::tr(key);
                units.append({u, label == key ? u : label});
            }
            box->addWidget(lvd::select<QString>(QStringLiteral("shop_cf_unit"), zk::tr(QStringLiteral("shopp_cf_unit")), units, f.f.unit,
                                                true, [model](const QString& v) { model->form().f.unit = v; }));
        }
        if (ShopFieldTypes::hasOptions(f.f.type)) {
            for (int i = 0; i < f.f.options.size(); ++i) {
                const QString k = QString::number(i);
                auto* row = new QWidget;
                row->setObjectName(QStringLiteral("shop_cf_opt_") + k);
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(0, 0, 0, 0);
                const QString blocked = QStringLiteral("options[") + k + QStringLiteral("].name");
                h->addWidget(lvd::input(QStringLiteral("shop_cf_opt_name_") + k,
                                        zk::tr(QStringLiteral("shopp_og_option"), {{QStringLiteral("n"), QString::number(i + 1)}}),
                                        f.optionName(i), 32, f.isBlocked(blocked) ? zk::tr(QStringLiteral("shop_text_blocked")) : QString()),
                             1);
                h->addWidget(shopFormDelete(QStringLiteral("shop_cf_opt_del_") + k, [model, redraw, i] {
                    model->form().removeOption(i);
                    redraw();
                }));
                box->addWidget(row);
            }
            box->addWidget(shopFormAction(QStringLiteral("shop_cf_opt_add"), zk::tr(QStringLiteral("shopp_og_option_add")), AppIcon::plus,
                                          true, [model, redraw] {
                                              model->form().addOption();
                                              redraw();
                                          }));
        }
        box->addWidget(shopFormSwitchRow(QStringLiteral("shop_cf_required"), zk::tr(QStringLiteral("shopp_cf_required")), f.f.required,
                                         [model](bool on) { model->form().f.required = on; }));
        // Derived from apply at each drawing and not kept on its own. It decides the rows below:
        // some lists sections, cat lists categories, and all shows neither.
        const QString mode = shopCfApplyMode(f.f.apply);
        QList<std::pair<QString, QString>> modes;
        for (const char* m : {"all", "some", "cat"})
            modes.append({QString::fromLatin1(m), zk::tr(QStringLiteral("shopp_cf_apply_") + QString::fromLatin1(m))});
        box->addWidget(lvd::select<QString>(QStringLiteral("shop_cf_apply"), zk::tr(QStringLiteral("shopp_cf_apply")), modes, mode, true,
                                            [model, redraw](const QString& v) {
                                                model->form().setMode(v);
                                                redraw();
                                            }));
        // Makes one row with a delete button for a listed section or category. id is copied into
        // the callback, because the argument is only a reference to the loop's variable. Section
        // 12 gives shop_cf_sec_12 with shop_cf_sec_12_del. The last argument is left empty, so the
        // row has no tap action.
        const auto tile = [model, redraw](const QString& key, const QString& id, const QString& name) {
            return shopFormRow(key + id, AppIcon::localOffer, name, QString(),
                               shopFormDelete(key + id + QStringLiteral("_del"), [model, redraw, id] {
                                   model->form().removeListed(id);
                                   redraw();
                               }),
                               {});
        };
        if (mode == QLatin1String("some")) {
            for (const QString& id : f.listed("sections"))
                box->addWidget(tile(QStringLiteral("shop_cf_sec_"), id, model->sectionName(id, uiLang)));
            // Left out once unlisted() is empty, so the user is not offered a choice among no
            // sections.
            if (!model->unlisted().isEmpty())
                box->addWidget(shopFormAction(QStringLiteral("shop_cf_sec_add"), zk::tr(QStringLiteral("shopp_section_add")), AppIcon::plus,
                                              true, [model] { model->launchAddSection(); }));
        } else if (mode == QLatin1String("cat")) {
            for (const QString& id : f.listed("categories"))
                box->addWidget(tile(QStringLiteral("shop_cf_cat_"), id, model->categoryName(id)));
            box->addWidget(shopFormAction(QStringLiteral("shop_cf_cat_add"), zk::tr(QStringLiteral("shopp_cf_cat_add")), AppIcon::plus, true,
                                          [model] { model->launchAddCategory(); }));
        }
        box->addWidget(lvd::errorLine(f.error, QStringLiteral("shop_cf_err")));
    });
    // Must come after frame(), which connects changed to the redraw; a changed emitted by start()
    // before that would be lost, and the sheet would keep its first drawing.
    model->start();
    return sheet;
}

}  // namespace zk
