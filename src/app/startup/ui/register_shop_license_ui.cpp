/*
 * Adds the licence and pay method rows to the store console and sets the page of the licence
 * route. The route's binding creates the licence controller in the route's registry, and the page
 * factory then finds it, starts it and frames its view under a bar. From there the submit page can
 * be opened, which picks dates, asks before edits are lost and answers whether something was
 * submitted. One licence client, with the photo picker and uploader plugged in, is shared by the
 * visits and kept alive by the binding's closure.
 */
#include "app/startup/ui/register_shop_license_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "core/clock.h"
#include "core/controller/base_binding.h"
#include "core/controller/ui/view_scope.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/license/shop_license_controller.h"
#include "features/shop/license/shop_license_submit_controller.h"
#include "features/shop/license/ui/shop_license_view.h"
#include "features/shop/license/ui/shop_manage_d_entries.h"
#include "layout/ui/appbar_widget.h"
#include "platform/image/file_picker.h"
#include "repositories/shop/common/shop_license_api.h"
#include "routing/navigation.h"
#include "routing/app_pages.h"
#include "routing/pick_routes.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/files/file_service.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console_rows.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_license_ui_detail {

// One photograph from the window's picker, fitted within 1600 x 1600 and 2 MiB; none when nothing fits.
QCoro::Task<std::optional<ShopLicenseImage>> pickPhoto() {
    FilePickSource* picker = windowFilePicker();
    if (!picker) co_return std::nullopt;
    PickOptions o;
    o.width = ShopLicenseApi::kImageSide;
    o.height = ShopLicenseApi::kImageSide;
    o.shouldCompress = true;
    o.maxSize = ShopLicenseApi::kImageBytes;
    QList<PickedFileData> picked;
    // The wait is inside the try because a failure in the picker's task is thrown at the co_await.
    // A platform error is shown to the user and then counts as no photograph.
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        SnackbarUtil::show(Result::fromError(e.message()));
        co_return std::nullopt;
    }
    // The options ask for compression, but the size is checked again on the result: bytes exactly
    // at maxSize pass, one more gives none. Just the first picked file is looked at.
    if (picked.isEmpty() || picked.first().bytes.size() > o.maxSize) co_return std::nullopt;
    co_return ShopLicenseImage{picked.first().bytes, picked.first().name};
}

// Gives the stored file's key. The service is held by a guarded pointer because it may be gone by
// the time a photograph is uploaded; that case, a failed upload and an empty key all end as none.
QCoro::Task<std::optional<QString>> uploadPhoto(QPointer<FileService> files, ShopLicenseImage image) {
    if (!files) co_return std::nullopt;
    // The type is taken before the bytes are moved out of the image on the next line.
    const QString type = image.contentType();
    auto up = files->upload(std::move(image.bytes), type, image.name, QString::fromLatin1(ShopLicenseApi::kFileSort));
    const std::optional<FileRecord> stored = co_await up;
    if (!stored || stored->filekey.isEmpty()) co_return std::nullopt;
    co_return QString(stored->filekey);
}

QCoro::Task<std::optional<QDate>> pickDate(QString title, QDate initial, QDate minimum) {
    // The sheet's callback and this coroutine share the slot: the callback writes the date and the
    // coroutine reads it once the sheet is closed. Leaving without a confirm keeps it empty, so
    // the result is none.
    auto picked = std::make_shared<std::optional<QDate>>();
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::date;
    // The wheel works with date-times, so both dates are given as midnight and just the date part
    // is read back.
    a.initial = QDateTime(initial, QTime(0, 0));
    a.minimum = QDateTime(minimum, QTime(0, 0));
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *picked = v.dateTime->date();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
    const std::optional<QDate> chosen = *picked;
    co_return chosen;
}

// A page with the bar over body; the bar's back runs back.
QWidget* framed(BaseController* controller, QWidget* body, std::function<void()> back) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.backAction = std::move(back);
    bar.homeRoute = routePath(RouteId::shopMine);
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(new ViewScope(controller, body, page), 1);
    return page;
}

// Ends when the page closes, with true just for an answer that holds true. No navigator, an empty
// answer and an answer of false all give false.
QCoro::Task<bool> openSubmit(ShopLicenseApi* api, QString merchantid, ShopLicenseList list, QDateTime openedAt) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopLicenseSubmitPorts ports;
    ports.pickDate = &pickDate;
    ports.confirm = [](ConfirmDialogArgs a) { return confirmDialog(std::move(a)); };
    ports.fail = [](const QString& text) { SnackbarUtil::show(Result::fromError(text)); };
    auto* c = new ShopLicenseSubmitController(api, std::move(merchantid), std::move(list), std::move(openedAt),
                                              std::move(ports));
    c->updateTitle(zk::tr(QStringLiteral("shoplic_submit_title")));
    auto* body = new ShopLicenseSubmitView(*c);
    QPointer<ShopLicenseSubmitController> guard = c;
    QWidget* page = framed(c, body, [guard] {
        if (guard) guard->back();
    });
    // The page owns the controller from here on, so closing the page frees it; the callbacks reach
    // it through the guarded pointer for that reason.
    c->setParent(page);
    page->setObjectName(QStringLiteral("shoplic_submit_page"));
    // Escape and the back keys ask before the form's edits go, as the bar's back does.
    new AppBackGuard(
        page, [guard] { return guard && guard->state().get().dirty && !guard->state().get().submitting; },
        [guard] {
            if (guard) guard->back();
        });
    QObject::connect(c, &ShopLicenseSubmitController::closeWith, page,
                     [nav](std::optional<bool> done) { nav->pop(done ? std::any(*done) : std::any()); });
    const std::any answer = co_await nav->pushPlain(QStringLiteral("shop_license_submit"), {}, page, {});
    const bool* done = std::any_cast<bool>(&answer);
    co_return done&&* done;
}

// Finds the console's rows among the window's bags by their type and returns the first match, or
// null when no bag is of that type.
ShopConsoleRows* consoleRowsIn(AppExtensions& extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* rows = dynamic_cast<ShopConsoleRows*>(bag.get())) return rows;
    return nullptr;
}

// The console's pay methods and licence rows, from their entry list.
QList<ShopConsoleRow> dRows() {
    QList<ShopConsoleRow> out;
    for (const ShopManageDEntry& e : shopManageDEntries()) {
        ShopConsoleRow row;
        row.key = e.key;
        row.icon = e.icon;
        row.title = e.title();
        // The entry is copied into the closure, so the row doesn't depend on the list being
        // walked; open needs just the builder and copies that alone.
        row.visible = [e](const ShopManage& store) { return e.visibleTo(store.my); };
        row.open = [build = e.build](const ShopManage& store) { return build(store.merchantid); };
        out.append(std::move(row));
    }
    return out;
}

}  // namespace register_shop_license_ui_detail

void registerShopLicenseUi(AppExtensions& extensions, ShopLicenseUiDeps deps) {
    namespace d = register_shop_license_ui_detail;
    // This comes before the shop is tested, so the rows are added even without one. The console's
    // rows must already be among the window's bags.
    needPart(d::consoleRowsIn(extensions), "shopConsoleRows").d = &d::dRows;
    ShopServices* shop = deps.shop;
    if (!shop) return;
    // The time source is copied, so the page doesn't depend on the caller's object; without one
    // the system's is used.
    const TimeSource time = deps.time ? *deps.time : TimeSource::system();
    QPointer<FileService> files = deps.files;
    // The page's one client, as long as the route table keeps the page.
    auto api = std::make_shared<ShopLicenseApi>(
        ShopLicenseApi::over(&shop->repository(), &d::pickPhoto,
                             [files](ShopLicenseImage image) { return d::uploadPhoto(files, std::move(image)); }));
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[api, time](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // The binding may run again for a scope that already has its controller; leaving early
        // keeps that controller and its state.
        if (routeScopeHolds<ShopLicenseController>(registry, {})) return;
        const QString merchantid = page.param(QStringLiteral("merchantid"));
        BaseBinding<ShopLicenseController>(
            [api, time, merchantid] {
                ShopLicenseDeps ld;
                // The controller gets a plain pointer; the client behind it is owned by the shared
                // pointers in these closures.
                ld.api = api.get();
                ld.now = [time] {
                    // Falls back to the system time when the source has no clock.
                    return QDateTime::fromMSecsSinceEpoch(time.clock ? time.clock->nowMs()
                                                                     : QDateTime::currentMSecsSinceEpoch());
                };
                ld.confirm = [](ConfirmDialogArgs a) { return confirmDialog(std::move(a)); };
                ld.openSubmit = &d::openSubmit;
                return std::make_unique<ShopLicenseController>(std::move(ld), merchantid);
            },
            DepMode::create)
            .apply(registry);
    }});
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        // Relies on the binding above having run for this route, since the controller is looked up
        // and not created here.
        ShopLicenseController& c = find<ShopLicenseController>();
        c.start();
        // The back action is left empty here, unlike on the submit page, which asks about its
        // edits first.
        QWidget* page = d::framed(&c, new ShopLicenseView(c), {});
        page->setParent(parent);
        page->setObjectName(QStringLiteral("shoplic_page"));
        return page;
    };
    AppPages::setPage(RouteId::shopLicense, std::move(entry));
}

}  // namespace zk
