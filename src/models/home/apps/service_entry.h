// One displayable entry of the catalogue: a native service opened by route
// (ids below 100000) or a web mini-app opened in the web host (100000 and up).
// Exactly one of item and app is set. Pages show entries, never bare ids.
#pragma once

#include "models/home/apps/public_app.h"

#include <optional>

namespace zk {

struct ServiceEntry {
    static constexpr qint64 kAppIdFrom = 100000;

    qint64 id = 0;
    QString name;
    std::optional<ServiceItem> item;
    std::optional<MiniApp> app;

    static bool isAppId(qint64 id) { return id >= kAppIdFrom; }
    static ServiceEntry ofItem(const ServiceItem& item) { return {item.id, item.name, item, std::nullopt}; }
    static ServiceEntry ofApp(const MiniApp& app) { return {app.id, app.name, std::nullopt, app}; }

    bool isApp() const { return app.has_value(); }
    // The item's route; "" for an app.
    QString route() const { return item ? item->route : QString(); }
    bool operator==(const ServiceEntry&) const = default;
};

// What the app sheet answers: the fields of an own mini-app to save.
struct AppSheetValues {
    QString icon;  // the uploaded icon's reference; empty when none was uploaded
    QString name;
    bool isPublic = false;  // "public": own apps are private
    QString remark;
    QString url;
    bool operator==(const AppSheetValues&) const = default;
};

}  // namespace zk
