#include "gallery/gallery_section.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_search_field.h"

#include <QLabel>

ZK_GALLERY_SECTION(app_search_field, "Search field and filter button") {
    auto* page = new SectionPage(QStringLiteral("Search field and filter button"));
    auto field = [](zk::AppSearchFieldArgs args) {
        auto* f = new zk::AppSearchField(std::move(args));
        f->setMinimumWidth(360);
        return f;
    };
    page->add(QStringLiteral("Empty, with its hint"), field({}));
    zk::AppSearchFieldArgs typed;
    typed.initialText = QStringLiteral("<b>coffee</b> beans");  // shown as typed
    page->add(QStringLiteral("With text: the clear button shows"), field(typed));
    zk::AppSearchFieldArgs filtered;
    filtered.hint = QStringLiteral("Search orders");
    filtered.onFilter = [] {};
    filtered.filterCount = 3;
    page->add(QStringLiteral("With the filter button, three filters active"), field(filtered));
    zk::AppSearchFieldArgs readOnly;
    readOnly.readOnly = true;
    readOnly.initialText = QStringLiteral("Opens the search page");
    readOnly.onTap = [] {};
    readOnly.trailing = new QLabel(QStringLiteral("Ctrl+K"));
    page->add(QStringLiteral("Read-only with a trailing element"), field(readOnly));
    page->addRow(QStringLiteral("Filter buttons: none active, two active, compact dot"),
                 {new zk::AppFilterButton(0, [] {}), new zk::AppFilterButton(2, [] {}),
                  new zk::AppFilterButton(5, [] {}, true)});
    return page;
}
