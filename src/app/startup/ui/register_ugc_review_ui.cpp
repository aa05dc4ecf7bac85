/*
 * Connects the review lists, the review tab of the storefront and the compose pages to the shared
 * user-content services. One function assembles the dependencies of a list body, and both the tab
 * and the full list page are built from it. Registration installs the openers and extends the post
 * menu's ports with a follow-up composer, so those ports have to exist by then. Media drafts hold
 * the file service weakly, and the gallery and video hooks are looked up at each tap.
 */
#include "app/startup/ui/register_ugc_review_ui.h"

#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "page_parts/content/ugc/ui/ugc_compose_media_draft.h"
#include "page_parts/content/ugc/ui/ugc_composer.h"
#include "page_parts/content/ugc/ui/ugc_review_compose_page.h"
#include "page_parts/content/ugc/ui/ugc_review_list_body.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ui/ugc_review_parts.h"
#include "services/content/ugc/ui/ugc_row_pictures.h"

#include <QPointer>

namespace zk {

UgcReviewListBodyDeps ugcReviewListDeps(UgcServices& ugc, const UgcReviewUiDeps& deps) {
    UgcReviewListBodyDeps d;
    d.list.repo = ugc.repository.get();
    // Takes the ports as they stand at this call. Lists built after registration get the follow-up
    // composer, while one built earlier keeps the ports without it.
    d.list.ports = ugc.actionPorts;
    d.list.notice = [](const QString& text) { SnackbarUtil::show(Result::fromSuccess(text)); };
    d.caches = deps.caches;
    // Without row pictures, avatar and onAvatar stay unset.
    if (ugc.rowPictures) {
        const UgcReviewPaintPorts paint = ugc.rowPictures->ports(&ugc.types);
        d.avatar = paint.avatar;
        d.onAvatar = paint.onArrived;
    }
    // A time source from the caller wins over the services' own; either way the list gets a copy.
    d.time = deps.time ? *deps.time : ugc.time;
    // Asked when a picture is tapped, so a gallery filled after start-up is heard.
    UgcServices* services = &ugc;
    d.images = [services](QWidget* context, QStringList urls, QStringList thumbs, int initial) {
        // An unfilled hook makes the tap do nothing.
        if (services->hooks.ugcImagesHook) services->hooks.ugcImagesHook(context, urls, thumbs, initial);
    };
    d.video = [services](QWidget* context, QString url, QString cover, QString base) {
        if (services->hooks.ugcVideoHook) services->hooks.ugcVideoHook(context, url, cover, base);
    };
    d.ratingSummary = [](const UgcRating& rating, QList<UgcTag> hotTags, std::function<void(UgcTag)> onTag,
                         QWidget* parent) -> QWidget* {
        UgcRatingSummaryArgs args;
        args.rating = rating;
        args.hotTags = std::move(hotTags);
        // Left unset when the caller has no tag handler, so the summary can tell that from a real
        // one; wrapping an empty function would hide the difference and throw when a tag is
        // tapped.
        if (onTag) args.onTag = [onTag](const UgcTag& tag) { onTag(tag); };
        return new UgcRatingSummary(std::move(args), parent);
    };
    return d;
}

UgcReviewListBody* ugcReviewsTab(UgcServices& ugc, const UgcReviewUiDeps& deps, int type, QString target,
                                 const Rx<int>* revision, QWidget* header,
                                 std::function<void(const UgcAreaData&)> onArea, QWidget* parent) {
    UgcReviewListBodyArgs args;
    args.type = type;
    args.target = std::move(target);
    // The body starts from the current revision and later follows its changes. With the revision
    // at 3 it is built with tick 3, and a move to 4 arrives as setReloadTick(4). Without a
    // revision the tick stays 0.
    args.reloadTick = revision ? revision->get() : 0;
    args.header = header;
    args.onArea = std::move(onArea);
    auto* body = new UgcReviewListBody(std::move(args), ugcReviewListDeps(ugc, deps), parent);
    if (revision) {
        QPointer<UgcReviewListBody> guard(body);
        // The body is passed as the context of the subscription, and the guard also covers a
        // change delivered after the body is destroyed.
        revision->changes(body, [guard](const int& tick) {
            if (guard) guard->setReloadTick(tick);
        });
    }
    return body;
}

namespace register_ugc_review_ui_detail {

// Returns a factory, so each call makes a draft of its own with its own limits and change
// callback. If the file service is gone by then, the draft is built with a null one.
auto mediaFactory(FileService* files) {
    QPointer<FileService> service(files);
    return [service](std::function<UgcCaps()> caps, std::function<void()> changed) {
        UgcMediaDraftDeps d;
        d.files = service;
        return std::make_unique<UgcMediaDraft>(std::move(caps), std::move(changed), d);
    };
}

}  // namespace register_ugc_review_ui_detail

// The openers keep a copy of deps and a pointer to ugc, so the parts that deps points to, and ugc
// itself, must outlive them.
void registerUgcReviewUi(UgcServices& ugc, ShopStorefrontParts& storefront, UgcReviewUiDeps deps) {
    UgcServices* services = &ugc;
    storefront.reviewsTab = [services, deps](int contentType, QString targetId, const Rx<int>* revision,
                                             QWidget* parent) -> QWidget* {
        // The storefront's tab has no header and no interest in the area data, so both are passed
        // empty.
        return ugcReviewsTab(*services, deps, contentType, std::move(targetId), revision, nullptr, {}, parent);
    };

    // Every area's way to its full list and to the filter sheet a hot tag opens.
    ugc.areaOpeners.list = keepCaptures([services, deps](QObject* context, int type, QString target, QString, UgcFilter filter,
                                            std::function<void()> onChanged) -> QCoro::Task<> {
        // The list's dependencies are built at each opening, which gives the page the action ports
        // in force then, including the composer added below.
        auto page = UgcReviewListPage::open(qobject_cast<QWidget*>(context), type, std::move(target), std::move(filter),
                                            std::move(onChanged), ugcReviewListDeps(*services, deps));
        co_await std::move(page);
    });
    ugc.areaOpeners.filter = [](QObject* context, UgcCaps caps, QList<UgcTag> hotTags, UgcFilter current,
                                QString presetTag) {
        return openUgcFilter(qobject_cast<QWidget*>(context), std::move(caps), std::move(hotTags), std::move(current),
                             std::move(presetTag));
    };

    // The follow-up under a review: the compose page with the follow-up's limits.
    if (ugc.actionPorts) {
        // Extends a copy and then swaps it in. Whoever already holds the earlier shared ports
        // keeps them unchanged, without the follow-up composer.
        auto ports = std::make_shared<UgcActionPorts>(*ugc.actionPorts);
        QPointer<FileService> files(deps.files);
        ports->composeFollowup = keepCaptures([files](QObject* context, UgcCaps caps,
                                         UgcActionPorts::FollowupSubmit submit) -> QCoro::Task<> {
            UgcComposePageArgs args;
            args.title = zk::tr(QStringLiteral("ugc_followup_title"));
            args.caps = caps;
            // Packs the page's three separate values into the one draft that the submit function
            // takes and returns its result to the page.
            args.onSubmit = [submit](QString text, QList<UgcRichSeg> rich, QList<UgcMedia> media) {
                return submit(UgcFollowupDraft{std::move(text), std::move(rich), std::move(media)});
            };
            UgcMediaDraftDeps media;
            // The weak pointer is read when the composer opens, so a file service destroyed since
            // registration arrives as null.
            media.files = files;
            args.makeMedia = UgcComposeMediaDraft::factory(media);
            auto page = UgcComposePage::open(qobject_cast<QWidget*>(context), std::move(args));
            co_await std::move(page);
        });
        ugc.actionPorts = ports;
    }
}

// Passes the page's own task through, so the caller's result is the one the compose page gives.
// The repository is borrowed, and ugc must stay alive while the page is open.
QCoro::Task<bool> openUgcReviewCompose(UgcServices& ugc, UgcReviewUiDeps deps, QWidget* context,
                                       QList<UgcComposeItem> items, QString sourceRef) {
    namespace d = register_ugc_review_ui_detail;
    UgcReviewComposePageDeps page;
    page.repo = ugc.repository.get();
    page.makeMedia = d::mediaFactory(deps.files);
    page.time = deps.time ? *deps.time : ugc.time;
    return UgcReviewComposePage::open(context, std::move(items), std::move(sourceRef), std::move(page));
}

}  // namespace zk
