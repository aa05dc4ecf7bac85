/*
 * Builds the sections of the store form from a shared draft: owner, basic settings, ways of
 * selling and, when asked for, the place. The fields show the draft's values as they are at the
 * time of the call, and their handlers write to the same draft before telling the caller. Which
 * fields appear depends on the draft too, so after a change of kind or selling mode the caller has
 * to build the sections again. The draft is held by plain pointer and must outlive the widgets.
 */
#include "page_parts/shop/manage/ui/shop_new_store_sections.h"

#include "core/translator.h"
#include "models/shop/common/shop_hours.h"
#include "page_parts/shop/manage/ui/shop_category_list.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/location_value.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_new_store_sections_detail {

// The label is always created, so its key can be found, but it is hidden while there is no text
// and then takes no room in the layout.
QLabel* danger(const QString& text, const QString& key) {
    QLabel* l = shopFormError(text, key);
    l->setVisible(!text.isEmpty());
    return l;
}

// A field that runs an action on a tap (the group field).
class TapField : public AppPickField {
public:
    TapField(AppPickFieldArgs args, std::function<void()> onOpen)
        : AppPickField(std::move(args)), m_onOpen(std::move(onOpen)) {}

protected:
    void open() override {
        // Replaces the base field's own opening behaviour with the callback; without one a tap
        // does nothing.
        if (m_onOpen) m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

// The values are given by position, so their order must match the members of LocationValue.
// Swapping two of the same type would still compile.
LocationValue valueOf(const ShopPlace& p) {
    return LocationValue{p.lat, p.lon, p.country, p.region1, p.region2, p.region3, p.address, p.postcode, p.region1Id};
}

// The reverse of valueOf. A member added to one conversion has to be added to the other, or it is
// lost when a place is edited.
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

// Shared by the two spots that can show the venue switch: the modes card when the form has no
// place section, and a card of its own when it has one.
QList<QWidget*> venue(ShopNewStoreDraft* draft, const QString& p, const std::function<void()>& changed) {
    return {shopFormSwitchRow(p + QStringLiteral("_venue"), zk::tr(QStringLiteral("shopm_loc_venue")), draft->hasVenue,
                              [draft, changed](bool on) {
                                  draft->hasVenue = on;
                                  changed();
                              }),
            shopFormLine(zk::tr(QStringLiteral("shopm_loc_venue_hint")), "muted", 3)};
}

}  // namespace shop_new_store_sections_detail

QList<QWidget*> shopNewStoreSections(ShopNewStoreSectionsArgs args) {
    namespace d = shop_new_store_sections_detail;
    ShopNewStoreDraft* draft = args.draft;
    // Without a draft there is nothing to show or write to, so the list is empty.
    if (!draft) return {};
    const QString p = args.keyPrefix;
    // An empty function stands in for a missing callback, so the handlers below can call changed
    // without a check.
    const std::function<void()> changed = args.onChanged ? args.onChanged : std::function<void()>([] {});
    // Typing is reported apart from other changes, so that a caller can treat keystrokes
    // differently. Without onTyped it counts as an ordinary change.
    const std::function<void()> typed = args.onTyped ? args.onTyped : changed;
    // Errors are worked out once per build and passed whether the place is asked for, so the
    // fields below all read the same result.
    const QMap<QString, QString> errors = draft->errorMap(args.withPlace);
    // Gives the text for one field, or an empty string when the field has no error or errors are
    // not to be shown yet. With showErrors off, err("name") is empty even if the map holds an
    // entry for name.
    const auto err = [&](const char* key) -> QString {
        const auto it = errors.constFind(QString::fromLatin1(key));
        return args.showErrors && it != errors.constEnd() ? shopNewStoreErrText(*it) : QString();
    };
    QList<QWidget*> out;

    // Owner.
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_sec_owner")));
    QList<QWidget*> owner;
    AppSelectFieldArgs<qint64> kind;
    kind.options.push_back({1, zk::tr(QStringLiteral("shopm_kind_1"))});
    if (!args.personalOnly) {
        AppSelectOption<qint64> group{2, zk::tr(QStringLiteral("shopm_kind_2"))};
        // The group option stays selectable without any groups; its subtitle tells the user why
        // there is nothing to pick.
        if (args.groups.isEmpty()) group.subtitle = zk::tr(QStringLiteral("shopm_no_admin_groups"));
        kind.options.push_back(group);
    }
    kind.value = draft->kind;
    kind.label = zk::tr(QStringLiteral("shopm_kind"));
    kind.icon = AppIcon::storefront;
    kind.key = p + QStringLiteral("_kind");
    kind.keyPrefix = p + QStringLiteral("_kind_");
    kind.onChanged = [draft, changed](const qint64& k) {
        draft->kind = k;
        // Going back to a personal store drops the chosen group, so a stale one cannot stay in the
        // draft.
        if (k != 2) draft->group.reset();
        changed();
    };
    owner << new AppSelectField<qint64>(std::move(kind));
    // The caller's picker takes precedence over the built-in list. Nothing in this branch writes
    // draft->group, so onPickGroup has to do that and have the sections built again.
    if (draft->kind == 2 && args.onPickGroup) {
        AppPickFieldArgs a;
        a.key = p + QStringLiteral("_group");
        a.label = zk::tr(QStringLiteral("shopm_group"));
        a.icon = AppIcon::groups;
        const QString e = err("group");
        if (!e.isEmpty()) a.errorText = e;
        auto* field = new d::TapField(std::move(a), args.onPickGroup);
        // Falls back step by step: no group shows empty text, a group without a name shows its id,
        // otherwise the name is shown.
        field->setText(!draft->group                  ? QString()
                       : draft->group->name.isEmpty() ? draft->group->groupid
                                                      : draft->group->name);
        owner << field;
    } else if (draft->kind == 2) {
        AppSelectFieldArgs<QString> group;
        for (const ShopGroupChoice& g : args.groups) {
            AppSelectOption<QString> o{g.groupid, g.name.isEmpty() ? g.groupid : g.name};
            // Such a group is listed with the reason, while the handler below ignores it when
            // picked.
            if (g.hasStore) o.subtitle = zk::tr(QStringLiteral("shopm_group_has_store"));
            group.options.push_back(o);
        }
        if (draft->group) group.value = draft->group->groupid;
        group.label = zk::tr(QStringLiteral("shopm_group"));
        group.icon = AppIcon::groups;
        group.key = p + QStringLiteral("_group");
        group.keyPrefix = p + QStringLiteral("_group_");
        const QString e = err("group");
        if (!e.isEmpty()) group.errorText = e;
        // The handler gets its own copy of the list, as args ends with this function.
        const QList<ShopGroupChoice> choices = args.groups;
        // The field reports only an id, so the full group is looked up again before it goes into
        // the draft. Picking a group that has a store changes nothing and does not call changed.
        group.onChanged = [draft, changed, choices](const QString& id) {
            for (const ShopGroupChoice& g : choices)
                // A group that has a store already cannot open another.
                if (g.groupid == id && !g.hasStore) {
                    draft->group = g;
                    changed();
                }
        };
        owner << new AppSelectField<QString>(std::move(group));
    }
    // The caller's extra content shares the owner card and comes after the group field.
    owner << args.afterOwner;
    out << new AppFormCard(owner);

    // Basic settings.
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_sec_basic")));
    QList<QWidget*> basic;
    // The name fields need the draft's text controllers; without them the rest of the card is
    // still built.
    if (ShopLangControllers* names = draft->names()) {
        ShopLangFieldsArgs n;
        n.controllers = names;
        n.mainLang = draft->lang;
        n.label = zk::tr(QStringLiteral("shopm_name"));
        n.icon = AppIcons::themed(AppIcon::storefront);
        n.maxLength = ShopNewStoreDraft::kNameMax;
        n.error = err("name");
        n.key = p + QStringLiteral("_name");
        n.onTyped = typed;
        basic << new ShopLangFields(std::move(n));
    }
    ShopCategoryListArgs cats;
    cats.categories = draft->categories;
    cats.keyPrefix = p + QStringLiteral("_cat");
    cats.onRemove = [draft, changed](const QString& id) {
        // Removing the first id makes the next one primary: a, b without a leaves b in front. No
        // make-primary callback is passed here, so the list offers no button for it.
        draft->categories.removeAll(id);
        changed();
    };
    // At the limit onAdd stays empty, which makes the list disable its add row.
    if (draft->categories.size() < ShopNewStoreDraft::kCategoriesMax) cats.onAdd = args.onAddCategory;
    cats.categoryName = args.categoryName;
    basic << new ShopCategoryList(std::move(cats));
    AppLangFieldArgs lang;
    lang.value = draft->lang;
    lang.label = zk::tr(QStringLiteral("shopm_lang"));
    // Limits the choice to these three languages.
    lang.only = QStringList{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    lang.shortName = true;
    lang.onChanged = [draft, changed](const QString& code) {
        draft->lang = code;
        changed();
    };
    auto* langField = new AppLangField(std::move(lang));
    langField->setObjectName(p + QStringLiteral("_lang"));
    basic << langField;
    AppFiatFieldArgs fiat;
    fiat.value = draft->currency;
    fiat.label = zk::tr(QStringLiteral("shopm_currency"));
    fiat.onChanged = [draft, changed](const QString& code) {
        draft->setCurrency(code);
        changed();
    };
    auto* currency = new AppFiatField(std::move(fiat));
    currency->setObjectName(p + QStringLiteral("_currency"));
    basic << currency << d::danger(err("currency"), p + QStringLiteral("_currency_error"));
    // Warns when the draft's currency differs from that of the source. Case is ignored, so usd and
    // USD count as equal, and an empty value on either side gives no warning.
    if (!args.sourceCurrency.isEmpty() && !draft->currency.isEmpty() &&
        args.sourceCurrency.compare(draft->currency, Qt::CaseInsensitive) != 0) {
        AppNoticeArgs warn;
        warn.icon = AppIcon::swapHorizontal;
        warn.warn = true;
        warn.message = zk::tr(QStringLiteral("shopcln_currency_warn"));
        auto* notice = new AppNotice(std::move(warn));
        notice->setObjectName(p + QStringLiteral("_currency_warn"));
        basic << notice;
    }
    AppCountryFieldArgs country;
    country.value = draft->country;
    country.label = zk::tr(QStringLiteral("shopm_country"));
    country.onChanged = [draft, changed](const QString& code) {
        draft->setCountry(code);
        changed();
    };
    auto* countryField = new AppCountryField(std::move(country));
    countryField->setObjectName(p + QStringLiteral("_country"));
    basic << countryField << d::danger(err("country"), p + QStringLiteral("_country_error"));
    AppSelectFieldArgs<QString> tz;
    // The options are built from both the draft's zone and the device's.
    for (const ShopTzOption& o : shopTzOptions(draft->tz, args.deviceTz)) {
        AppSelectOption<QString> option{o.value, o.label};
        if (!o.hint.isEmpty()) option.subtitle = o.hint;
        tz.options.push_back(option);
    }
    // An empty zone is left unset, so the field has no selection instead of an empty one.
    if (!draft->tz.isEmpty()) tz.value = draft->tz;
    tz.label = zk::tr(QStringLiteral("shopm_tz"));
    tz.icon = AppIcon::history;
    tz.searchHint = zk::tr(QStringLiteral("shopm_tz_search"));
    tz.key = p + QStringLiteral("_tz");
    tz.keyPrefix = p + QStringLiteral("_tz_");
    QString tzError = err("tz");
    // Before errors are shown, this prompt appears only if neither the draft nor the device gives
    // a zone. Once showErrors is on, the text comes from the draft's errors alone.
    if (tzError.isEmpty() && !args.showErrors && args.deviceTz.isEmpty() && draft->tz.isEmpty())
        tzError = zk::tr(QStringLiteral("shopm_tz_need_pick"));
    if (!tzError.isEmpty()) tz.errorText = tzError;
    tz.onChanged = [draft, changed](const QString& zone) {
        draft->tz = zone;
        changed();
    };
    basic << new AppSelectField<QString>(std::move(tz));
    out << new AppFormCard(basic);

    // The ways it sells.
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_sec_modes")));
    QList<QWidget*> modes;
    modes << shopFormSwitchRow(p + QStringLiteral("_online"), zk::tr(QStringLiteral("shopm_mode_online")),
                               draft->online, [draft, changed](bool on) {
                                   // Only the flag changes. Turning in-person selling off below
                                   // likewise keeps the place and venue already entered, so they
                                   // are back when it is turned on again.
                                   draft->online = on;
                                   changed();
                               });
    modes << shopFormSwitchRow(p + QStringLiteral("_offline"), zk::tr(QStringLiteral("shopm_mode_offline")),
                               draft->offline, [draft, changed](bool on) {
                                   draft->offline = on;
                                   changed();
                               });
    modes << shopFormLine(zk::tr(draft->kind == 1 ? QStringLiteral("shopm_mode_offline_hint_p")
                                                  : QStringLiteral("shopm_mode_offline_hint")),
                          "muted", 3);
    modes << d::danger(err("modes"), p + QStringLiteral("_modes_error"));
    // Without a place section the venue switch belongs here, directly under the mode it depends
    // on.
    if (!args.withPlace && draft->offline) modes << d::venue(draft, p, changed);
    out << new AppFormCard(modes);

    // Where it sells in person.
    if (args.withPlace && draft->offline) {
        out << new AppFormSection(
            zk::tr(draft->kind == 1 ? QStringLiteral("shopm_sec_place_p") : QStringLiteral("shopm_sec_place")));
        AppLocationFieldArgs place;
        // A draft without a place leaves the field's value unset.
        if (draft->place) place.value = d::valueOf(*draft->place);
        place.label = zk::tr(QStringLiteral("shopm_place"));
        const QString e = err("place");
        if (!e.isEmpty()) place.errorText = e;
        place.showWithoutCoord = true;
        place.regions = args.regions;
        place.onChanged = [draft, changed](const LocationValue& v) {
            // Replaces the whole place, so nothing of the former one remains beside the new
            // values.
            draft->place = d::placeOf(v);
            changed();
        };
        auto* field = new AppLocationField(std::move(place));
        field->setObjectName(p + QStringLiteral("_place"));
        out << new AppFormCard({field});
        // A fixed gap between the two cards, as no section title separates them.
        auto* spacer = new QWidget;
        spacer->setFixedHeight(12);
        out << spacer << new AppFormCard(d::venue(draft, p, changed));
    }
    return out;
}

}  // namespace zk
