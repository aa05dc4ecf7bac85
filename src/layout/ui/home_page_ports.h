// What the home shell's page features offer each other (a feature never
// includes another): the services feature's favourites menu card, service tile
// and recent panel (the dashboard's and search's), the home bar feature's add
// sheet, and the apps feature's list and app sheets and public apps panel (the
// services page's). A typed bag of extension points that AppExtensions keeps:
// each owner fills its members in its page registration and the pages are
// handed the bag; a member left empty means the part is not there (no card,
// no sheet, no panel).
#pragma once

#include "core/extension_point.h"
#include "models/home/apps/public_app.h"
#include "models/home/apps/service_entry.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct HomePagePorts : ExtensionBag {
    HomePagePorts() : ExtensionBag(QStringLiteral("homePorts")) {}

    // The dashboard's card of the user's favourite services (takes no room when empty).
    Ext<QWidget*(QWidget* parent)> favMenu{this, "favMenu"};
    // One service tile, as high as a tile row, running onTap when tapped (search's recommended tiles).
    Ext<QWidget*(const ServiceEntry& entry, std::function<void()> onTap, QWidget* parent)> serviceTile{this,
                                                                                                       "serviceTile"};
    // The sheet of the base services and the recently opened ones; runs closed once it closed.
    Ext<void(QPointer<QWidget> context, std::function<void()> closed)> showRecentPanel{this, "showRecentPanel"};
    // The home bar add sheet for a catalogue service.
    Ext<QCoro::Task<>(QPointer<QWidget> context, ServiceEntry entry)> addToHomeBar{this, "addToHomeBar"};
    // The list sheet over the shown entries of the user's list: the ids left, in
    // order; none when dismissed.
    Ext<QCoro::Task<std::optional<QList<qint64>>>(QPointer<QWidget> context, QList<ServiceEntry> entries)> editMine{
        this, "editMine"};
    // The app sheet: a new app without one; none when dismissed.
    Ext<QCoro::Task<std::optional<AppSheetValues>>(QPointer<QWidget> context, std::optional<MiniApp> app)> editApp{
        this, "editApp"};
    // The public mini-app catalogue panel of the services page's apps tab.
    Ext<QWidget*(QWidget* parent)> publicPanel{this, "publicPanel"};
};

}  // namespace zk
