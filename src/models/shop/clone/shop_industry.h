// An industry template in full, as its preview shows it: the brief's fields
// with its capabilities, section tree, products, venues and staff roles.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/clone/shop_clone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopIndustryCap {
    QString code;
    QString name;
    bool ready = true;  // also when the reply leaves it out
    static ShopIndustryCap fromJson(const Json& value);
};

struct ShopIndustrySection {
    QString key;
    QString name;
    QList<ShopIndustrySection> children;
    static ShopIndustrySection fromJson(const Json& value);
};

struct ShopIndustryProduct {
    QString key;
    QString title;
    std::optional<ShopMedia> cover;  // only with a storage key
    QString price;
    QStringList sectionNames;
    static ShopIndustryProduct fromJson(const Json& value);
};

struct ShopIndustryVenue {
    QString group;
    qint64 count = 0;
    qint64 seats = 0;
    static ShopIndustryVenue fromJson(const Json& value);
};

struct ShopIndustryRole {
    QString preset;
    QString name;
    QStringList perms;
    static ShopIndustryRole fromJson(const Json& value);
};

struct ShopIndustryView {
    ShopIndustryBrief brief;
    QList<ShopIndustryCap> caps;
    QList<ShopIndustrySection> sections;
    QList<ShopIndustryProduct> products;
    QList<ShopIndustryVenue> venues;
    QList<ShopIndustryRole> roles;

    static ShopIndustryView fromJson(const Json& value);
};

}  // namespace zk
