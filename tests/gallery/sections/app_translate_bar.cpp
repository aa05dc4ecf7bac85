#include "gallery/gallery_section.h"
#include "support/kit_fakes.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_translate_bar.h"

ZK_GALLERY_SECTION(app_translate_bar, "Translate bar") {
    auto* page = new SectionPage(QStringLiteral("Translate bar"));
    // The fake answers at once; it lives as long as the page.
    auto* service = new zk::test::FakeTranslateService;
    service->answer = QMap<QString, QString>{{QStringLiteral("title"), QStringLiteral("Fresh coffee beans")}};
    QObject::connect(page, &QObject::destroyed, [service] { delete service; });

    auto* offered = new zk::TranslateHandle(zk::TranslateHandle::news, QStringLiteral("n1"), service, page);
    page->add(QStringLiteral("Offered (the button loads and shows)"), new zk::AppTranslateBar(offered));

    auto* shown = new zk::TranslateHandle(zk::TranslateHandle::product, QStringLiteral("p1"), service, page);
    [[maybe_unused]] auto done = shown->toggle();  // answers at once
    page->add(QStringLiteral("Showing the translation"), new zk::AppTranslateBar(shown, QMargins(8, 0, 8, 0)));
    return page;
}
