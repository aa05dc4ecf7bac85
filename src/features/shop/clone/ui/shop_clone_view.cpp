/*
 * Draws the clone wizard's page from the controller's form and sends each edit back to the
 * controller, which holds the state. A revision change runs schedule(), which queues one redraw();
 * that empties the column and puts in a fresh body(). body() chooses between the error state, the
 * busy logo and the form, and joins the form from the section builders, which read m_c.form() at
 * each draw and return widgets for body() to place. The field handlers capture the controller
 * pointer and ids by value, so they don't depend on form data that a later change may replace. The
 * controller has to outlive the page.
 */
#include "features/shop/clone/ui/shop_clone_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/clone/shop_clone_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/manage/ui/shop_new_store_sections.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/location_value.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_clone_view_detail {

// A field that runs an action on a tap (the template field).
class CloneTapField : public AppPickField {
public:
    CloneTapField(AppPickFieldArgs args, std::function<void()> onOpen)
        : AppPickField(std::move(args)), m_onOpen(std::move(onOpen)) {}

protected:
    // Replaces the base field's way of opening and doesn't call it, so a tap runs the given action
    // alone. With an empty action the tap does nothing.
    void open() override {
        if (m_onOpen) m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

// Fills LocationValue by position, so the order here must follow the order of its members; two
// swapped members of the same type would still compile. placeOf() is the way back and has to carry
// the same nine fields, or an edit would lose one of them.
LocationValue valueOf(const ShopPlace& p) {
    return LocationValue{p.lat, p.lon, p.country, p.region1, p.region2, p.region3, p.address, p.postcode, p.region1Id};
}

// Starts from a default ShopPlace, so a member that isn't copied here ends up with its default and
// not with the value of the place edited before.
ShopPlace placeOf(const LocationValue& v) {
    ShopPlace p;
    p.lat = v.lat;
    p.lon = v.lon;
    p.country = v.country;
    p.region1 = v.region1;
    p.region2 = v.region2;
    p.region3 = v.region3;
    p.address = v.address;
    p.postcode = v.postcode;
    p.region1Id = v.region1Id;
    return p;
}

// A text carried by the message wins; the key is translated only when that text is empty.
QString msgText(const ShopCloneMsg& m) {
    return m.text.isEmpty() ? zk::tr(m.key) : m.text;
}

// Only the exact role "owner" reads as owner. Any other role, an empty one too, gets the manager
// wording.
QString relationText(const ShopCloneMine& m) {
    return m.role == QLatin1String("owner") ? zk::tr(QStringLiteral("shopm_rel_owner"))
                                            : zk::tr(QStringLiteral("shopcln_rel_manager"));
}

// Makes one line of the counts table. Each line is a widget with its own layout, so the columns
// line up only because the header and the data lines share the stretches 3, 2 and 2: of 700 free
// pixels the item gets about 300 and the two numbers about 200 each. An empty count or limit is
// shown as "-".
QWidget* countRow(const QString& key, const QString& item, const QString& count, const QString& limit, bool header) {
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* g = new QHBoxLayout(row);
    g->setContentsMargins(0, 4, 0, 4);
    g->setSpacing(8);
    const char* role = header ? "faint" : "";
    const double points = header ? 12 : 14;
    g->addWidget(shopFormLine(item, role, 1, points), 3);
    for (const QString& text : {count, limit}) {
        auto* cell = new ScaledLabel(text.isEmpty() ? QStringLiteral("-") : text, points);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (header) cell->setProperty("textRole", QStringLiteral("faint"));
        g->addWidget(cell, 2);
    }
    return row;
}

}  // namespace shop_clone_view_detail

ShopCloneView::ShopCloneView(ShopCloneController& controller, ShopCloneViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    // A page built after a change of language shows the controller's texts in it.
    controller.followLanguage();
    setObjectName(QStringLiteral("shop_clone_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppbarArgs bar;
    // The bar gets the address of the controller's title, not a copy, so that string must stay in
    // place for as long as the bar exists.
    bar.title = &controller.title();
    ShopCloneController* c = &controller;
    bar.backAction = [c] { c->back(); };
    outer->addWidget(new AppbarWidget(std::move(bar), this));
    // A redraw empties just this host's column. The bar sits outside it and is built once.
    auto* host = new QWidget;
    m_column = new QVBoxLayout(host);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    outer->addWidget(host, 1);
    // The new revision number is ignored: whatever changed, the page is drawn again as a whole.
    controller.revision().changes(this, [this](const quint64&) { schedule(); });
    // The first draw is called directly, since no revision change has to come after the page is
    // built.
    redraw();
}

// Joins the changes of one turn of the event loop into one redraw. If a handler causes three
// changes, the first finds m_pending false, sets it and queues the call; the other two find it
// true and return.
void ShopCloneView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // The page is the context object of the queued call, so Qt drops the call if the page is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so that a change made during the redraw queues another one
            // instead of being lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

// The swap is passed as a callback, which lets the helper act both before the old widgets go and
// after the new ones are in. The stretch of 1 gives the body the column's full height.
void ShopCloneView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

// Asks loaded() first, so a failure reported once the data is there doesn't take the form away.
// Without data, loadFailed() decides between the retry state and the busy logo.
QWidget* ShopCloneView::body() {
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    if (!m_c.loaded()) {
        if (m_c.loadFailed()) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [c] { c->reload(); };
            a.retryKey = QStringLiteral("shop_clone_error_retry");
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shop_clone_error"));
            return e;
        }
        AppLogoBusyArgs a;
        a.caption = zk::tr(QStringLiteral("loading"));
        a.time = m_parts.time;
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        auto* logo = new AppLogoBusy(std::move(a));
        logo->setObjectName(QStringLiteral("shop_clone_loading"));
        // Equal stretches above and below keep the logo at half height.
        v->addStretch(1);
        v->addWidget(logo, 0, Qt::AlignHCenter);
        v->addStretch(1);
        return box;
    }
    QList<QWidget*> children;
    children << sourceSection() << targetSection();
    // Mode 1 is a new store and mode 2 an import into an existing one, as offered in
    // targetSection(). Only a new store needs the sections that describe it.
    if (f.mode == 1) {
        if (f.manager()) {
            // The name falls back in steps: ownerName, then ownerSn, then a fixed text. An empty
            // ownerName with ownerSn "8812" shows "8812"; with no check at hand the pointer is
            // null and the fixed text is used.
            const ShopCloneCheck* check = f.checkSource();
            QString name = check ? check->ownerName : QString();
            if (name.isEmpty() && check) name = check->ownerSn;
            if (name.isEmpty()) name = zk::tr(QStringLiteral("shopcln_owner_unknown"));
            children << appNotice(QStringLiteral("shop_clone_owner_notice"),
                                  zk::tr(QStringLiteral("shopcln_owner_notice"), {{QStringLiteral("name"), name}}))
                            .icon(AppIcon::person)
                            .make();
        }
        ShopNewStoreSectionsArgs a;
        // Hands out the controller's own draft by address, so it must stay in place while these
        // sections exist. Their changes are reported back through touch().
        a.draft = &m_c.draft();
        a.deviceTz = f.suggestedTz;
        if (f.openCheck) a.groups = f.openCheck->groups;
        a.keyPrefix = QStringLiteral("shop_clone");
        a.onChanged = [c] { c->touch(); };
        a.showErrors = f.showErrors;
        // For a new store the place fields come from locationSection(), one for each source
        // location that is to be built.
        a.withPlace = false;
        a.personalOnly = f.manager();
        a.sourceCurrency = f.sourceCurrency();
        a.onAddCategory = [c] { c->addCategory(); };
        // Copied, not moved: m_parts is needed again at the next redraw.
        a.categoryName = m_parts.categoryName;
        children << shopNewStoreSections(std::move(a));
    }
    // locationSection() may return an empty list, for instance before the source is ready, and
    // then adds nothing here.
    children << locationSection() << contentSection();
    if (f.mode == 2) children << overwriteSection();
    // checkSection() reads through f.checked without testing it, so the call has to stay behind
    // this condition.
    if (f.checked) children << checkSection();
    if (m_c.startUnknown()) {
        // The options stay as sent until a start sent again answers.
        for (QWidget* w : children) w->setEnabled(false);
        // This notice and the buttons join the list after the loop above, so they aren't disabled
        // with the options. The start button has to stay usable, since sending the start again is
        // what settles this state.
        children << appNotice(QStringLiteral("shop_clone_start_unknown"),
                              zk::tr(QStringLiteral("shopcln_start_unknown")), NoticeTone::warn)
                        .make();
    }
    children << buttons();
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_clone_form"));
    return form;
}

// With srcKind 3 and a store in setup().other, the source is fixed and shown as a plain row
// without a choice. Otherwise the user picks the kind, and the field under it follows: the own
// stores for kind 1, else the template field.
QList<QWidget*> ShopCloneView::sourceSection() {
    namespace d = shop_clone_view_detail;
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    QList<QWidget*> out{new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_source")), true, true)};
    QList<QWidget*> rows;
    if (f.srcKind == 3 && f.setup().other) {
        const ShopStoreInfo& info = *f.setup().other;
        AppRecordRowArgs a;
        // Without a storeLogo function the row has no leading widget.
        if (m_parts.storeLogo) a.leading = m_parts.storeLogo(info, 40);
        a.titleText = info.name;
        a.subtitleText = zk::tr(QStringLiteral("shopcln_src_other"));
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shop_clone_src_other"));
        rows << row;
    } else {
        AppSelectFieldArgs<qint64> kind;
        kind.options.push_back({1, zk::tr(QStringLiteral("shopcln_src_mine"))});
        kind.options.push_back({2, zk::tr(QStringLiteral("shopcln_src_industry"))});
        kind.value = f.srcKind;
        kind.label = zk::tr(QStringLiteral("shopcln_src"));
        kind.icon = AppIcon::copy;
        kind.key = QStringLiteral("shop_clone_src_kind");
        kind.keyPrefix = QStringLiteral("shop_clone_src_kind_");
        kind.onChanged = [c](const qint64& k) { c->setSourceKind(k); };
        rows << new AppSelectField<qint64>(std::move(kind));
        if (f.srcKind == 1) {
            AppSelectFieldArgs<QString> mine;
            // Until the sources are there the field is drawn with no options. The conditional
            // gives a temporary list, which the range-for keeps alive to the end of the loop.
            for (const ShopCloneMine& m : f.sources ? f.sources->mine : QList<ShopCloneMine>{}) {
                // A store without a name is listed under its merchantid, so that it can still be
                // told from the others.
                AppSelectOption<QString> o{m.merchantid, m.name.isEmpty() ? m.merchantid : m.name};
                o.subtitle =
                    d::relationText(m) + QStringLiteral(" · ") +
                    zk::trCount(QStringLiteral("shopcln_products_n"), m.productsN);
                mine.options.push_back(o);
            }
            // An id that shopIdOk() turns down leaves the value unset, so the field shows nothing
            // as picked.
            if (shopIdOk(f.srcMine)) mine.value = f.srcMine;
            mine.label = zk::tr(QStringLiteral("shopcln_src_mine_pick"));
            mine.icon = AppIcon::store;
            mine.key = QStringLiteral("shop_clone_src_mine");
            mine.keyPrefix = QStringLiteral("shop_clone_src_mine_");
            // Both kinds of source share the error key "source". The error is handed on only when
            // there is one, so errorText stays unset otherwise.
            const QString e = m_c.err(QStringLiteral("source"));
            if (!e.isEmpty()) mine.errorText = e;
            mine.onChanged = [c](const QString& id) { c->setSourceMine(id); };
            rows << new AppSelectField<QString>(std::move(mine));
        } else {
            AppPickFieldArgs a;
            a.key = QStringLiteral("shop_clone_src_tpl");
            a.label = zk::tr(QStringLiteral("shopcln_tpl_field_required"));
            a.icon = AppIcon::apps;
            const QString e = m_c.err(QStringLiteral("source"));
            if (!e.isEmpty()) a.errorText = e;
            // This field has no options of its own: the tap asks the controller to pick a
            // template. The text is the name in the form at the time of this draw, so a new pick
            // appears with the next redraw.
            auto* field = new d::CloneTapField(std::move(a), [c] { c->pickTemplate(); });
            field->setText(f.industry ? f.industry->name : QString());
            rows << field;
        }
    }
    out << new AppFormCard(rows);
    return out;
}

QList<QWidget*> ShopCloneView::targetSection() {
    namespace d = shop_clone_view_detail;
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    QList<QWidget*> out{new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_target")))};
    QList<QWidget*> rows;
    AppSelectFieldArgs<qint64> mode;
    mode.options.push_back({1, zk::tr(QStringLiteral("shopcln_mode_new"))});
    mode.options.push_back({2, zk::tr(QStringLiteral("shopcln_mode_import"))});
    mode.value = f.mode;
    mode.label = zk::tr(QStringLiteral("shopcln_target"));
    mode.icon = AppIcon::swapHorizontal;
    mode.key = QStringLiteral("shop_clone_mode");
    mode.keyPrefix = QStringLiteral("shop_clone_mode_");
    mode.onChanged = [c](const qint64& m) { c->setMode(m); };
    rows << new AppSelectField<qint64>(std::move(mode));
    // The list of stores belongs to an import alone; for a new store body() adds the describing
    // sections after this one.
    if (f.mode == 2) {
        AppSelectFieldArgs<QString> target;
        bool listed = false;
        for (const ShopCloneMine& m : f.targetChoices()) {
            AppSelectOption<QString> o{m.merchantid, m.name.isEmpty() ? m.merchantid : m.name};
            o.subtitle = d::relationText(m);
            target.options.push_back(o);
            listed = listed || m.merchantid == f.target;
        }
        // The target is shown as picked only while targetChoices() still offers it. With target
        // "12" and the choices "7" and "9", listed stays false and the field is drawn empty, while
        // f.target itself isn't changed here.
        if (shopIdOk(f.target) && listed) target.value = f.target;
        target.label = zk::tr(QStringLiteral("shopcln_target_pick"));
        target.icon = AppIcon::store;
        target.key = QStringLiteral("shop_clone_target");
        target.keyPrefix = QStringLiteral("shop_clone_target_");
        const QString e = m_c.err(QStringLiteral("target"));
        if (!e.isEmpty()) target.errorText = e;
        target.onChanged = [c](const QString& id) { c->setTarget(id); };
        rows << new AppSelectField<QString>(std::move(target));
    }
    out << new AppFormCard(rows);
    return out;
}

// Gives nothing until the source is ready, then a loading line, a retry state or the locations
// themselves. For a new store each location gets a card with a build switch, a name and a place;
// for an import each gets a field that maps it to a location of the target store.
QList<QWidget*> ShopCloneView::locationSection() {
    namespace d = shop_clone_view_detail;
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    if (!f.srcReady()) return {};
    // The kind of the draft decides which wording shopmKey() is asked for in this section.
    const bool personal = f.draft.kind == 1;
    auto* title = new AppFormSection(zk::tr(shopmKey(QStringLiteral("shopcln_sec_locations"), personal)));
    if (f.locsLoading) {
        QLabel* loading = shopFormLine(zk::tr(QStringLiteral("loading")), "muted", 1);
        loading->setObjectName(QStringLiteral("shop_clone_locs_loading"));
        return {title, loading};
    }
    // An absent list means a failed read only because locsLoading was ruled out above. Swapping
    // the two tests would show the retry state during a load.
    if (!f.srcLocs) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("shopcln_locs_failed"));
        a.onRetry = [c] { c->retryLocations(); };
        a.compact = true;
        a.retryKey = QStringLiteral("shop_clone_locs_retry");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shop_clone_locs_failed"));
        return {title, e};
    }
    if (f.srcLocs->isEmpty()) return {};
    QList<QWidget*> out{title};
    if (f.mode == 1) {
        // Walks the source's list and looks up each draft by id, so the cards keep the source's
        // order. A location without a draft gets no card.
        for (const ShopCloneSrcLocation& loc : *f.srcLocs) {
            const auto it = f.locDrafts.find(loc.id);
            if (it == f.locDrafts.end()) continue;
            const ShopCloneLocDraft& draft = it->second;
            // The handlers below capture this copy of the id. loc refers into the form's list,
            // which may be replaced before a handler runs.
            const QString id = loc.id;
            QList<QWidget*> rows;
            rows << shopFormSwitchRow(
                QStringLiteral("shop_clone_loc_build_") + id,
                zk::tr(shopmKey(QStringLiteral("shopcln_loc_build"), personal)), draft.build,
                [c, id](bool on) { c->setLocBuild(id, on); }, 2);
            rows << shopFormLine(
                loc.name.isEmpty() ? zk::tr(shopmKey(QStringLiteral("shopcln_loc_default"), personal)) : loc.name,
                "muted", 1);
            // A location that isn't to be built needs neither a name nor a place, so its card ends
            // after the switch and the source's name.
            if (draft.build) {
                ShopLangFieldsArgs names;
                names.controllers = m_c.locNames(id);
                names.mainLang = f.draft.lang;
                names.label = zk::tr(shopmKey(QStringLiteral("shopcln_loc_name"), personal));
                names.maxLength = 64;
                // The name and the place have separate error keys: location 5 uses "locname_5" for
                // its name and "loc_5" for its place.
                names.error = m_c.err(QStringLiteral("locname_") + id);
                names.key = QStringLiteral("shop_clone_loc_name_") + id;
                names.onTyped = [c] { c->touch(); };
                // locNames() may give null, and then the name fields are left out while the place
                // field is still drawn.
                if (names.controllers) rows << new ShopLangFields(std::move(names));
                AppLocationFieldArgs place;
                // Without a place in the draft the field keeps its unset value, instead of showing
                // a default ShopPlace as if it had been chosen.
                if (draft.place) place.value = d::valueOf(*draft.place);
                place.label = zk::tr(QStringLiteral("shopm_place"));
                const QString e = m_c.err(QStringLiteral("loc_") + id);
                if (!e.isEmpty()) place.errorText = e;
                place.onChanged = [c, id](const LocationValue& v) { c->setLocPlace(id, d::placeOf(v)); };
                auto* field = new AppLocationField(std::move(place));
                field->setObjectName(QStringLiteral("shop_clone_loc_place_") + id);
                rows << field;
            }
            auto* card = new AppFormCard(rows);
            card->setObjectName(QStringLiteral("shop_clone_loc_") + id);
            out << card;
        }
        return out;
    }
    QList<QWidget*> rows;
    for (const ShopCloneSrcLocation& loc : *f.srcLocs) {
        const QString id = loc.id;
        AppSelectFieldArgs<QString> map;
        // The "0" option stands beside the target's locations and is also the value for a source
        // location missing from locMap. With a map holding only 5 to 81, location 5 shows 81 and
        // location 6 shows this option.
        map.options.push_back({QStringLiteral("0"), zk::tr(QStringLiteral("shopcln_map_merchant"))});
        // An empty uiLang() falls back to "zh", so pick() is always given a language code.
        const QString lang = f.uiLang().isEmpty() ? QStringLiteral("zh") : f.uiLang();
        for (const ShopLocation& t : f.targetLocs) {
            AppSelectOption<QString> o{t.locationid, t.name.pick(lang)};
            o.subtitle = zk::tr(QStringLiteral("shopm_loc_kind_") + QString::number(t.kind));
            map.options.push_back(o);
        }
        map.value = f.locMap.value(id, QStringLiteral("0"));
        // An unnamed location is called by its kind, through a key built from the number: kind 2
        // reads "shopm_loc_kind_2".
        const QString name =
            loc.name.isEmpty() ? zk::tr(QStringLiteral("shopm_loc_kind_") + QString::number(loc.kind)) : loc.name;
        map.label = zk::tr(QStringLiteral("shopcln_map_to"), {{QStringLiteral("name"), name}});
        map.icon = AppIcon::place;
        map.key = QStringLiteral("shop_clone_map_") + id;
        // The id is part of the prefix because several of these fields stand on one page with the
        // same options. Location 5 gets "shop_clone_map_5_", so its options are named apart from
        // those of location 6.
        map.keyPrefix = QStringLiteral("shop_clone_map_") + id + QStringLiteral("_");
        map.onChanged = [c, id](const QString& to) { c->setLocMap(id, to); };
        rows << new AppSelectField<QString>(std::move(map));
    }
    out << new AppFormCard(rows);
    return out;
}

QList<QWidget*> ShopCloneView::contentSection() {
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    QList<QWidget*> out{new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_content")))};
    QList<QWidget*> rows;
    AppSelectFieldArgs<QString> pick;
    pick.options.push_back({QStringLiteral("all"), zk::tr(QStringLiteral("shopcln_pick_all"))});
    pick.options.push_back({QStringLiteral("sections"), zk::tr(QStringLiteral("shopcln_pick_by_sections"))});
    pick.options.push_back({QStringLiteral("products"), zk::tr(QStringLiteral("shopcln_pick_by_products"))});
    pick.value = f.pickMode();
    pick.label = zk::tr(QStringLiteral("shopcln_pick_products_field"));
    pick.icon = AppIcon::inventory;
    pick.key = QStringLiteral("shop_clone_pick");
    pick.keyPrefix = QStringLiteral("shop_clone_pick_");
    pick.onChanged = [c](const QString& mode) { c->choosePick(mode); };
    rows << new AppSelectField<QString>(std::move(pick));
    // An empty summary leaves the row out. Otherwise the row is the way back into the pick page,
    // opened for the mode that was in force at this draw.
    const QString summary = f.pickSummary();
    if (!summary.isEmpty()) {
        const bool byProducts = f.pickMode() == QLatin1String("products");
        AppActionRowArgs a;
        a.label = summary;
        a.chevron = true;
        a.padding = QMargins(0, 10, 0, 10);
        a.onTap = [c, byProducts] { c->openPick(byProducts); };
        auto* row = new AppActionRow(std::move(a));
        row->setObjectName(QStringLiteral("shop_clone_picked"));
        rows << row;
    }
    out << new AppFormCard(rows);
    QList<QWidget*> parts;
    // A part with no entry in f.parts counts as switched on, so a form that has recorded no choice
    // shows every switch on.
    for (const QString& part : ShopCloneOpts::partKeys())
        parts << shopFormSwitchRow(QStringLiteral("shop_clone_part_") + part,
                                   zk::tr(QStringLiteral("shopcln_part_") + part), f.parts.value(part, true),
                                   [c, part](bool on) { c->setPart(part, on); });
    // The card of switches has no heading of its own, so a fixed gap parts it from the card above.
    auto* spacer = new QWidget;
    spacer->setFixedHeight(16);
    out << spacer << appDividedCard(parts, QStringLiteral("shop_clone_parts"), QMargins(16, 6, 16, 6));
    return out;
}

QList<QWidget*> ShopCloneView::overwriteSection() {
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    const QList<ShopCloneOverwriteView> offered = f.overwriteItems();
    // Counts only ticked items that are offered now. With a, b and c ticked and a, b and d
    // offered, the row says 2, since c is no longer on offer.
    qint64 n = 0;
    for (const ShopCloneOverwriteView& v : offered)
        if (f.overwrite.contains(v.item)) ++n;
    AppRecordRowArgs a;
    a.leading = new QLabel;
    // The cast is right because the line above has just put a QLabel there; a.leading itself has a
    // more general type without setPixmap().
    static_cast<QLabel*>(a.leading)->setPixmap(AppIcons::themed(AppIcon::edit).pixmap(20, 20));
    a.titleText = n > 0 ? zk::trCount(QStringLiteral("shopcln_overwrite_n"), n)
                        : zk::tr(QStringLiteral("shopcln_overwrite_none"));
    // With nothing on offer the row gets no action and no chevron, as the sheet would have no
    // items to tick.
    if (offered.isEmpty()) {
        a.subtitleText = zk::tr(QStringLiteral("shopcln_overwrite_empty"));
        a.chevron = false;
    } else {
        a.onTap = [c] { c->openOverwrite(); };
    }
    a.padding = QMargins(16, 12, 16, 12);
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shop_clone_overwrite"));
    return {new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_overwrite"))),
            new AppFormCard({row}, QMargins(0, 0, 0, 0))};
}

// Needs f.checked to be set, which body() tests before the call. The order runs from what stops
// the user to plain information: an outdated verdict, blocks, warnings, the restricted hint,
// licences and last the counts.
QList<QWidget*> ShopCloneView::checkSection() {
    namespace d = shop_clone_view_detail;
    const ShopCloneForm& f = m_c.form();
    const ShopCloneCheck& check = *f.checked;
    QList<QWidget*> items;
    // The signature kept with the verdict is compared with that of the present options. An old
    // verdict stays on the page with this notice above it, so the user can still read it while
    // changing the form.
    if (f.checkedSig != f.sig())
        items << appNotice(QStringLiteral("shop_clone_check_stale"), zk::tr(QStringLiteral("shopcln_check_stale")),
                           NoticeTone::warn)
                     .icon(AppIcon::refresh)
                     .make();
    for (int i = 0; i < check.blocks.size(); ++i)
        items << appNotice(QStringLiteral("shop_clone_block_") + QString::number(i), d::msgText(check.blocks[i]),
                           NoticeTone::danger)
                     .icon(AppIcon::block)
                     .make();
    for (int i = 0; i < check.warnings.size(); ++i)
        items << appNotice(QStringLiteral("shop_clone_warn_") + QString::number(i), d::msgText(check.warnings[i]),
                           NoticeTone::warn)
                     .make();
    if (check.restricted)
        items << appNotice(QStringLiteral("shop_clone_restricted"), zk::tr(QStringLiteral("shopcln_restricted_hint")))
                     .icon(AppIcon::eyeOff)
                     .make();
    if (!check.licences.isEmpty()) {
        QStringList lines;
        // All licences share one notice, one line each. A licence without a name is listed by its
        // kind.
        for (const ShopCloneLicense& l : check.licences)
            lines << zk::trCountOf(
                QStringLiteral("shopcln_license_line"),
                {{QStringLiteral("name"), l.name.isEmpty() ? l.kind : l.name}, {QStringLiteral("n"), l.products}});
        items << appNotice(QStringLiteral("shop_clone_licenses"), lines.join(QLatin1Char('\n')))
                     .icon(AppIcon::verifiedUser)
                     .title(zk::tr(QStringLiteral("shopcln_licenses_title")))
                     .make();
    }
    // The header goes through countRow() like the data lines, which is what keeps the columns in
    // line.
    QList<QWidget*> rows{
        d::countRow(QStringLiteral("shop_clone_count_header"), zk::tr(QStringLiteral("shopcln_count_item")),
                    zk::tr(QStringLiteral("shopcln_count_this")), zk::tr(QStringLiteral("shopcln_count_limit")), true)};
    for (const ShopCloneCountRow& r : f.countRows(check))
        rows << d::countRow(QStringLiteral("shop_clone_count_") + r.key,
                            zk::tr(QStringLiteral("shopcln_item_") + r.key), r.count, r.limit, false);
    auto* counts = new AppFormCard(rows, QMargins(16, 10, 16, 10));
    counts->setObjectName(QStringLiteral("shop_clone_counts"));
    items << counts;
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    // The items are gathered in one box, so the gap of 16 between them is set here and the form
    // gets just a heading and one widget.
    for (QWidget* w : items) v->addWidget(w);
    return {new AppFormSection(zk::tr(QStringLiteral("shopcln_sec_check"))), box};
}

QWidget* ShopCloneView::buttons() {
    ShopCloneController* c = &m_c;
    const ShopCloneForm& f = m_c.form();
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 24, 0, 8);
    h->setSpacing(12);
    // The button says "recheck" only if there is a verdict that checkValid() no longer accepts.
    // Before the first check, and while the verdict holds, it has the plain wording.
    auto* check = new QPushButton(
        zk::tr(!f.checked || f.checkValid() ? QStringLiteral("shopcln_check") : QStringLiteral("shopcln_recheck")));
    check->setObjectName(QStringLiteral("shop_clone_check"));
    check->setProperty("variant", QStringLiteral("outlined"));
    // No new check while one is running, while a start is under way or while the outcome of a
    // start is unknown.
    check->setEnabled(!m_c.checking() && !m_c.starting() && !m_c.startUnknown());
    connect(check, &QPushButton::clicked, this, [c] { c->check(); });
    // An unknown start goes before the mode, so for both modes the button then offers to send it
    // again.
    const QString startKey = m_c.startUnknown() ? QStringLiteral("shopcln_start_again")
                             : f.mode == 2      ? QStringLiteral("shopcln_start_import")
                                                : QStringLiteral("shopcln_start_clone");
    auto* start = new QPushButton(zk::tr(startKey));
    start->setObjectName(QStringLiteral("shop_clone_start"));
    start->setProperty("variant", QStringLiteral("filled"));
    // A start needs a valid check, except when an earlier start is still unanswered: then it may
    // be sent again even if checkValid() is false. While starting() holds, a second tap is shut
    // out in either case.
    start->setEnabled((f.checkValid() || m_c.startUnknown()) && !m_c.starting());
    connect(start, &QPushButton::clicked, this, [c] { c->startJob(); });
    h->addWidget(check, 1);
    h->addWidget(start, 1);
    return row;
}

}  // namespace zk
