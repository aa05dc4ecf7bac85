// What the product editor's resource attribute input decides: the store's
// groups and resources of the attribute's kind (every location) and the
// locations' names, the rows of the references the value holds, whether more
// may be added, and the picker's options. The value itself stays the product
// editor's ({"groups": [...], "ids": [...]}, null for none): every add and
// removal hands the new value on, and the input shows what it is given.
#pragma once

#include "core/json.h"
#include "core/rx.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/resource/shop_resource.h"
#include "widgets/app_select_option.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopResAttrPorts {
    // Every location's; kind 0 is every kind. Each throws on failure.
    std::function<QCoro::Task<QList<ShopResGroup>>(QString merchantid, qint64 kind)> groups;
    std::function<QCoro::Task<QList<ShopResource>>(QString merchantid, qint64 kind)> resources;
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // The picker (title given as is): the picked leaf's value, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix,
                                                      AppSelectOptions<QString> options)>
        pick;
    QString uiLang = QStringLiteral("zh");
};

struct ShopResAttrState {
    std::optional<QList<ShopResGroup>> groups;
    std::optional<QList<ShopResource>> resources;
    bool failed = false;
    QHash<QString, QString> locationNames;
};

// One referenced group or resource as the input shows it.
struct ShopResAttrRow {
    bool group = false;
    QString id;
    QString key;        // prefix + "g_" or "r_" + id
    QString deleteKey;  // prefix + "del_" + "g_" or "r_" + id
    QString title;
    QString secondary;  // "" for none
    bool off = false;   // the record is switched off: the line is a warning
};

class ShopResAttrModel : public QObject {
    Q_OBJECT
public:
    ShopResAttrModel(ShopResAttrPorts ports, QString merchantid, qint64 kind, QString keyPrefix,
                     QObject* parent = nullptr);

    const Rx<ShopResAttrState>& state() const { return m_state; }
    bool loaded() const;
    // Both lists loaded and empty.
    bool storeHasNone() const;

    QList<ShopResAttrRow> rows(const Json& value) const;
    // Loaded, below the limit, and something not referenced yet.
    bool canAdd(const Json& value) const;
    // The picker's tree: "#g" with the groups not referenced, "#r" with the resources.
    AppSelectOptions<QString> options(const Json& value) const;

    // Loading again (the retry) and adding: intents that run on their own.
    void reload();
    void addTo(Json value, QString title);

    QCoro::Task<> load();
    // The value after the pick, none when nothing was picked or the input went.
    QCoro::Task<std::optional<ShopResRefs>> add(Json value, QString title);

Q_SIGNALS:
    // An add picked something: the references the value now holds.
    void added(ShopResRefs refs);

private:
    // The location's name and the parts, " · " between; "" when there is nothing.
    QString locationLine(const QString& locationid, QStringList parts) const;
    QCoro::Task<> addTask(Json value, QString title);

    ShopResAttrPorts m_ports;
    QString m_merchantid;
    qint64 m_kind;
    QString m_prefix;
    Rx<ShopResAttrState> m_state;
};

}  // namespace zk
