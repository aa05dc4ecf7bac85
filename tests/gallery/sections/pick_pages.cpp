// The real currency and language pick pages, opened from the kit's fields: the
// product opens the currency page only from later features, so the gallery is
// where it can be seen. Each page opens in a window of its own.
#include "core/controller/base_controller.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "features/system/pages/ui/register_system_pages.h"
#include "gallery/gallery_section.h"
#include "locales/locales.h"
#include "services/country/ui/country_pick_service.h"
#include "support/kit_fakes.h"
#include "themes/themes.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_lang_field.h"

namespace zk::gallery::pick_pages_section {

// Registers obj under I for as long as owner lives, unless an I is there already.
template <typename I, typename T>
void lend(QObject* owner, T* obj) {
    if (tryFind<I>()) {
        delete obj;
        return;
    }
    Registry::instance().bind<I>(obj, {}, false, owner);
    QObject::connect(owner, &QObject::destroyed, [obj] { delete obj; });
}

// Fills the kit's port with obj for as long as owner lives, unless it holds one already.
template <typename I, typename T>
void lendPort(QObject* owner, ExtRef<I> KitPorts::*port, T* obj) {
    if (kitPorts().*port) {
        delete obj;
        return;
    }
    kitPorts().*port = obj;
    QObject::connect(owner, &QObject::destroyed, [port, obj] {
        if ((kitPorts().*port).get() == obj) kitPorts().*port = nullptr;
        delete obj;
    });
}

}  // namespace zk::gallery::pick_pages_section

ZK_GALLERY_SECTION(pick_pages, "Currency and language pick pages") {
    namespace s = zk::gallery::pick_pages_section;
    auto* page = new SectionPage(QStringLiteral("Currency and language pick pages"));
    s::lend<zk::RootNavigator>(page, new zk::test::FakeNavigator);
    s::lend<zk::Locales>(page, new zk::Locales(QLocale(QStringLiteral("en_US")), false));
    zk::Registry& reg = zk::Registry::instance();
    s::lendPort<zk::FiatPicker>(page, &zk::KitPorts::fiatPicker, new zk::FiatPickService(zk::find<zk::RootNavigator>(), reg));
    s::lendPort<zk::LanguagePicker>(page, &zk::KitPorts::languagePicker,
                                    new zk::LanguagePickService(zk::find<zk::Locales>(), zk::find<zk::RootNavigator>(), reg));
    auto wide = [](QWidget* w) {
        w->setMinimumWidth(360);
        return w;
    };
    zk::AppFiatFieldArgs fiat;
    fiat.value = QStringLiteral("MYR");
    fiat.onChanged = [](const QString&) {};
    fiat.label = QStringLiteral("Currency");
    page->add(QStringLiteral("Tap: the currency pick page"), wide(new zk::AppFiatField(fiat)));
    zk::AppFiatFieldArgs fiats = fiat;
    fiats.multi = true;
    fiats.values = {QStringLiteral("MYR"), QStringLiteral("SGD")};
    fiats.onChangedMulti = [](const QStringList&) {};
    page->add(QStringLiteral("Tap: the currency pick page, several"), wide(new zk::AppFiatField(fiats)));
    page->add(QStringLiteral("Tap: the language pick page"),
              wide(new zk::AppLangField({QStringLiteral("en_US"), [](const QString&) {}, QStringLiteral("Language"),
                                         std::nullopt, false})));
    return page;
}
