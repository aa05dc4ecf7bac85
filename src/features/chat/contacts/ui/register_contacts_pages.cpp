/*
 * Registers the contact list, the friend page and the add-friend page with the router, each as a
 * PageSpec whose binding puts a controller into the route's registry and whose page builder looks
 * it up there and hands it to a new view. The friend and add-friend bindings read the route's
 * arguments first, since their controllers need them at construction. The ports in the deps are
 * captured by value in the lambdas, which run long after registerContactsPages() has returned.
 */
#include "features/chat/contacts/ui/register_contacts_pages.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/chat/contacts/add_friend_controller.h"
#include "features/chat/contacts/contacts_controller.h"
#include "features/chat/contacts/ui/add_friend_view.h"
#include "features/chat/contacts/ui/contacts_view.h"
#include "features/chat/contacts/ui/friend_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/chat/im/ui/copyable_id.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

namespace register_contacts_detail {

// Typed arguments win over the URL: when the page carries a Json that is not an object, the result
// is an empty object and the query is not read. Otherwise the query becomes text values, so
// "?sn=42" gives {"sn": "42"}.
Json argsOf(const RoutePage& page) {
    if (const auto* j = std::any_cast<Json>(&page.arguments)) return j->is_object() ? *j : Json::object();
    Json args = Json::object();
    for (auto it = page.query.constBegin(); it != page.query.constEnd(); ++it) args[toStd(it.key())] = toStd(it.value());
    return args;
}

// A missing key and an explicit null both give an empty string, so callers need one test.
QString textOf(const Json& args, const char* key) {
    const auto it = args.find(key);
    return it == args.end() || it->is_null() ? QString() : jsonText(*it);
}

}  // namespace register_contacts_detail

void registerContactsPages(ContactsPagesDeps deps) {
    namespace d = register_contacts_detail;
    PeopleDeps people = deps.people;
    // Fill in the default prompt before the bindings below copy people, or their controllers would
    // get an empty function.
    if (!people.prompt)
        people.prompt = [](QString title, QString initial, int maxLength) {
            PromptOptions options;
            options.initial = initial;
            options.maxLength = maxLength;
            return promptDialog(std::move(title), std::move(options));
        };
    const ImAvatarPorts ports = deps.avatars;
    const ContactAvatarMaker avatars = [ports](const ContactAvatarSpec& s) -> QWidget* {
        return new ImAvatar(ports, ImAvatarSpec{s.sn, s.avatar, s.remark, s.name, s.radius, false, s.greyed});
    };
    {
        PageSpec spec;
        spec.bindings.push_back(
            bindController<ContactsController>([people] { return std::make_unique<ContactsController>(people); }));
        spec.page = [avatars](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new ContactsView(page.registry->find<ContactsController>(), avatars, parent);
        };
        AppPages::setPage(RouteId::imContacts, std::move(spec));
    }
    {
        PageSpec spec;
        // The binding runs later, when a route opens, and the FriendPages object may be gone by
        // then; the QPointer then reads null and setLive() is skipped.
        QPointer<FriendPages> pages(deps.friendPages);
        spec.bindings.push_back(RouteBinding{[people, pages](const RoutePage& page) {
            Registry& registry = routeRegistry(page);
            // A scope that already holds the controller keeps it, so applying the binding again
            // neither replaces a controller in use nor reads the arguments a second time.
            if (routeScopeHolds<FriendController>(registry, {})) return;
            const Json args = d::argsOf(page);
            const QString sn = d::textOf(args, "sn").trimmed();
            const QString safety = d::textOf(args, "safety");
            // Exact match on "true" or "1"; other text, such as "TRUE" or "yes", leaves the flag
            // off.
            const bool revealSafety = safety == QLatin1String("true") || safety == QLatin1String("1");
            BaseBinding<FriendController> binding(
                [people, sn, pages, revealSafety] {
                    auto controller = std::make_unique<FriendController>(people, sn);
                    // Set before the controller is published through setLive() or found by the
                    // view, so neither sees it without the flag.
                    controller->setRevealSafety(revealSafety);
                    if (pages) pages->setLive(controller.get());
                    return controller;
                },
                DepMode::create);
            binding.apply(registry);
        }});
        spec.page = [avatars](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new FriendView(page.registry->find<FriendController>(), avatars, parent);
        };
        AppPages::setPage(RouteId::imFriend, std::move(spec));
    }
    {
        PageSpec spec;
        spec.bindings.push_back(RouteBinding{[people](const RoutePage& page) {
            Registry& registry = routeRegistry(page);
            // Same guard as for the friend page: an existing controller in this scope is kept with
            // the arguments it was made from.
            if (routeScopeHolds<AddFriendController>(registry, {})) return;
            const Json args = d::argsOf(page);
            BaseBinding<AddFriendController> binding(
                [people, args] { return std::make_unique<AddFriendController>(people, args); }, DepMode::create);
            binding.apply(registry);
        }});
        const QrSharePorts qrShare = deps.qrShare;
        AddFriendQrParts qr;
        qr.entries = [qrShare](QWidget* capture) {
            return QrShare::entries(capture, QStringLiteral("my-qrcode.png"), QStringLiteral("add_friend_qr"), qrShare);
        };
        qr.idLine = [](const QString& sn) -> QWidget* { return new CopyableId(sn, zk::tr(QStringLiteral("sn"))); };
        spec.page = [avatars, qr](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new AddFriendView(page.registry->find<AddFriendController>(), avatars, qr, parent);
        };
        AppPages::setPage(RouteId::imAddFriend, std::move(spec));
    }
}

}  // namespace zk
