// The orders section of the console: the search page, the order page pushed
// from it, and the address and invoice sheets the order page opens, each
// with its controller over the console's client.
#pragma once

#include "core/clock.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

class AdminShopOpsAccess;
class AdminShopOpsApi;
struct ShopOpsLaunchPoints;

struct ShopOpsOrdersPagesDeps {
    // A client of the signed-in staff member, made per page.
    std::function<std::shared_ptr<AdminShopOpsApi>()> api;
    AdminShopOpsAccess* access = nullptr;        // outlives the pages
    const ShopOpsLaunchPoints* launch = nullptr;  // read when asked (it is filled later)
    const TimeSource* time = nullptr;  // the app's, read when asked; none: the system's
    // The window's secure mode while alive holds; gives the release.
    std::function<std::function<void()>(QString tag, std::function<bool()> alive)> holdSecure;
    std::function<void(QString text)> copy;
    // Into the downloads folder, never overwriting; none: files are not saved here.
    std::function<QCoro::Task<QString>(QByteArray bytes, QString name)> saveFile;
};

// The search page; its controller lives with it.
QWidget* shopOpsOrderSearchPage(std::shared_ptr<const ShopOpsOrdersPagesDeps> deps, QWidget* parent = nullptr);
// Pushes the order's page; done when it is closed.
QCoro::Task<> openShopOpsOrder(std::shared_ptr<const ShopOpsOrdersPagesDeps> deps, QString merchantid, QString orderid);

}  // namespace zk
