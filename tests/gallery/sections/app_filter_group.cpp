#include "gallery/gallery_section.h"
#include "widgets/ui/app_filter_group.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

ZK_GALLERY_SECTION(app_filter_group, "Filter blocks and choice chips") {
    auto* page = new SectionPage(QStringLiteral("Filter blocks and choice chips"));
    // A tap moves the choice, as the page's rebuild would.
    auto self = std::make_shared<QPointer<zk::AppChoiceChips>>();
    auto* chips = new zk::AppChoiceChips({{QStringLiteral("all"), QStringLiteral("All")},
                                          {QStringLiteral("eth"), QStringLiteral("Ethereum")},
                                          {QStringLiteral("tron"), QStringLiteral("Tron")}},
                                         QStringLiteral("all"),
                                         [self](const QString& v) {
                                             if (*self) (*self)->setValue(v);
                                         },
                                         QStringLiteral("chain-"));
    *self = chips;
    page->add(QStringLiteral("Choice chips"), chips);
    page->add(QStringLiteral("Choice chips without a callback (disabled)"),
              new zk::AppChoiceChips({{QStringLiteral("a"), QStringLiteral("Asset")}, {QStringLiteral("b"), QStringLiteral("Bill")}},
                                     QStringLiteral("a"), {}, QStringLiteral("off-")));

    QList<QWidget*> gridChips;
    for (int i = 0; i < 7; ++i) {
        gridChips << new zk::AppFilterChip(QStringLiteral("Option %1").arg(i + 1), i == 1 || i == 4, {});
    }
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setProperty("variant", QStringLiteral("text"));
    page->add(QStringLiteral("Group with summary, action and a chip grid of 3"),
              new zk::AppFilterGroup({QStringLiteral("Category"), QStringLiteral("2 chosen"), clear,
                                      new zk::AppFilterChipGrid(gridChips, 3), true}));

    zk::AppFilterRangeArgs typed;
    typed.min = QStringLiteral("10");
    page->add(QStringLiteral("Typed range"),
              new zk::AppFilterGroup({QStringLiteral("Price"), {}, nullptr, new zk::AppFilterRange(typed), false}));
    zk::AppFilterRangeArgs tap;
    tap.tapMode = true;
    tap.max = QStringLiteral("2026-12-31");
    page->add(QStringLiteral("Range of pickers"), new zk::AppFilterRange(tap));
    for (auto* r : page->findChildren<zk::AppFilterRange*>()) r->setMinimumWidth(360);
    return page;
}
