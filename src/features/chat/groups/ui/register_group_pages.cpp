/*
 * Binds the group routes to their controllers and views. One set of ports is split into the
 * dependency bundles of the list, group, creation and search pages, and the bindings and page
 * builders capture these by value because they run later, when a route opens. A page's binding
 * puts its controller into the registry and the page builder then looks it up there, so a page
 * without its binding would find none. The helpers at the top give the group controller its QR
 * page, action sheets and friend picker as plain callbacks.
 */
#include "features/chat/groups/ui/register_group_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/registry.h"
#include "core/router/route.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/chat/groups/group_avatar_upload.h"
#include "features/chat/groups/ui/group_entry_views.h"
#include "features/chat/groups/ui/group_list_view.h"
#include "features/chat/groups/ui/group_view.h"
#include "models/files/file_record.h"
#include "platform/image/file_picker.h"
#include "routing/app_pages.h"
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/files/file_service.h"
#include "services/chat/im/im_media_types.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/ui/copyable_id.h"
#include "services/chat/im/ui/friend_pick_list.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace register_group_pages_detail {

// The ports are copied into the builder, so it stays usable after the argument is gone. Passing a
// null parent is allowed here; the QR page does so and hands the picture to its card.
GroupAvatarBuilder avatarBuilder(const ImAvatarPorts& ports) {
    return [ports](const QString& sn, const QString& avatar, const QString& name, int radius, bool group, QWidget* parent) -> QWidget* {
        return new ImAvatar(ports, ImAvatarSpec{sn, avatar, QString(), name, qreal(radius), group, false}, parent);
    };
}


// Closes the QR page a control of it stands in: a plain page over the shells,
// on top while its own control is pressed, so it goes as its back button would.
void closeQrPage(QWidget* inside) {
    // A control that is gone or hidden no longer proves that its page is on top, and popping then
    // could take away another page. This also makes a second close do nothing.
    if (!inside || !inside->isVisible()) return;
    RootNavigator* nav = nearestNavigator(inside);
    if (nav && nav->canPop()) nav->pop();
}

// Not a coroutine itself: it hands a content builder to openAppQrPage and returns that task. The
// builder captures copies of the reference parameters, so it does not depend on the caller's
// objects when it runs.
QCoro::Task<> showQrPage(GroupQrShow show, const GroupAvatarBuilder& avatar, const GroupCardSharePorts& share,
                const QrSharePorts& qrShare) {
    const QString title = zk::tr(QStringLiteral("group_qr"));
    auto builder = [show, avatar, share, qrShare]() -> QList<QWidget*> {
        QList<QWidget*> out;
        // A group without a name goes by its id, both on the card and in the picture.
        const QString name = show.info.name.isEmpty() ? show.info.id : show.info.name;
        // No payload means there is no code to draw, so a text takes the card's place. The id and
        // the reset button are still added below, which leaves a way to ask for a new code.
        if (show.payload.isEmpty()) {
            auto* failed = new QLabel(zk::tr(QStringLiteral("group_qr_failed")));
            failed->setTextFormat(Qt::PlainText);
            failed->setObjectName(QStringLiteral("group_qr_failed"));
            failed->setProperty("textRole", QStringLiteral("muted"));
            failed->setAlignment(Qt::AlignCenter);
            failed->setMinimumHeight(180);
            out << failed;
        } else {
            AppQrCardArgs args;
            args.data = show.payload;
            args.leading = avatar(show.info.id, show.info.avatar, name, 20, true, nullptr);
            args.title = name;
            args.caption = zk::tr(QStringLiteral("qr_card_join_group_hint"));
            // Taken out so that the entries callback carries these two values and not the whole
            // show with its reset callback.
            const GroupInfo info = show.info;
            const QString payload = show.payload;
            args.entries = [share, qrShare, info, payload](QWidget* capture) -> QList<QWidget*> {
                AppCircleEntryArgs send;
                send.icon = AppIcon::chatBubble;
                send.label = zk::tr(QStringLiteral("group_send_card"));
                send.key = QStringLiteral("group_qr_card_send");
                // The share can outlast the page. Once the widget is destroyed this pointer reads
                // null and closeQrPage returns at once.
                QPointer<QWidget> page(capture);
                // The closing is handed over as a callback, so shareGroupCard decides when the
                // page goes. A click handler cannot await, hence the detached run.
                send.onTap = [share, info, payload, page] {
                    auto close = [page] { closeQrPage(page); };
                    runDetached(shareGroupCard(share, info, payload, close), QStringLiteral("group card"));
                };
                // A group with the id 42 is saved as "group-42.png".
                const QString fileName = QStringLiteral("group-") + info.id + QStringLiteral(".png");
                return QrShare::entries(capture, fileName, QStringLiteral("group_qr"), qrShare,
                                        {new AppCircleEntry(std::move(send))});
            };
            auto* card = new AppQrCard(args);
            card->setObjectName(QStringLiteral("group_qr_card"));
            out << card;
        }
        out << new CopyableId(show.info.id, QStringLiteral("ID"));
        if (show.canReset) {
            auto* reset = new QPushButton(zk::tr(QStringLiteral("group_qr_reset")));
            reset->setObjectName(QStringLiteral("group_qr_reset"));
            reset->setProperty("variant", QStringLiteral("text"));
            const auto again = show.reset;
            // The page closes first and the reset runs after it, so whatever the reset shows does
            // not end up under the old code. With an empty callback the button just closes the
            // page.
            QObject::connect(reset, &QPushButton::clicked, reset, [reset, again] {
                closeQrPage(reset);
                if (again) again();
            });
            out << reset;
        }
        return out;
    };
    return openAppQrPage(std::move(builder), title);
}

// The group page's action sheets: the name of the row picked.
QCoro::Task<std::optional<QString>> pickAction(QString name, QList<GroupSheetEntry> entries) {
    // Builds one row for each entry and waits for the sheet's answer, which is the entry's name
    // and not its label, so callers compare names and not shown text.
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    auto* v = new QVBoxLayout(sheet);
    for (const GroupSheetEntry& e : entries) {
        AppActionRowArgs a;
        a.label = e.label;
        // The name is copied because the entries are gone once this function returns, while the
        // sheet stays open. The std::any has to hold a QString, the type sheetAnswer is asked for
        // below.
        a.onTap = [sheet, key = e.name] { closeOverlay(sheet, std::any(key)); };
        auto* row = new AppActionRow(a);
        row->setObjectName(e.name);
        v->addWidget(row);
    }
    return sheetAnswer<QString>(sheet);
}

// The friend picker of the invitation: friends (state 1) not left out, by a search.
QCoro::Task<std::optional<QStringList>> pickMembers(QPointer<ImService> im, ImAvatarPorts avatars, QSet<QString> leaveOut,
                                                    QString title) {
    // With the service gone the answer is an already finished task without a value, so the caller
    // needs no separate case for it.
    if (!im) return readyTask(std::optional<QStringList>());
    return sheetAnswer<QStringList>(new MemberPickSheet(im->friends(), leaveOut, title, avatars));
}

}  // namespace register_group_pages_detail

std::pair<QString, QString> groupRouteArgs(const std::any& arguments) {
    // The pointer form of any_cast gives null for empty arguments or another type instead of
    // throwing, and both then end as two empty strings.
    const Json* map = std::any_cast<Json>(&arguments);
    if (!map || !map->is_object()) return {};
    // A missing key and a null value read alike: {"name": null} gives "" for the id and "" for the
    // name.
    const auto text = [map](const char* key) {
        const auto it = map->find(key);
        return it == map->end() || it->is_null() ? QString() : jsonText(*it);
    };
    return {text("id"), text("name")};
}

void registerGroupPages(GroupPagesDeps deps) {
    namespace d = register_group_pages_detail;
    // Without either of these no page is set at all, not even those that could do with one of
    // them.
    if (!deps.repo || !deps.im) return;
    const GroupAvatarBuilder avatar = d::avatarBuilder(deps.avatars);
    GroupViewParts parts{avatar, deps.time};

    GroupListDeps list;
    list.repo = deps.repo;
    list.im = deps.im;
    list.shell = deps.shell;
    list.addIcon = AppIcons::themed(AppIcon::addCircle);
    // The window's dialogs are looked up at each question, not at registration. Where there are
    // none the answer is no, so an action that waits for a yes does not go ahead. The group page
    // reuses this callback.
    list.confirm = [](ConfirmDialogArgs args) {
        Dialogs* dialogs = windowDialogs();
        return dialogs ? dialogs->confirmDialog(std::move(args)) : readyTask(false);
    };
    PageSpec listPage;
    listPage.bindings.push_back(
        bindController<GroupListController>([list] { return std::make_unique<GroupListController>(list); }));
    listPage.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new GroupListView(page.registry->find<GroupListController>(), parts, parent);
    };
    AppPages::setPage(RouteId::imGroups, std::move(listPage));

    GroupDeps group;
    group.repo = deps.repo;
    group.im = deps.im;
    group.groupKeys = deps.groupKeys;
    group.shell = deps.shell;
    group.confirm = list.confirm;
    group.prompt = [](QString title, QString initial, int lines) {
        PromptOptions options;
        options.initial = initial;
        options.maxLines = lines;
        return promptDialog(std::move(title), std::move(options));
    };
    // The callbacks below live on in the stored page, so they watch the service through a QPointer
    // and each handles the case that it is gone.
    QPointer<ImService> im(deps.im);
    const ImAvatarPorts ports = deps.avatars;
    group.pickMembers = [im, ports](QSet<QString> leaveOut, QString title) {
        return d::pickMembers(im, ports, std::move(leaveOut), std::move(title));
    };
    const auto picker = deps.picker;
    QPointer<FileService> files(deps.files);
    // The picker function itself is passed on, not its result, so the source is found when a
    // picture is chosen.
    group.uploadAvatar = [picker, files](QString groupId) { return uploadGroupAvatar(picker, files, std::move(groupId)); };
    group.openChat = deps.openChat;
    GroupCardSharePorts share;
    share.pickTarget = deps.pickTarget;
    share.nextLocalId = deps.nextLocalId;
    // A vanished service reports a failed send, so the card share still gets a result to act on.
    share.sendText = [im](ImOutgoing message) {
        return im ? im->sendText(std::move(message)) : readyTask(SendResult::failed);
    };
    const QrSharePorts qrShare = deps.qrShare;
    group.showQr = [avatar, share, qrShare](GroupQrShow show) {
        return d::showQrPage(std::move(show), avatar, share, qrShare);
    };
    group.closeGroupPages = deps.closeGroupPages;
    group.sheets.pickAction = &d::pickAction;
    group.sheets.showText = [](QString title, QString text) { return sheetShown(groupNoticeSheet(title, text)); };
    PageSpec groupPage;
    // Written out here because the controller needs the id and name of the route being opened. A
    // scope that already holds a GroupController is left as it is, so applying the binding again
    // does not replace the controller and lose its state.
    groupPage.bindings.push_back(RouteBinding{[group](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<GroupController>(registry, {})) return;
        // Missing arguments do not stop the page: the controller is then created with an empty id
        // and name.
        const auto [id, name] = groupRouteArgs(page.arguments);
        BaseBinding<GroupController> binding([group, id, name] { return std::make_unique<GroupController>(group, id, name); },
                                             DepMode::create);
        binding.apply(registry);
    }});
    // GroupView keeps the controller by reference, so the registry's controller has to outlive the
    // view.
    groupPage.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new GroupView(page.registry->find<GroupController>(), parts, parent);
    };
    AppPages::setPage(RouteId::imGroup, std::move(groupPage));

    GroupEntryDeps entry;
    entry.repo = deps.repo;
    entry.im = deps.im;
    entry.shell = deps.shell;
    entry.openChatInstead = deps.openChatInstead;
    PageSpec newPage;
    newPage.bindings.push_back(
        bindController<GroupNewController>([entry] { return std::make_unique<GroupNewController>(entry); }));
    // The chosen list is passed on by reference and not copied here, so it stays the caller's. The
    // widget has no parent yet; the caller places it.
    const FriendPickBuilder pickList = [ports](QList<Friend> friends, const Rx<QStringList>& chosen,
                                               std::function<void(const QString&)> toggle) -> QWidget* {
        auto* list = new FriendPickList(std::move(friends), chosen, std::move(toggle), ports);
        list->setObjectName(QStringLiteral("group_new_pick"));
        return list;
    };
    const TimeSource time = deps.time;
    newPage.page = [pickList, time](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new GroupNewView(page.registry->find<GroupNewController>(), pickList, time, parent);
    };
    AppPages::setPage(RouteId::imGroupNew, std::move(newPage));

    PageSpec findPage;
    findPage.bindings.push_back(
        bindController<GroupFindController>([entry] { return std::make_unique<GroupFindController>(entry); }));
    findPage.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new GroupFindView(page.registry->find<GroupFindController>(), parts, parent);
    };
    AppPages::setPage(RouteId::imGroupFind, std::move(findPage));
}

}  // namespace zk
