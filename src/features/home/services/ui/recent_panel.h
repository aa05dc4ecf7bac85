// The recent panel: a sheet of the base services and the recently opened
// services (base services left out). A tap closes the sheet, then opens the
// entry; tiles have no long press.
//
// Object names: "recent_base_grid", "recent_grid" (tiles "recent_base_<id>", "recent_<id>").
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zk {

class NoticeBadges;
class OverlayHost;
class ServicesCatalog;

// Runs closed on the turn after the sheet closes (once the tapped entry was
// asked to open), or at once when there is no sheet to show. apps must outlive the sheet;
// notices (the notice tiles' unread counts; none: no counts) too.
void showRecentPanel(QPointer<QWidget> context, const ServicesCatalog& apps, std::function<void()> closed,
                     OverlayHost* host = nullptr, NoticeBadges* notices = nullptr);

}  // namespace zk
