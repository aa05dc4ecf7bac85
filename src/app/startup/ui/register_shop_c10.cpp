/*
 * Adds sharing of shop products and stores, and the cards that result from it, to chat, news and
 * the storefront. registerShopC10 builds the share sheet with its link and QR actions, adds the
 * chat and news actions, then registers the news block widgets, the storefront's share point and
 * the chat hooks for shop card messages. A share runs from the sheet's list of actions through the
 * picked row to that action's run. The sheet and the card bubbles belong to the registry, and the
 * callbacks keep plain pointers to them, so the registry must outlive those callbacks.
 */
#include "app/startup/ui/register_shop_c10.h"

#include "app/startup/app_extensions.h"
#include "core/feature_gate/feature_gate.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/chat/room/im_room_engine.h"
#include "features/shop/share/shop_card_bubbles.h"
#include "features/shop/share/shop_share.h"
#include "features/shop/share/ui/shop_card_bubble.h"
#include "features/shop/share/ui/shop_share_sheet_view.h"
#include "models/shop/common/shop_values.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_route_state.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/ui/forward_picker.h"
#include "services/shop/share/shop_card_msg.h"
#include "services/shop/share/shop_chat_spans.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_card_ref_view.h"
#include "services/shop/share/ui/shop_link_copy.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/store/ui/shop_store_links.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "widgets/app_block_editing.h"
#include "widgets/app_block_view.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_c10_detail {

// An unopened burn-after-reading message.
bool burning(const ChatMessage& m) {
    // Both parts must hold: with burnSecs 5 the message burns while its state is normal and stops
    // once the state changes; with 0 it never does.
    return m.burnSecs() >= 1 && m.state == MsgState::normal;
}

// What the QR cards show and save.
struct QrParts {
    ShopMediaPorts ports;
    // Used for a store's QR page only; the product card takes its cover through ports.
    UrlMediaCache* icons = nullptr;
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> entries;
};

bool isProduct(const ShopShareTarget& t) {
    return t.kind == ShopShareTarget::Kind::product;
}

// The product's QR card: its link, cover and title (the id when untitled), saved as "product-<id>.png".
QList<QWidget*> productQrContent(const ShopShareTarget& t, const QrParts& parts) {
    // The ids go into a link and a file name: only shop ids do.
    if (!shopIdValid(t.merchantid) || !shopIdValid(t.productid)) return {};
    AppQrCardArgs card;
    card.data = ShopStoreLink::ofProduct(t.merchantid, t.productid);
    ShopMediaImageArgs cover;
    cover.media = t.cover;
    cover.name = t.title;
    cover.size = 40;
    cover.radius = 8;
    cover.merchantid = t.merchantid;
    cover.productid = t.productid;
    cover.ports = parts.ports;
    card.leading = new ShopMediaImage(std::move(cover));
    card.title = t.title.isEmpty() ? t.productid : t.title;
    card.caption = zk::tr(QStringLiteral("qr_card_shop_product_hint"));
    const QString fileName = QStringLiteral("product-") + t.productid + QStringLiteral(".png");
    // Without an entries callback the card's own entries stay unset. The callback and file name
    // are copied because they are called later, with the widget to capture.
    if (parts.entries) {
        auto entries = parts.entries;
        card.entries = [entries, fileName](QWidget* capture) {
            return entries(capture, fileName, QStringLiteral("shop_product_qr"));
        };
    }
    auto* qr = new AppQrCard(std::move(card));
    qr->setObjectName(QStringLiteral("shop_product_qr_card"));
    return {qr};
}

QCoro::Task<> openQr(ShopShareTarget t, QrParts parts) {
    if (isProduct(t)) {
        // The same check as in productQrContent, made before the page opens: there, bad ids give
        // an empty list, which would leave a page with no card.
        if (!shopIdValid(t.merchantid) || !shopIdValid(t.productid)) co_return;
        auto opening =
            openAppQrPage([t, parts] { return productQrContent(t, parts); }, zk::tr(QStringLiteral("shop_product_qr")));
        co_await opening;
        co_return;
    }
    // For a store target, title and cover serve as the store's name and logo.
    ShopStoreQrArgs args;
    args.merchantid = t.merchantid;
    args.name = t.title;
    args.logo = t.cover;
    args.ports = parts.ports;
    args.icons = parts.icons;
    args.entries = parts.entries;
    auto opening = openShopStoreQr(std::move(args));
    co_await opening;
}

// "copy_link" (10) and "qr" (20), offered where links are.
QList<ShopShareAction> builtins(QrParts parts) {
    ShopShareAction copy;
    copy.id = QStringLiteral("copy_link");
    copy.order = 10;
    copy.icon = QStringLiteral("link");
    copy.label = [](const ShopShareTarget& t) {
        return zk::tr(isProduct(t) ? QStringLiteral("shopv_copy_product_link")
                                   : QStringLiteral("shopcln_copy_store_link"));
    };
    copy.when = [](const ShopShareTarget& t) { return shopShareLinkOk(t); };
    // This lambda is a coroutine but captures nothing, so its body doesn't need the lambda object
    // once it has started. The target is a by-value parameter and lives in the coroutine itself.
    copy.run = [](QObject*, ShopShareTarget t) -> QCoro::Task<> {
        if (isProduct(t))
            shopCopyProductLink(t.merchantid, t.productid);
        else
            shopCopyStoreLink(t.merchantid);
        co_return;
    };
    ShopShareAction qr;
    qr.id = QStringLiteral("qr");
    qr.order = 20;
    qr.icon = QStringLiteral("qr");
    qr.label = [](const ShopShareTarget& t) {
        return zk::tr(isProduct(t) ? QStringLiteral("shop_product_qr") : QStringLiteral("shopcln_store_qr_row"));
    };
    // The QR code carries the same link, so both actions are offered or hidden together.
    qr.when = copy.when;
    qr.run = [parts](QObject*, ShopShareTarget t) { return openQr(std::move(t), parts); };
    return {copy, qr};
}

// The sheet, then the chosen action while the page that opened it is still there.
QCoro::Task<> openSheet(const ShopShareSheet* sheet, QPointer<QObject> context, bool hadContext,
                        ShopShareTarget target) {
    // The list is taken once, before the sheet opens. The answer is an index into this copy, so
    // actions registered meanwhile can't shift the choice.
    const QList<ShopShareAction> actions = sheet->actionsFor(target);
    if (actions.isEmpty()) co_return;
    OverlayHost* host = OverlayHost::of(qobject_cast<QWidget*>(context.data()));
    if (!host) co_return;
    QList<ShopShareRow> rows;
    for (const ShopShareAction& a : actions) rows.append({a.id, a.icon, a.label ? a.label(target) : a.id});
    auto opening = AppFormSheet::open(shopShareSheetView(rows), host);
    const std::any answer = co_await opening;
    const int* picked = std::any_cast<int>(&answer);
    // Nothing runs when the sheet closed without an index, when the index is outside 0 to size -
    // 1, or when the page went away during the wait. A null context alone doesn't tell a page that
    // went away from one that was never given; hadContext does.
    if (!picked || *picked < 0 || *picked >= actions.size() || (hadContext && !context)) co_return;
    // A copy held by this coroutine, so the action's run function stays alive until the awaited
    // task ends.
    const ShopShareAction chosen = actions.at(*picked);
    if (!chosen.run) co_return;
    auto running = chosen.run(context.data(), std::move(target));
    co_await running;
}

QWidget* blockCard(ShopServices* shop, ShopCardPictures* pictures, const ShopCardRef& ref, QWidget* parent) {
    ShopCardRefArgs args;
    args.batcher = &shop->cards();
    args.pictures = pictures;
    return new ShopCardRefView(ref, ShopViewMode::thumb, std::move(args), parent);
}

void registerBlocks(KitPorts& kit, ShopServices* shop, ShopCardPictures* pictures) {
    // The editor gets a widget even for a missing block or unreadable data: an outlined box with
    // 48 pixels of space in place of the card, numbered 0 when there is no block.
    kit.blockEditorExtras.add(
        [shop, pictures](QWidget* parent, const std::shared_ptr<AppEditBlock>& block) -> QWidget* {
            auto* box = new QFrame(parent);
            box->setObjectName(QStringLiteral("news_shop_block_") + QString::number(block ? block->number : 0));
            box->setProperty("variant", QStringLiteral("outlined"));
            auto* col = new QVBoxLayout(box);
            col->setContentsMargins(8, 8, 8, 8);
            if (const std::optional<ShopCardRef> ref = block ? shopBlockRef(block->data) : std::nullopt) {
                // The card must be in the box before the loop below, which makes every widget
                // found inside, nested ones included, ignore the mouse.
                col->addWidget(blockCard(shop, pictures, *ref, box));
            } else {
                col->addSpacing(48);
            }
            // The block moves or goes as a whole: its card takes no tap.
            for (QWidget* child : box->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        });
    kit.blockViewExtras.add([shop, pictures](QWidget* parent, const AppViewBlock& block) -> QWidget* {
        const std::optional<ShopCardRef> ref = shopBlockRef(block.data);
        // Data without a shop reference gives a widget of size 0 by 0, so the caller gets a real
        // widget and the block takes no room.
        if (!ref) {
            auto* empty = new QWidget(parent);
            empty->setFixedSize(0, 0);
            return empty;
        }
        QWidget* card = blockCard(shop, pictures, *ref, parent);
        card->setObjectName(QStringLiteral("news_shop_view_") + ref->key());
        return card;
    });
}

void openLogin(AuthRouteState* routes, const QString& then) {
    // The return route is stored before the login page opens. Without route state it still travels
    // as the "then" parameter.
    if (routes) routes->setAfterLoginRoute(then);
    openRoute(RouteId::guideLogin, {{QStringLiteral("then"), then}});
}

// The pointers are guarded because the service or the room engine may go away between picking a
// chat and sending. No service means false; no engine means only an empty local id. Any result
// other than sent counts as failure.
QCoro::Task<bool> sendCard(QPointer<ImService> im, QPointer<ImRoomEngine> engine, Conversation target, QString text) {
    if (!im) co_return false;
    ImOutgoing out;
    out.convType = target.convtype;
    out.id = target.id;
    out.content = std::move(text);
    out.cid = engine ? engine->nextLocalId() : QString();
    out.kind = MsgKind::shopCard;
    const SendResult result = co_await im->sendText(std::move(out));
    co_return result == SendResult::sent;
}

QCoro::Task<> publishNews(QVariantMap shop) {
    // The try covers opening the page and waiting for it, so any std::exception from either ends
    // the share quietly.
    try {
        auto opening = pushRoute(RouteId::newsPublish, {}, std::any(QVariantMap{{QStringLiteral("shop"), shop}}));
        co_await opening;
    } catch (const std::exception&) {
        // No window yet: nothing to publish on.
    }
}

void registerActions(ShopShareSheet* sheet, const ShopC10Deps& deps) {
    ShopServices* shop = deps.shop;
    AuthRouteState* routes = deps.routes;
    // Asked anew at each share, so a later sign-in or sign-out counts. A missing accountSn
    // callback or an empty value means signed out.
    const auto signedIn = [shop] { return shop->deps().accountSn && !shop->deps().accountSn().isEmpty(); };
    const auto login = [routes](QString then) { openLogin(routes, then); };
    // Without a chat service only the chat action is left out; news is still registered.
    if (deps.im) {
        QPointer<ImService> im(deps.im);
        QPointer<ImRoomEngine> engine(deps.engine);
        ShopShareChatDeps chat;
        chat.signedIn = signedIn;
        chat.login = login;
        // The lambda is a coroutine with a capture, and captures live in the lambda object, not in
        // the coroutine. keepCaptures is needed so that im is still there when the picker answers.
        chat.pick = keepCaptures([im]() -> QCoro::Task<std::optional<Conversation>> {
            if (!im) co_return std::nullopt;
            co_return co_await ForwardPicker::show(im->conversations().get().toList(), im->friends().get());
        });
        chat.send = [im, engine](Conversation target, QString text) {
            return sendCard(im, engine, std::move(target), std::move(text));
        };
        chat.toast = [](QString text, bool failed) {
            SnackbarUtil::say(text, failed ? MessageType::fail : MessageType::success);
        };
        ShopShareAction action;
        action.id = QStringLiteral("chat");
        action.order = 30;
        action.icon = QStringLiteral("chat");
        action.label = [](const ShopShareTarget&) { return zk::tr(QStringLiteral("shopshare_to_chat")); };
        // The gate is asked each time the action is checked, so switching the feature takes effect
        // without registering again.
        action.when = [](const ShopShareTarget&) { return FeatureGate::isOn(QStringLiteral("shop_card")); };
        action.run = [chat](QObject*, ShopShareTarget target) { return shopShareToChat(chat, std::move(target)); };
        sheet->registerAction(std::move(action));
    }
    ShopShareNewsDeps news;
    news.signedIn = signedIn;
    news.login = login;
    news.publish = &publishNews;
    ShopShareAction action;
    action.id = QStringLiteral("news");
    action.order = 40;
    action.icon = QStringLiteral("news");
    action.label = [](const ShopShareTarget&) { return zk::tr(QStringLiteral("shopshare_to_news")); };
    // A restricted target never gets the news action; the chat action makes no such test here.
    action.when = [](const ShopShareTarget& target) { return !target.restricted; };
    action.run = [news](QObject*, ShopShareTarget target) { return shopShareToNews(news, std::move(target)); };
    sheet->registerAction(std::move(action));
}

void registerCardHooks(ImKindHooks& kinds, ShopServices* shop, ShopCardBubbles* bubbles, ShopCardPictures* pictures) {
    namespace b = shop_card_bubble;
    kinds.setText(MsgKind::shopCard, [](const ChatMessage& m) { return zk::tr(shopCardPreviewKey(m.content)); });
    ImKindBubble bubble;
    // Size and paint both pass burning(m) to bubbles, so the measured box fits what is drawn. An
    // unopened burning message that shows no card is measured by its preview line, not by its
    // content.
    bubble.size = [bubbles](const ChatMessage& m, bool, const QFont& font, int maxWidth) {
        const bool card = bubbles->showsCard(m.content, burning(m));
        if (card) return b::size(true, QString(), font, maxWidth);
        const QString line = burning(m) ? zk::tr(shopCardPreviewKey(m.content)) : ShopCardMsg::textOf(m.content);
        return b::size(false, line, font, maxWidth);
    };
    bubble.paint = [bubbles, pictures](QPainter* p, const QRect& box, const ChatMessage& m, bool, const QFont& font,
                                       const ImBubbleColors& colors) {
        const ShopCardLook look = bubbles->look(m.content, burning(m));
        // While there is no picture source or the look names no picture, paint gets a null image.
        const QImage picture = pictures && look.picture ? pictures->picture(*look.picture, look.owner) : QImage();
        b::paint(p, box, look, font, {colors.text, colors.muted, colors.fill}, picture);
    };
    bubble.tap = [bubbles](const ChatMessage& m, bool, QObject*) {
        // The look is worked out again at the tap, so the tap follows the card's present state.
        // Retry loads again, a product or store with its card opens, and other states do nothing.
        const ShopCardLook look = bubbles->look(m.content, burning(m));
        if (look.state == ShopCardLook::State::retry) bubbles->retry(m.content);
        if ((look.state == ShopCardLook::State::product || look.state == ShopCardLook::State::store) && look.card)
            shopOpenCard(*look.card);
    };
    // A bubble's look depends on the card data, the pictures and the feature gate, so each must
    // report changes. Without one of them a shown bubble could stay out of date until something
    // else redraws it.
    bubble.watch = [bubbles, pictures](QObject* ctx, std::function<void()> changed) {
        bubbles->revision().changes(ctx, [changed](int) { changed(); });
        if (pictures)
            QObject::connect(pictures, &ShopCardPictures::ready, ctx, [changed](const QString&) { changed(); });
        FeatureGate::watch(ctx, changed);
    };
    kinds.setBubble(MsgKind::shopCard, std::move(bubble));
    ImKindCopy copy;
    copy.can = [](const QString& content) { return ShopCardMsg::copyable(content); };
    copy.copy = [](const QString& content) {
        const std::optional<ShopCardMsgData> card = ShopCardMsg::parse(content);
        // Content that doesn't parse, or links that aren't available, copies nothing and gives no
        // message.
        if (!card || !ShopStoreLink::available()) return;
        // Kind 1 is a product card and needs both ids; any other kind copies the store's link.
        if (card->kind == 1)
            shopCopyProductLink(card->merchantid, card->productid);
        else
            shopCopyStoreLink(card->merchantid);
    };
    kinds.setCopy(MsgKind::shopCard, std::move(copy));
    ImKindForward forward;
    forward.can = [](const QString& content) { return ShopCardMsg::parse(content).has_value(); };
    forward.body = [shop](QString content) {
        return ShopCardMsg::forwardBody(&shop->cards(), std::move(content), [] {
            SnackbarUtil::say(zk::tr(QStringLiteral("shop_card_gone")), MessageType::error);
        });
    };
    kinds.setForward(MsgKind::shopCard, std::move(forward));
    ImTextLinks links;
    links.spans = [](const QString& text) {
        QList<ImTextLink> out;
        // Text without a link leaves early, before it is split into spans.
        if (!shopChatHasLink(text)) return out;
        for (const ShopChatSpan& span : shopChatSpans(text))
            if (span.link) out.append(ImTextLink{span.start, int(span.text.size())});
        return out;
    };
    // The index counts links only, in the order spans lists them. With text, link, text, link and
    // index 1, the second span is passed at count 0 and the fourth opens. Both callbacks must
    // split the text the same way, or a tap opens the wrong link; an index past the last link
    // opens nothing.
    links.open = [](const QString& text, int index) {
        int at = 0;
        for (const ShopChatSpan& span : shopChatSpans(text)) {
            if (!span.link) continue;
            if (at++ == index) {
                shopOpenLink(*span.link);
                return;
            }
        }
    };
    kinds.setTextLinks(std::move(links));
}

}  // namespace register_shop_c10_detail

ShopShareUi registerShopC10(Registry& reg, AppExtensions& extensions, ShopC10Deps deps) {
    namespace d = register_shop_c10_detail;
    ShopServices* shop = deps.shop;
    // Without shop services nothing is registered, and the caller gets an empty ShopShareUi.
    if (!shop) return {};
    d::QrParts qr;
    qr.ports = shop->mediaPorts();
    qr.icons = shop->shopIcons();
    qr.entries = deps.qrEntries;
    // The sheet starts with orders 10 and 20; registerActions adds 30 for chat, when there is a
    // chat service, and 40 for news.
    ShopShareSheet* sheet = reg.put(std::make_unique<ShopShareSheet>(d::builtins(std::move(qr))), {}, true);
    d::registerActions(sheet, deps);
    d::registerBlocks(extensions.kit, shop, deps.pictures);
    if (ShopStorefrontParts* storefront = deps.storefront) {
        storefront->shareAvailable = [sheet](const ShopShareTarget& target) { return sheet->available(target); };
        // hadContext is false here, so openSheet doesn't take the null context for a closed page
        // and drop the choice.
        storefront->share = [sheet](ShopShareTarget target) {
            // The point names no page: the sheet opens over the window shown.
            runDetached(d::openSheet(sheet, nullptr, false, std::move(target)), QStringLiteral("shop share sheet"));
        };
    }
    // Created before the card hooks, which capture this pointer for measuring, painting, taps and
    // change notices.
    auto* bubbles = reg.put(std::make_unique<ShopCardBubbles>(&shop->cards()), {}, true);
    d::registerCardHooks(extensions.imKinds, shop, bubbles, deps.pictures);
    // No failure of the last account's cards keeps this one's from loading.
    extensions.session.addSessionReset(QStringLiteral("shop card bubbles"),
                                       [bubbles](const QString&) { bubbles->clear(); });
    return {sheet, bubbles};
}

}  // namespace zk
