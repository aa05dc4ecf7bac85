// The sections of a new store's form over its draft: owner (personal or a
// group's store), basic settings (names, categories, language, currency with
// the clone's currency notice, country, time zone), the ways it sells and,
// for in-person selling on a page that asks it, the place and its venue.
// Every control writes into the draft and calls onChanged (typing a name
// calls onTyped); the page builds the sections again from the draft.
//
// Object names, after the key prefix P: P + "_kind", P + "_group", P + "_name_<lang>", P + "_cat" and the
// category list's names under it, P + "_lang", P + "_currency", P + "_currency_warn", P + "_country",
// P + "_tz", P + "_online", P + "_offline", P + "_venue", P + "_place".
#pragma once

#include "models/shop/common/shop_manage.h"
#include "page_parts/shop/manage/shop_new_store_draft.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

class LocationRegions;

struct ShopNewStoreSectionsArgs {
    ShopNewStoreDraft* draft = nullptr;  // the page's
    QString deviceTz;
    QList<ShopGroupChoice> groups;
    QString keyPrefix;
    std::function<void()> onChanged;
    bool showErrors = false;
    QList<QWidget*> afterOwner;
    std::function<void()> onTyped;  // none: onChanged
    bool personalOnly = false;
    QString sourceCurrency;  // the cloned store's; "" for none
    bool withPlace = true;   // the clone wizard asks no place (its locations do)
    // Adds a category (the page's picker); none offers no add row.
    std::function<void()> onAddCategory;
    // A category's display name.
    std::function<QString(const QString& id)> categoryName;
    // Opens the page's group picker, which sets the draft's group and calls
    // onChanged; none: the groups are offered in a select sheet.
    std::function<void()> onPickGroup;
    // The place editor's region tree; null: regions are typed.
    const LocationRegions* regions = nullptr;
};

QList<QWidget*> shopNewStoreSections(ShopNewStoreSectionsArgs args);

}  // namespace zk
