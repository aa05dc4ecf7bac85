/*
 * Builds the whole editor form from the controller's current state and rebuilds it whenever that
 * state changes. A change goes through schedule(), which queues one redraw(), and that replaces
 * the old form with the result of form(). The template's kind decides whether the express or the
 * local sections are drawn. Typed text lives in the controller's inputs, so it outlasts the
 * widgets, and taps and edits go straight back to the controller through captured pointers. The
 * controller must therefore outlive the view.
 */
#include "features/shop/ship/ui/shop_ship_edit_view.h"

#include "core/text/count_text.h"
#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/ship/shop_ship_edit_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ship_edit_view_detail {

// Used for the money fields, where the unit is the template's currency code, so the label tells
// which currency the number is in.
QString withUnit(const QString& labelKey, const QString& unit) {
    return withBracketed(zk::tr(labelKey), unit);
}

// An empty key leaves the label without an object name; otherwise the key is how the label can be
// found later.
QLabel* line(const QString& text, const QString& key, const char* role = "muted", int lines = 3) {
    QLabel* l = shopFormLine(text, role, lines);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// A switch row with a secondary line under its title.
QWidget* switchRow(const QString& key, const QString& title, const QString& desc, bool on, bool enabled,
                   std::function<void(bool)> onToggle) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(shopFormLine(title, "", 1, 14));
    // The second line is added only when there is text for it, so a switch without a description
    // gets no empty row under its title.
    if (!desc.isEmpty()) texts->addWidget(shopFormLine(desc, "muted", 3));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(key);
    sw->setEnabled(enabled);
    // The switch is also the connection's context object, so the handler goes away together with
    // the switch on the next redraw.
    QObject::connect(sw, &AppSwitch::clicked, sw, [onToggle = std::move(onToggle)](bool v) { onToggle(v); });
    h->addWidget(sw, 0, Qt::AlignVCenter);
    return row;
}

// Builds a select field whose names all derive from one key: "shopship_kind" gives its options the
// prefix "shopship_kind_" and its error the name "shopship_kind_error". An absent value leaves the
// field with nothing chosen, and an absent error sets neither the error text nor its name.
template <typename T>
QWidget* select(const QString& key, const QString& label, AppSelectOptions<T> options, std::optional<T> value,
                bool enabled, std::optional<QString> error, std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.value = std::move(value);
    a.label = label;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    if (error) {
        a.errorText = error;
        a.errorKey = key + QStringLiteral("_error");
    }
    // A disabled field gets no handler at all, so a reader without edit rights has no path to the
    // controller's setter.
    if (enabled) a.onChanged = std::move(onChanged);
    return new AppSelectField<T>(std::move(a));
}

QWidget* section(const QString& title) {
    return new AppFormSection(title);
}

// Turns a source of error keys into a source of error texts. The wrapped function is asked again
// on each call, so a field that holds the result sees the error as it stands then and not as it
// was when the form was drawn.
std::function<std::optional<QString>()> translated(std::function<std::optional<QString>()> key) {
    return [key = std::move(key)]() -> std::optional<QString> {
        const std::optional<QString> k = key();
        if (!k) return std::nullopt;
        return shopShipErrText(*k);
    };
}

}  // namespace shop_ship_edit_view_detail

namespace sev = shop_ship_edit_view_detail;

// The controller is kept by reference, while the builder of the region editor is moved in and
// called again on each redraw of an express template.
ShopShipTplEditView::ShopShipTplEditView(ShopShipTplEditController& controller, ShopShipRegionEditorBuild regionEditor,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_regionEditor(std::move(regionEditor)) {
    setObjectName(QStringLiteral("shopship_edit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Taken before the first redraw, so opening the page on a state that already counts a failed
    // check does not scroll to its notice.
    m_errorShown = m_c.state().get().errorShown;
    m_c.state().changes(this, [this](const ShopShipEditState&) { schedule(); });
    redraw();
}

// Folds a burst of changes into one redraw: if three setters fire in one turn of the event loop,
// the first queues the call and the other two find m_pending set and return.
void ShopShipTplEditView::schedule() {
    // Drawn after the change's own signal returns: a control is never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before drawing, so a state change raised during the redraw queues another one
            // and is not lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

// Replaces the form as a whole; nothing in the old widgets is reused. The clearing and the new
// form run inside redrawFormKeepingPlace, so both must stay in that callback for the place on the
// page to be kept.
void ShopShipTplEditView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(form(), 1);
    });
    const int shown = m_c.state().get().errorShown;
    // errorShown is compared with the last value handled, not with the presence of an error. Going
    // from 1 to 2 scrolls once and stores 2; later redraws that still carry 2 leave the user's
    // scroll position alone.
    if (shown == m_errorShown) return;
    m_errorShown = shown;
    // A failed check's notice is brought into view once the form is laid out.
    QPointer<ShopShipTplEditView> guard = this;
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (!guard) return;
            auto* body = guard->findChild<AppFormBody*>();
            auto* notice = guard->findChild<QWidget*>(QStringLiteral("shopship_err"));
            // Both lookups can come back empty, for instance when the error was cleared and the
            // form redrawn before this queued call ran; then nothing scrolls.
            if (body && notice) body->ensureWidgetVisible(notice, 0, 16);
        },
        Qt::QueuedConnection);
}

// Callers must put the returned widget into the layout, not the row they passed in: with edit
// rights it is a wrapper that holds the row, without them it is the row itself.
QWidget* ShopShipTplEditView::swipe(QWidget* row, std::function<void()> onDelete) {
    if (!m_c.canEdit() || !onDelete) return row;
    AppSwipeDeleteArgs a;
    a.child = row;
    a.longPress = true;
    a.onDelete = std::move(onDelete);
    return new AppSwipeDelete(std::move(a));
}

// Collects the sections from top to bottom, and the order of the appends is the order on the page.
// The notice and the in-use hint come first because they concern the template as a whole.
QWidget* ShopShipTplEditView::form() {
    const ShopShipEditState& s = m_c.state().get();
    const ShopShipTpl& t = s.tpl;
    QList<QWidget*> children;
    if (s.error) {
        AppNoticeArgs n;
        n.icon = AppIcon::error;
        n.message = *s.error;
        n.danger = true;
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shopship_err"));
        children << notice;
    }
    if (!m_c.isNew() && t.inUse > 0)
        children << sev::line(
            zk::trCount(QStringLiteral("shopship_in_use_hint"), t.inUse),
            QStringLiteral("shopship_in_use"));
    // The last argument tells the section whether it opens the page: true when neither the notice
    // nor the in-use hint was added above it.
    auto* first = new AppFormSection(zk::tr(QStringLiteral("shopship_sec_basic")), true, children.isEmpty());
    children << first << new AppFormCard(basic());
    children << (t.isLocal() ? local() : express());
    children << freeRules();
    children << other();
    // A new template has nothing stored to delete, so the button is left out there. While the
    // controller is busy it stays visible but disabled, which keeps a second delete from starting
    // on top of running work.
    if (!m_c.isNew() && m_c.canEdit()) {
        auto* del = new AppRejectButton(zk::tr(QStringLiteral("shopship_delete")), [this] { m_c.deleteNow(); });
        del->setObjectName(QStringLiteral("shopship_delete"));
        del->setEnabled(!s.busy);
        children << del;
    }
    return new AppFormBody(children);
}

QList<QWidget*> ShopShipTplEditView::basic() {
    const ShopShipTpl& t = m_c.tpl();
    const bool can = m_c.canEdit();
    ShopShipTplEditController* c = &m_c;
    QList<QWidget*> rows;
    {
        AppTextFieldArgs a;
        a.controller = &m_c.nameInput();
        a.label = zk::tr(QStringLiteral("shopship_name"));
        a.maxLength = ShopShipLimits::kNameMax;
        a.lengthUnit = TextUnit::codePoints;
        // Sets the error the field starts with after a redraw; the subscription below keeps it
        // current while the user types.
        a.errorText = m_c.nameError() ? shopShipErrText(*m_c.nameError()) : QString();
        a.enabled = can;
        a.fieldKey = QStringLiteral("shopship_name_input");
        auto* name = new AppTextField(std::move(a));
        name->setObjectName(QStringLiteral("shopship_name"));
        QPointer<AppTextField> field = name;
        // Typing updates this one field in place, without a redraw that would replace the field
        // under the cursor. The input belongs to the controller and outlives the field, hence the
        // check of the guarded pointer before it is touched.
        m_c.nameInput().text().changes(name, [field, c](const QString&) {
            if (field) field->setErrorText(c->nameError() ? shopShipErrText(*c->nameError()) : QString());
        });
        rows << name;
    }
    AppSelectOptions<int> kinds;
    for (const auto& [k, label] : ShopShipTplEditController::kinds()) kinds.push_back({k, label});
    // The kind can be picked only while the template is new. For a stored one the field shows the
    // kind but is disabled, whatever the edit rights, since the kind decides which sections and
    // values the template has.
    rows << sev::select<int>(QStringLiteral("shopship_kind"), zk::tr(QStringLiteral("shopship_kind")), std::move(kinds),
                             t.kind, m_c.isNew() && can, std::nullopt, [c](const int& k) { c->setKind(k); });
    // The calculation choice exists for express templates only, because local delivery is priced
    // by its distance tiers. Of the choices, value 2 alone carries an explanatory second line.
    if (!t.isLocal()) {
        AppSelectOptions<int> calcs;
        for (const auto& [k, label] : ShopShipTplEditController::calcs()) {
            AppSelectOption<int> o{k, label};
            if (k == 2) o.subtitle = zk::tr(QStringLiteral("shopship_calc_2_desc"));
            calcs.push_back(o);
        }
        rows << sev::select<int>(QStringLiteral("shopship_calc"), zk::tr(QStringLiteral("shopship_calc")),
                                 std::move(calcs), t.calc, can, std::nullopt, [c](const int& k) { c->setCalc(k); });
    }
    rows << sev::switchRow(QStringLiteral("shopship_on"), zk::tr(QStringLiteral("shopship_enabled")),
                           zk::tr(QStringLiteral("shopship_off_effect")), t.isOn(), can,
                           [c](bool on) { c->setOn(on); });
    return rows;
}

// Returns three titled cards: the area switch with the default fee, the regional rules, and the
// regions not delivered to. The callbacks capture the controller and plain indexes, never
// references into the template, because the template may have changed by the time they run.
QList<QWidget*> ShopShipTplEditView::express() {
    const ShopShipEditState& s = m_c.state().get();
    const ShopShipTpl& t = s.tpl;
    const bool can = m_c.canEdit();
    ShopShipTplEditController* c = &m_c;
    QList<QWidget*> out;

    QList<QWidget*> area;
    area << sev::switchRow(QStringLiteral("shopship_only"), zk::tr(QStringLiteral("shopship_only")),
                           zk::tr(QStringLiteral("shopship_only_desc")), t.only, can, [c](bool on) { c->setOnly(on); });
    // With the switch on, the default fee is left out of the card, so the regional rules are the
    // only fees shown. The fields depend on the calculation choice and the currency, and each asks
    // for its own error by field name.
    if (!t.only) {
        QLabel* fee =
            sev::line(zk::tr(QStringLiteral("shopship_default")), QStringLiteral("shopship_default"), "muted", 1);
        fee->setContentsMargins(0, 8, 0, 0);
        area << fee;
        for (AppTextField* f : shopShipFeeFields(m_c.dflt(), t.calc, m_c.currency(), QStringLiteral("shopship_dflt_"),
                                                 can, {}, [c](const QString& field) { return c->dfltError(field); }))
            area << f;
    }
    out << sev::section(zk::tr(QStringLiteral("shopship_sec_area"))) << new AppFormCard(area);

    out << sev::section(
        zk::tr(QStringLiteral("shopship_rules_n"), {{QStringLiteral("n"), QString::number(t.regions.size())}}));
    QList<QWidget*> rules;
    // Without any rule both the hint and the list are left out, and the card holds just the add
    // action, or nothing for a reader without edit rights.
    if (!t.regions.isEmpty()) {
        QLabel* hint = sev::line(zk::tr(QStringLiteral("shopship_rules_hint")), QStringLiteral("shopship_rules_hint"));
        hint->setContentsMargins(16, 12, 16, 4);
        rules << hint;
        // The list reports a finished move as two positions, which serve directly as rule indexes
        // because one row is added per rule in the template's order. Adding any other row to this
        // list would shift them.
        auto* list = new AppReorderList([c](int from, int to) { c->moveRule(from, to); });
        list->setObjectName(QStringLiteral("shopship_rules_list"));
        const QColor faint = presentThemeColor().onSurfaceFaint();
        for (int i = 0; i < t.regions.size(); ++i) {
            const ShopShipRegionRule& rule = t.regions.at(i);
            const QString n = QString::number(i);
            auto* texts = new QWidget;
            auto* col = new QVBoxLayout(texts);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(2);
            col->addWidget(shopFormLine(m_c.regionsText(rule.match), "", 2, 14));
            col->addWidget(shopFormLine(m_c.feeText(rule.fee), "muted", 2));
            QLabel* handle = nullptr;
            AppRecordRowArgs a;
            // The handle, the tap and the chevron go together: with edit rights the row gets all
            // three, otherwise it is plain text. The null handle is what later selects the way the
            // row is added.
            if (can) {
                handle = new QLabel;
                handle->setObjectName(QStringLiteral("shopship_rule_drag_") + n);
                handle->setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, faint, 22, handle->devicePixelRatioF()));
                handle->setAccessibleName(zk::tr(QStringLiteral("shopm_drag")));
                handle->setCursor(Qt::OpenHandCursor);
                a.leading = handle;
                // The index is captured by value and names the rule's position at drawing time. It
                // stays right because a change of the rules draws the rows again with new indexes.
                a.onTap = [c, i] { c->editRule(i); };
            }
            a.title = texts;
            a.chevron = can;
            a.padding = QMargins(16, 8, 16, 8);
            auto* row = new AppRecordRow(std::move(a));
            row->setObjectName(QStringLiteral("shopship_rule_") + n);
            QWidget* shown = swipe(row, [c, i] { c->removeRule(i); });
            // The list is given the outer widget, so the swipe wrapper moves along with its row
            // while the handle inside starts the drag. A row without a handle goes into the plain
            // layout and cannot be dragged.
            if (handle)
                list->addRow(shown, handle);
            else
                list->layout()->addWidget(shown);
        }
        rules << list;
    }
    if (can) {
        if (!rules.isEmpty()) rules << new AppDivider;
        // No index means a new rule: the same editRule() serves both cases, and std::nullopt is
        // what tells adding from editing, as it does for tiers and free-shipping rules.
        QWidget* add = shopFormAction(QStringLiteral("shopship_rule_add"), zk::tr(QStringLiteral("shopship_rule_add")),
                                      AppIcon::plus, true, [c] { c->editRule(std::nullopt); });
        add->setContentsMargins(16, 0, 16, 0);
        rules << add;
    }
    auto* rulesCard = new AppFormCard(rules, QMargins(0, 4, 0, 4));
    rulesCard->setObjectName(QStringLiteral("shopship_rules_card"));
    out << rulesCard;

    out << sev::section(zk::tr(QStringLiteral("shopship_deny")));
    QList<QWidget*> deny;
    deny << sev::line(zk::tr(QStringLiteral("shopship_deny_desc")), QStringLiteral("shopship_deny_desc"));
    // The region editor is optional twice over: no builder may have been given, and a builder may
    // return null. In both cases the card still shows the description line.
    if (m_regionEditor) {
        ShopShipRegionEditorArgs a;
        a.regions = t.deny;
        // The editor hands back the complete list, which replaces the stored one; it does not
        // report single additions or removals.
        a.onChanged = [c](QList<ShopShipRegion> regions) { c->setDeny(std::move(regions)); };
        a.keyPrefix = QStringLiteral("shopship_deny_");
        a.caption = zk::tr(QStringLiteral("shopship_deny"));
        a.enabled = can;
        if (QWidget* editor = m_regionEditor(std::move(a))) {
            editor->setObjectName(QStringLiteral("shopship_deny_editor"));
            deny << editor;
        }
    }
    out << new AppFormCard(deny);
    return out;
}

// Shows one of four things, tested in this order: an error with a retry if loading failed, a
// spinner while no list has arrived, an empty state for a list without entries, and otherwise the
// select field. The missing list must be ruled out first, since everything after it dereferences
// s.locations.
QWidget* ShopShipTplEditView::dispatch() {
    const ShopShipEditState& s = m_c.state().get();
    const ShopShipTpl& t = s.tpl;
    ShopShipTplEditController* c = &m_c;
    // The store's kind picks between two wordings of the same texts, the "_p" keys being used for
    // kind 1; the behaviour does not differ.
    const bool personal = m_c.store().kind == 1;
    if (!s.locations) {
        if (s.locationsFailed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("shopship_from_failed"));
            a.onRetry = [c] { c->loadLocations(); };
            a.compact = true;
            a.retryKey = QStringLiteral("shopship_from_retry");
            auto* error = new AppErrorState(std::move(a));
            error->setObjectName(QStringLiteral("shopship_from_error"));
            return error;
        }
        auto* busy = new AppInlineSpinner;
        busy->setObjectName(QStringLiteral("shopship_from_busy"));
        return busy;
    }
    if (s.locations->isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::place, zk::tr(personal ? QStringLiteral("shopship_from_none_p")
                                                                        : QStringLiteral("shopship_from_none")));
        empty->setObjectName(QStringLiteral("shopship_from_empty"));
        return empty;
    }
    // The location's name is picked by the interface language together with the store's language,
    // and a store without one counts as "zh".
    const QString lang = m_c.store().lang.isEmpty() ? QStringLiteral("zh") : m_c.store().lang;
    const QString ui = m_c.uiLang();
    AppSelectOptions<QString> options;
    for (const ShopLocation& l : std::as_const(*s.locations)) {
        AppSelectOption<QString> o{l.locationid, l.name.pick(ui, lang)};
        if (const QString where = l.place.line(); !where.isEmpty()) o.subtitle = where;
        options.push_back(o);
    }
    // Both an empty id and "0" stand for no dispatch point. They become an absent value, so the
    // field shows nothing chosen and does not look for an option with the id "0".
    std::optional<QString> value;
    if (!t.from.isEmpty() && t.from != QLatin1String("0")) value = t.from;
    std::optional<QString> error;
    if (m_c.fromError()) error = shopShipErrText(*m_c.fromError());
    return sev::select<QString>(QStringLiteral("shopship_from"),
                                zk::tr(personal ? QStringLiteral("shopship_from_p") : QStringLiteral("shopship_from")),
                                std::move(options), value, m_c.canEdit(), error,
                                [c](const QString& id) { c->setFrom(id); });
}

// Returns the dispatch point and radius in one card and the distance tiers in another. The tiers
// are drawn in stored order, and their position decides how the last one is treated.
QList<QWidget*> ShopShipTplEditView::local() {
    const ShopShipTpl& t = m_c.tpl();
    const bool can = m_c.canEdit();
    ShopShipTplEditController* c = &m_c;
    QList<QWidget*> out;
    QList<QWidget*> place;
    place << dispatch();
    place << shopShipTextField(m_c.radiusInput(), QStringLiteral("shopship_radius"),
                               zk::tr(QStringLiteral("shopship_radius")), QString(), ShopShipNumber::whole(6), can,
                               sev::translated([c] { return c->radiusError(); }));
    out << sev::section(zk::tr(QStringLiteral("shopship_sec_local"))) << new AppFormCard(place);

    out << sev::section(zk::tr(
        QStringLiteral("shopship_tiers_n"),
        {{QStringLiteral("n"), QString::number(t.tiers.size())}, {QStringLiteral("max"), QStringLiteral("10")}}));
    QList<QWidget*> tiers;
    for (int i = 0; i < t.tiers.size(); ++i) {
        const ShopShipTier& tier = t.tiers.at(i);
        const bool last = i == t.tiers.size() - 1;
        AppRecordRowArgs a;
        // The last tier takes its bound from the controller's lastBound() and not from its own
        // toM. With three tiers, rows 0 and 1 show their stored toM and row 2 shows lastBound(),
        // along with a subtitle that marks it as the last.
        a.titleText = m_c.tierText(last ? m_c.lastBound() : tier.toM, tier.fee);
        if (last) a.subtitleText = zk::tr(QStringLiteral("shopship_tier_last"));
        if (can) a.onTap = [c, i] { c->editTier(i); };
        a.chevron = can;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopship_tier_") + QString::number(i));
        if (i > 0) tiers << new AppDivider;
        // The last tier has no swipe, so it cannot be removed here. With a single tier, row 0 is
        // also the last, which means at least one tier is left; it can still be tapped and edited.
        tiers << (last ? row : swipe(row, [c, i] { c->removeTier(i); }));
    }
    if (can) {
        if (!tiers.isEmpty()) tiers << new AppDivider;
        // At the limit the add action stays in view but is disabled and has an empty handler, so
        // the user sees that adding exists and cannot go past kTiersMax.
        const bool most = t.tiers.size() >= ShopShipLimits::kTiersMax;
        QWidget* add = shopFormAction(
            QStringLiteral("shopship_tier_add"), zk::tr(QStringLiteral("shopship_tier_add")), AppIcon::plus, true,
            most ? std::function<void()>() : [c] { c->editTier(std::nullopt); });
        add->setEnabled(!most);
        tiers << add;
    }
    auto* card = new AppFormCard(tiers, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("shopship_tiers_card"));
    out << card;
    return out;
}

QList<QWidget*> ShopShipTplEditView::freeRules() {
    const ShopShipTpl& t = m_c.tpl();
    const bool can = m_c.canEdit();
    ShopShipTplEditController* c = &m_c;
    QList<QWidget*> out;
    out << sev::section(
        zk::tr(QStringLiteral("shopship_free_n"), {{QStringLiteral("n"), QString::number(t.free.size())}}));
    QList<QWidget*> rows;
    for (int i = 0; i < t.free.size(); ++i) {
        const ShopShipFree& rule = t.free.at(i);
        AppRecordRowArgs a;
        a.title = shopFormLine(m_c.freeText(rule), "", 2, 14);
        // Regions are shown for express templates only; a local template's rule is described by
        // its free-shipping text alone.
        if (!t.isLocal()) {
            a.subtitleText = m_c.regionsText(rule.match);
            a.subtitleLines = 2;
        }
        if (can) a.onTap = [c, i] { c->editFree(i); };
        a.chevron = can;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopship_free_") + QString::number(i));
        if (i > 0) rows << new AppDivider;
        rows << swipe(row, [c, i] { c->removeFree(i); });
    }
    if (can) {
        if (!rows.isEmpty()) rows << new AppDivider;
        // Same scheme as for the tiers: at kFreeMax rules the action is drawn disabled with
        // nothing to call, and one rule fewer makes it work again.
        const bool most = t.free.size() >= ShopShipLimits::kFreeMax;
        QWidget* add = shopFormAction(
            QStringLiteral("shopship_free_add"), zk::tr(QStringLiteral("shopship_free_add")), AppIcon::plus, true,
            most ? std::function<void()>() : [c] { c->editFree(std::nullopt); });
        add->setEnabled(!most);
        rows << add;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("shopship_free_card"));
    out << card;
    return out;
}

// Returns a section title and one card with the minimum order and the packing choice. The money
// fields take their label and their number format from the same currency, so the two cannot
// disagree.
QList<QWidget*> ShopShipTplEditView::other() {
    const ShopShipTpl& t = m_c.tpl();
    const bool can = m_c.canEdit();
    ShopShipTplEditController* c = &m_c;
    const QString cur = m_c.currency();
    QList<QWidget*> rows;
    rows << shopShipTextField(m_c.minOrderInput(), QStringLiteral("shopship_min_order"),
                              sev::withUnit(QStringLiteral("shopship_min_order"), cur),
                              zk::tr(QStringLiteral("shopship_min_order_hint")), ShopShipNumber::money(cur), can,
                              sev::translated([c] { return c->minOrderError(); }));
    AppSelectOptions<QString> packs;
    // The empty string is a real option here, not a missing value: a template without a packing
    // fee shows "none" as its choice.
    packs.push_back({QString(), zk::tr(QStringLiteral("shopship_pack_none"))});
    packs.push_back({QStringLiteral("item"), zk::tr(QStringLiteral("shopship_pack_item"))});
    packs.push_back({QStringLiteral("order"), zk::tr(QStringLiteral("shopship_pack_order"))});
    AppSelectFieldArgs<QString> pack;
    pack.options = std::move(packs);
    pack.value = t.packPer;
    pack.label = zk::tr(QStringLiteral("shopship_pack"));
    pack.enabled = can;
    pack.key = QStringLiteral("shopship_pack_per");
    pack.keyPrefix = QStringLiteral("shopship_pack_per_");
    if (can) pack.onChanged = [c](const QString& per) { c->setPackPer(per); };
    rows << new AppSelectField<QString>(std::move(pack));
    // The fee field exists only while a packing mode is chosen. Its text is held by the
    // controller's input, so the field drawn after a change of mode is bound to that same input.
    if (!t.packPer.isEmpty())
        rows << shopShipTextField(m_c.packFeeInput(), QStringLiteral("shopship_pack_fee"),
                                  sev::withUnit(QStringLiteral("shopship_pack_fee"), cur), QString(), ShopShipNumber::money(cur), can,
                                  sev::translated([c] { return c->packFeeError(); }));
    return {sev::section(zk::tr(QStringLiteral("shopship_sec_other"))), new AppFormCard(rows)};
}

}  // namespace zk
