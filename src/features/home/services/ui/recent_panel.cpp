/*
 * Shows a sheet with two tile grids, the fixed services above the recent ones, and reports back
 * when it is over. Both grids share one tap handler, which finishes the sheet with the tapped
 * entry as its result; the entry itself is opened later, from the overlay entry's finished signal.
 * Three catalogue lists feed one refill function, so a change in one of them refills both grids.
 */
#include "features/home/services/ui/recent_panel.h"

#include "core/translator.h"
#include "features/home/services/services_catalog.h"
#include "features/home/services/ui/service_tiles.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QCoreApplication>

#include <QVBoxLayout>

#include <memory>

namespace zk {

void showRecentPanel(QPointer<QWidget> context, const ServicesCatalog& given, std::function<void()> closed,
                     OverlayHost* host, NoticeBadges* notices) {
    // Kept as an address so that the lambdas below copy a pointer and not the catalogue.
    const ServicesCatalog* apps = &given;
    if (!context) {
        if (closed) closed();
        return;
    }
    const ServicePendingCounts* pending = apps->pending();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    // The tap handler is built before the sheet exists, so it shares this holder, which is filled
    // further down. The QPointer inside turns null when the sheet is destroyed, and a late tap
    // then does nothing.
    auto sheetHolder = std::make_shared<QPointer<AppFormSheet>>();
    // A tap closes the sheet with the entry; it opens once the sheet is gone.
    const ServiceGrid::Action tap = [sheetHolder](const ServiceEntry& e) {
        if (*sheetHolder) (*sheetHolder)->finish(e);
    };
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("services_base")), true, true));
    auto* base = new ServiceGrid(QStringLiteral("services_mine_empty"), tap, {}, pending);
    base->setObjectName(QStringLiteral("recent_base_grid"));
    // Prefix and notices are set while the grid is still empty: tiles take both when they are
    // built, on the first update().
    base->setTilePrefix(QStringLiteral("recent_base_"));
    base->setNotices(notices);
    col->addWidget(base);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("recent_title"))));
    auto* recent = new ServiceGrid(QStringLiteral("recent_empty"), tap, {}, pending);
    recent->setObjectName(QStringLiteral("recent_grid"));
    recent->setTilePrefix(QStringLiteral("recent_"));
    recent->setNotices(notices);
    col->addWidget(recent);
    const ServicesCatalog* service = apps;
    const std::function<void()> update = [base, recent, service] {
        base->setEntries(service->fixedEntries());
        recent->setEntries(service->recentEntries());
    };
    update();
    service->sorts().changes(box, [update](const auto&) { update(); });
    service->recent().changes(box, [update](const auto&) { update(); });
    service->apps().changes(box, [update](const auto&) { update(); });

    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("services")), {}, {box}});
    sheet->setObjectName(QStringLiteral("recent_panel"));
    *sheetHolder = sheet;
    if (QWidget* top = context->window()) sheet->setMaximumHeight(int(top->height() * 0.75));
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    // Without an overlay entry no finished signal will come, so closed has to run here.
    if (!entry) {
        if (closed) closed();
        return;
    }
    // On the next turn, after the tap that closed the sheet has been handled.
    QObject::connect(
        entry, &OverlayEntry::finished, QCoreApplication::instance(),
        [outcome = entry->outcome(), apps, closed = std::move(closed)] {
            // The pointer form of any_cast gives null when the result holds no entry: nothing is
            // opened then, but closed still runs.
            if (const auto* picked = std::any_cast<ServiceEntry>(&outcome->result)) apps->open(*picked);
            if (closed) closed();
        },
        Qt::QueuedConnection);
}

}  // namespace zk
