#include "gallery/gallery_section.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_sheet_title.h"

#include <QLineEdit>
#include <QPushButton>

ZK_GALLERY_SECTION(app_form_sheet, "Form sheet and sheet title") {
    auto* page = new SectionPage(QStringLiteral("Form sheet and sheet title"));
    zk::AppSheetTitleArgs plain;
    plain.title = QStringLiteral("Title row on a page (no close button)");
    plain.subtitle = QStringLiteral("The subtitle line under it, muted and centred");
    page->add(QStringLiteral("Sheet title"), new zk::AppSheetTitle(plain));

    zk::AppSheetTitleArgs longTitle;
    longTitle.title = QStringLiteral("A very long title that runs over two lines and is then cut with an ellipsis at the "
                                     "end of its second line, never a third");
    page->add(QStringLiteral("Two lines at most"), new zk::AppSheetTitle(longTitle));

    auto* name = new QLineEdit;
    name->setPlaceholderText(QStringLiteral("Account name"));
    auto* secret = new QLineEdit;
    secret->setPlaceholderText(QStringLiteral("Secret key"));
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setProperty("variant", QStringLiteral("filled"));
    zk::AppFormSheetArgs args;
    args.title = QStringLiteral("Add an account");
    args.subtitle = QStringLiteral("Type the key the site shows");
    args.children = {name, secret};
    args.footer = add;
    auto* sheet = new zk::AppFormSheet(std::move(args));
    sheet->setMinimumHeight(300);
    page->add(QStringLiteral("Form sheet with subtitle and footer"), sheet);
    return page;
}
