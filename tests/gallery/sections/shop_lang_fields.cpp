#include "gallery/gallery_section.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_icons.h"

#include <memory>

ZK_GALLERY_SECTION(shop_lang_fields, "Shop three-language fields") {
    auto* page = new SectionPage(QStringLiteral("Shop three-language fields"));
    // The controllers live as long as the page.
    auto* names = new zk::ShopLangControllers(zk::ShopLabels({{"en", "Green tea"}, {"zh", "绿茶"}}));
    auto* intros = new zk::ShopLangControllers;
    QObject::connect(page, &QObject::destroyed, [names, intros] {
        delete names;
        delete intros;
    });
    zk::ShopLangFieldsArgs name;
    name.controllers = names;
    name.mainLang = QStringLiteral("en");
    name.label = QStringLiteral("Name");
    name.icon = zk::AppIcons::icon(zk::AppIcon::translate, Qt::gray);
    name.maxLength = 32;
    name.key = QStringLiteral("demo_name");
    auto* nameFields = new zk::ShopLangFields(name);
    nameFields->setFixedWidth(360);
    page->add(QStringLiteral("Main language en, 32 characters each"), nameFields);
    zk::ShopLangFieldsArgs intro;
    intro.controllers = intros;
    intro.mainLang = QStringLiteral("ms");
    intro.label = QStringLiteral("Introduction");
    intro.maxLength = 500;
    intro.lines = 3;
    intro.error = QStringLiteral("Please enter an introduction.");
    intro.errors = {{QStringLiteral("zh"), QStringLiteral("This text is too long.")}};
    intro.key = QStringLiteral("demo_intro");
    auto* introFields = new zk::ShopLangFields(intro);
    introFields->setFixedWidth(360);
    page->add(QStringLiteral("Main language ms, 3 lines, the page's error and one of zh"), introFields);
    return page;
}
