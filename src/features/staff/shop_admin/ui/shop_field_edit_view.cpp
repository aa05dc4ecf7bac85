/*
 * Draws the form for one template field, and the sheet for one option's labels. The page keeps no
 * values of its own: rebuild() empties the body and draws it again from the controller, once at
 * construction and then on each change the controller announces, and the inputs write back through
 * the controller's setters. Which inputs appear depends on the field's type, and a locked field
 * keeps its key, type, resource kind and unit from being edited. Leaving, deleting and editing an
 * option are tasks run through launch(). The sheet works apart from the page, and its task yields
 * the labels or nothing.
 */
#include "features/staff/shop_admin/ui/shop_field_edit_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "models/staff/shop_admin/shop_field_types.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_field_edit_view_detail {

// Unit codes map to translation keys in lower case, so "KG" looks up "shop_unit_kg". A lookup that
// returns the key itself counts as untranslated, and the code is then shown as given, "KG", rather
// than the raw key. An empty unit has a text of its own.
QString unitText(const QString& unit) {
    if (unit.isEmpty()) return zk::tr(QStringLiteral("shop_unit_none"));
    const QString key = QStringLiteral("shop_unit_") + unit.toLower();
    const QString text = zk::tr(key);
    return text == key ? unit : text;
}

}  // namespace shop_field_edit_view_detail

// The frame must come first, because it supplies m_body, which rebuild() fills. The first
// rebuild() is called by hand, so the page has content before any change is announced.
ShopFieldEditView::ShopFieldEditView(ShopFieldEditController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_field_view"));
    m_body = shop_tpl_view::frame(this, controller, QStringLiteral("shop_field_form"),
                                  [controller] { controller->launch(controller->leave()); });
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Nothing carries over from the previous drawing, so whatever must survive a redraw has to live in
// the controller. The callbacks capture pointers and values by copy, never references to locals,
// since they run after this method has returned.
void ShopFieldEditView::rebuild() {
    namespace v = shop_tpl_view;
    namespace d = shop_field_edit_view_detail;
    // The old widgets go through clearLayoutLater because a redraw can start inside a signal of
    // one of them, such as a switch; deleting the sender at that moment would leave Qt returning
    // into a destroyed object.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopFieldEditController* c = m_controller;
    QPointer<ShopFieldEditController> guard = c;
    const bool locked = c->locked();
    const QString type = c->type();

    if (locked)
        m_body->addWidget(v::notice(zk::tr(QStringLiteral("shop_field_locked")), QStringLiteral("shop_field_locked"), false,
                                    AppIcon::lock, host));
    {
        v::TextArgs key;
        key.key = QStringLiteral("shop_field_key");
        key.label = zk::tr(QStringLiteral("shop_field_key"));
        key.helper = zk::tr(QStringLiteral("shop_field_key_hint"));
        key.text = c->keyText();
        key.maxLength = 32;
        key.cutAtMax = true;  // as the key's own rule cuts it, so the field never shows more than is kept
        key.allowed = QStringLiteral("[a-z0-9_]+");
        key.readOnly = locked;
        key.edited = [c](const QString& text) { c->setKey(text); };
        m_body->addWidget(v::text(std::move(key), host));
    }

    QList<std::pair<QString, QString>> types;
    for (const QString& t : ShopFieldTypes::kinds()) types.append({t, zk::tr(QStringLiteral("shop_type_") + t)});
    m_body->addWidget(v::select(QStringLiteral("shop_field_type"), zk::tr(QStringLiteral("shop_field_type")), types, type,
                                !locked, [c](const QString& t) { c->setType(t); }, host));
    // The chooser works on strings, so the numeric kind goes out as text and comes back through
    // toLongLong(): kind 2 is offered as code "2" with the text of "shopres_kind_2", and picking
    // it calls setRkind(2). A current kind outside 1 to 4 leaves nothing selected.
    if (ShopFieldTypes::hasRkind(type)) {
        QList<std::pair<QString, QString>> kinds;
        for (int k = 1; k <= 4; ++k) kinds.append({QString::number(k), zk::tr(QStringLiteral("shopres_kind_") + QString::number(k))});
        m_body->addWidget(v::select(QStringLiteral("shop_field_rkind"), zk::tr(QStringLiteral("shopres_rkind")), kinds,
                                    QString::number(c->rkind()), !locked, [c](const QString& k) { c->setRkind(k.toLongLong()); },
                                    host));
    }
    if (ShopFieldTypes::hasUnit(type)) {
        QList<std::pair<QString, QString>> units;
        for (const QString& u : c->unitChoices()) units.append({u, d::unitText(u)});
        m_body->addWidget(v::select(QStringLiteral("shop_field_unit"), zk::tr(QStringLiteral("shop_field_unit")), units, c->unit(),
                                    !locked, [c](const QString& u) { c->setUnit(u); }, host));
    }
    if (ShopFieldTypes::hasMax(type)) {
        v::TextArgs max;
        max.key = QStringLiteral("shop_field_max");
        max.label = zk::tr(QStringLiteral("shop_field_max"));
        max.helper = zk::tr(QStringLiteral("shop_field_max_hint"));
        max.text = c->maxText();
        // Kept as typed: the maximum's check refuses "1,000" or "12345678" rather than the field cutting it.
        max.inputHints = Qt::ImhDigitsOnly;
        max.edited = [c](const QString& text) { c->setMaxText(text); };
        m_body->addWidget(v::text(std::move(max), host));
    }

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_field_labels")), true, false, host));
    for (const QString& lang : ShopLabels::langs()) {
        v::TextArgs label;
        label.key = QStringLiteral("shop_field_label_") + lang;
        label.label = AppLangNameFields::labelOf(lang, lang);
        label.text = c->label(lang);
        label.maxLength = ShopAdminLimits::kMaxLabel;
        label.edited = [c, lang](const QString& text) { c->setLabel(lang, text); };
        m_body->addWidget(v::text(std::move(label), host));
    }

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_field_flags")), true, false, host));
    m_body->addWidget(v::switchRow(QStringLiteral("shop_field_sw_required"), zk::tr(QStringLiteral("shop_field_required")), {},
                                   c->required(), true, [c](bool on) { c->setRequired(on); }, host));
    if (type != QLatin1String("resource")) {
        m_body->addWidget(v::switchRow(QStringLiteral("shop_field_sw_filterable"), zk::tr(QStringLiteral("shop_field_filterable")), {},
                                       c->filterable(), true, [c](bool on) { c->setFilterable(on); }, host));
        m_body->addWidget(v::switchRow(QStringLiteral("shop_field_sw_searchable"), zk::tr(QStringLiteral("shop_field_searchable")), {},
                                       c->searchable(), true, [c](bool on) { c->setSearchable(on); }, host));
    }
    m_body->addWidget(v::switchRow(QStringLiteral("shop_field_sw_on"), zk::tr(QStringLiteral("dict_enabled")), {}, c->on(), true,
                                   [c](bool on) { c->setOn(on); }, host));
    m_body->addWidget(v::switchRow(QStringLiteral("shopadm_field_sw_sku"), zk::tr(QStringLiteral("shopadm_field_sku")), {}, c->sku(),
                                   true, [c](bool on) { c->setSku(on); }, host));

    if (type != QLatin1String("image") && type != QLatin1String("resource")) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_field_default")), true, false, host));
        auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
        card->setObjectName(QStringLiteral("shopadm_field_default_card"));
        ShopAttrValueArgs value;
        value.field = c->edited();
        value.value = c->defaultValue();
        value.label = zk::tr(QStringLiteral("shopadm_field_default_value"));
        value.prefix = QStringLiteral("shopadm_field_default");
        // The editor says through redraw whether it needs drawing again; typed text says no. A
        // value appearing or vanishing forces it regardless, because the lock switch below is
        // enabled only while a default exists. Typing "5" into an empty text input gives had false
        // and has true, so a redraw is asked for; going on to "52" gives true and true, so none
        // is. Both flags must be read before setDefault(), which replaces the old value and is
        // handed v by move.
        value.onChange = [guard](std::optional<Json> v, bool redraw) {
            if (!guard) return;
            const bool had = guard->defaultValue().has_value();
            const bool has = v.has_value();
            guard->setDefault(std::move(v), redraw || had != has);
        };
        // The label is copied into the capture, since value is moved into the editor on the next
        // line and does not outlive this block.
        value.pickDate = [c, label = value.label](QDate initial) { c->launch(c->pickDefaultDate(label, initial)); };
        card->addChild(new ShopAttrValueField(std::move(value), card));
        card->addChild(v::switchRow(QStringLiteral("shopadm_field_sw_locked"), zk::tr(QStringLiteral("shopadm_field_locked")),
                                    zk::tr(QStringLiteral("shopadm_field_locked_hint")), c->lockedValue(),
                                    c->defaultValue().has_value(), [c](bool on) { c->setLocked(on); }, card));
        m_body->addWidget(card);
    }

    if (ShopFieldTypes::hasOptions(type)) {
        m_body->addWidget(new AppFormSection(
            zk::tr(QStringLiteral("shop_field_options"), {{QStringLiteral("n"), QString::number(c->options().size())}}), true, false, host));
        auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), host);
        card->setObjectName(QStringLiteral("shop_field_options"));
        const QList<ShopAdminOption>& options = c->options();
        for (int i = 0; i < options.size(); ++i) {
            const ShopAdminOption& o = options[i];
            auto* row = new TapTarget(card);
            row->setObjectName(QStringLiteral("shop_option_") + QString::number(o.id));
            auto* lineBox = new QHBoxLayout(row);
            lineBox->setContentsMargins(16, 8, 12, 8);
            auto* texts = new QVBoxLayout;
            // The language code is cut to its first two letters, so "en-US" picks the "en" label.
            // If the picked label is blank, the id stands in, as "#12", so the row can still be
            // told apart from the others.
            QString name = o.labels.pick(presentLanguageCode().left(2).toLower()).trimmed();
            if (name.isEmpty()) name = QStringLiteral("#") + QString::number(o.id);
            texts->addWidget(v::plain(name, row, o.state == 1 ? QString() : QStringLiteral("color:gray")));
            texts->addWidget(v::plain(zk::tr(QStringLiteral("dict_id"), {{QStringLiteral("id"), QString::number(o.id)}}), row,
                                      QStringLiteral("font-size:12px;color:gray")));
            lineBox->addLayout(texts, 1);
            const qint64 id = o.id;
            // A published option can be switched on or off but not removed here; an unpublished
            // one gets a delete button in place of the switch. Both act by id, while the row's tap
            // passes the position.
            if (c->published(id)) {
                auto* sw = new AppSwitch(o.state == 1, row);
                sw->setObjectName(QStringLiteral("shop_option_on_") + QString::number(id));
                // With c as the context object, Qt drops the connection when the switch or the
                // controller is destroyed, so the lambda's raw pointer is not used after the
                // controller is gone. The other connections in this method rely on the same.
                QObject::connect(sw, &AppSwitch::toggled, c, [c, id](bool on) { c->setOptionOn(id, on); });
                lineBox->addWidget(sw);
            } else {
                auto* del = new QPushButton(QStringLiteral("\u00d7"), row);
                del->setObjectName(QStringLiteral("shop_option_delete_") + QString::number(id));
                del->setFixedSize(32, 32);
                del->setToolTip(zk::tr(QStringLiteral("delete")));
                QObject::connect(del, &QPushButton::clicked, c, [c, id] { c->removeOption(id); });
                lineBox->addWidget(del);
            }
            row->setOnTap([c, i] { c->launch(c->option(i)); });
            if (i > 0) card->addChild(new AppDivider(1, 16, 16));
            card->addChild(row);
        }
        auto* add = new QPushButton(zk::tr(QStringLiteral("shop_field_add_option")), card);
        add->setObjectName(QStringLiteral("shop_field_add_option"));
        add->setFlat(true);
        add->setEnabled(c->canAddOption());
        QObject::connect(add, &QPushButton::clicked, c, [c] { c->launch(c->option(-1)); });
        card->addChild(add);
        m_body->addWidget(card);
    }

    if (!c->error().isEmpty()) {
        QLabel* err = v::plain(c->error(), host, QStringLiteral("font-size:12px;color:#d32f2f"));
        err->setObjectName(QStringLiteral("shop_field_error"));
        m_body->addWidget(err);
    }
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")), host);
    ok->setObjectName(QStringLiteral("shop_field_ok"));
    QObject::connect(ok, &QPushButton::clicked, c, [c] { c->ok(); });
    m_body->addWidget(ok);
    if (c->canDelete()) {
        auto* del = new QPushButton(zk::tr(QStringLiteral("shop_field_delete")), host);
        del->setObjectName(QStringLiteral("shop_field_delete"));
        del->setStyleSheet(QStringLiteral("color:#d32f2f"));
        QObject::connect(del, &QPushButton::clicked, c, [c] { c->launch(c->remove()); });
        m_body->addWidget(del);
    }
    m_body->addStretch(1);
}

// There is no co_await here, so the sheet is built in the call itself and the returned task stands
// for its answer. The labels passed in only prefill the inputs.
QCoro::Task<std::optional<ShopLabels>> shopOptionSheet(ShopLabels labels) {
    namespace v = shop_tpl_view;
    // Shared by the copies of read, which live on in the signal handlers after this function
    // returns. The pointers are guarded because a field may be destroyed while a handler still
    // holds the map.
    auto inputs = std::make_shared<QMap<QString, QPointer<AppTextField>>>();
    QList<QWidget*> children;
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("shop_option_ok"));
    // Gathers the trimmed text of every language. An input that is not in the map, or is already
    // destroyed, counts as empty, so each language still has an entry.
    const auto read = [inputs] {
        QMap<QString, QString> texts;
        for (const QString& lang : ShopLabels::langs()) {
            const QPointer<AppTextField> e = inputs->value(lang);
            texts.insert(lang, e ? e->text().trimmed() : QString());
        }
        return ShopLabels(texts);
    };
    QPointer<QPushButton> okGuard = ok;
    const auto refresh = [okGuard, read] {
        if (okGuard) okGuard->setEnabled(!shopLabelsError(read()).has_value());
    };
    for (const QString& lang : ShopLabels::langs()) {
        v::TextArgs t;
        t.key = QStringLiteral("shop_option_label_") + lang;
        t.label = AppLangNameFields::labelOf(lang, lang);
        t.text = labels.of(lang);
        t.maxLength = ShopAdminLimits::kMaxLabel;
        t.edited = [refresh](const QString&) { refresh(); };
        AppTextField* e = v::text(std::move(t), nullptr);
        inputs->insert(lang, e);
        children.append(e);
    }
    // Sets the button's first state from the prefilled texts. It has to follow the loop: with the
    // map still empty, every label would read as blank.
    refresh();
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shop_option_title"));
    args.subtitle = zk::tr(QStringLiteral("shop_option_hint"));
    args.children = children;
    args.footer = ok;
    auto* sheet = new AppFormSheet(std::move(args));
    QPointer<AppFormSheet> shown = sheet;
    // The answer must go into the std::any as a ShopLabels, the exact type the cast below asks
    // for. That cast works on a pointer and gives null instead of throwing, so an empty answer or
    // one of another type is read as a dismissal.
    QObject::connect(ok, &QPushButton::clicked, sheet, [shown, read] {
        if (shown) shown->finish(std::any(read()));
    });
    return mapTask(AppFormSheet::open(sheet), [](std::any answer) {
        const auto* picked = std::any_cast<ShopLabels>(&answer);
        return picked ? std::optional<ShopLabels>(*picked) : std::optional<ShopLabels>();
    });
}

}  // namespace zk
