#include "gallery/gallery_section.h"
#include "routing/pick_routes.h"
#include "widgets/location_page_controller.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_select_sheet.h"

namespace zk::gallery::select_section {

AppSelectOptions<QString> regions() {
    auto leaf = [](const char* v, const char* label, const char* sub = nullptr) {
        AppSelectOption<QString> o;
        o.value = QString::fromUtf8(v);
        o.label = QString::fromUtf8(label);
        if (sub) o.subtitle = QString::fromUtf8(sub);
        return o;
    };
    AppSelectOption<QString> asia{QStringLiteral("asia"), QStringLiteral("Asia"), {}, {}, {}};
    asia.children = {leaf("cn", "China", "CN"), leaf("jp", "Japan", "JP"), leaf("my", "Malaysia", "MY")};
    AppSelectOption<QString> europe{QStringLiteral("eu"), QStringLiteral("Europe"), {}, {}, {}};
    europe.children = {leaf("fr", "France", "FR"), leaf("de", "Germany", "DE")};
    return {asia, europe};
}

// A pick page over a controller registered for as long as the page shows.
QWidget* pickPage(AppSelectPickController<QString>::Options options) {
    using C = AppSelectPickController<QString>;
    Registry* reg = &Registry::instance();
    QString tag;
    auto* c = putPickController(
        *reg,
        std::make_unique<C>(QStringLiteral("gallery-"), C::fixed(regions()), QStringLiteral("Regions"), std::move(options)),
        selectPickTagBase(), tag);
    QWidget* page = makeSelectPickPage<QString>(*c);
    QObject::connect(page, &QObject::destroyed, [reg, c, tag] { releasePickController<C>(*reg, c, tag); });
    page->setMinimumSize(420, 420);
    return page;
}

}  // namespace zk::gallery::select_section

ZK_GALLERY_SECTION(app_select_field, "Select field and select sheet") {
    namespace s = zk::gallery::select_section;
    auto* page = new SectionPage(QStringLiteral("Select field and select sheet"));
    auto field = [](zk::AppSelectFieldArgs<QString> a) {
        auto* f = new zk::AppSelectField<QString>(std::move(a));
        f->setMinimumWidth(360);
        return f;
    };
    zk::AppSelectFieldArgs<QString> tree;
    tree.options = s::regions();
    tree.value = QStringLiteral("cn");
    tree.onChanged = [](const QString&) {};
    tree.label = QStringLiteral("Region");
    tree.icon = zk::AppIcon::globe;
    tree.keyPrefix = QStringLiteral("gallery-");
    page->add(QStringLiteral("A tree: the chosen leaf's path"), field(tree));
    zk::AppSelectFieldArgs<QString> multi = tree;
    multi.multi = true;
    multi.values = {QStringLiteral("jp"), QStringLiteral("de"), QStringLiteral("gone")};
    multi.onChangedMulti = [](const QStringList&) {};
    page->add(QStringLiteral("Several: found values only"), field(multi));
    zk::AppSelectFieldArgs<QString> empty = tree;
    empty.value.reset();
    empty.errorText = QStringLiteral("Choose a region to ship to. <b>Plain text</b>, even when it runs on for a while");
    page->add(QStringLiteral("Empty, with an error line"), field(empty));
    zk::AppSelectFieldArgs<QString> readOnly = tree;
    readOnly.onChanged = {};
    page->add(QStringLiteral("Read-only: no chevron"), field(readOnly));
    page->add(QStringLiteral("Precision field (three leaves open the sheet)"),
              new zk::AppSelectField<int>([] {
                  zk::AppSelectFieldArgs<int> a;
                  a.options = zk::appLocationBlurOptions();
                  a.value = 1;
                  a.onChanged = [](int) {};
                  a.label = QStringLiteral("Location shown to others");
                  a.keyPrefix = QStringLiteral("loc-blur-");
                  return a;
              }()));
    zk::AppSelectSheetArgs sheet;
    sheet.title = QStringLiteral("Precision");
    sheet.keyPrefix = QStringLiteral("loc-blur-");
    sheet.selectedId = QStringLiteral("1");
    sheet.source = [] {
        std::vector<zk::AppSelectRowView> rows;
        for (const auto& o : zk::appLocationBlurOptions()) rows.push_back({QString::number(o.value), o.label, o.subtitle});
        return rows;
    };
    auto* sheetBody = new zk::AppSelectSheet(std::move(sheet));
    sheetBody->setMinimumWidth(360);
    page->add(QStringLiteral("The sheet's list, the second level ticked"), sheetBody);
    return page;
}

ZK_GALLERY_SECTION(app_select_pick_page, "Pick page") {
    namespace s = zk::gallery::select_section;
    auto* page = new SectionPage(QStringLiteral("Pick page"));
    zk::AppSelectPickController<QString>::Options single;
    single.value = QStringLiteral("jp");
    single.searchHint = QStringLiteral("Search regions");
    zk::AppSelectPickController<QString>::Options multi;
    multi.multi = true;
    multi.values = {QStringLiteral("cn"), QStringLiteral("fr")};
    page->addRow(QStringLiteral("Single choice (ticked) and multiple choice (pinned first)"),
                 {s::pickPage(single), s::pickPage(multi)});
    return page;
}
