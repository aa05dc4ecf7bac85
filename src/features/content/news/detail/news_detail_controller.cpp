/*
 * Runs one news article's page between the repository and the observable values the page shows.
 * onInit starts load, which fills the counts and the detail, then fetches the user-content area
 * and starts the view countdown if the article is published. User actions change those values or
 * call the repository, and successful likes and changed rants are announced to other pages.
 * Handlers that wait for a reply hold a QPointer to the controller and test it before touching
 * members again, because the page can go away meanwhile. onClose hands the current counts back to
 * the feed cache.
 */
#include "features/content/news/detail/news_detail_controller.h"

#include "core/translator.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_media_rules.h"
#include "services/content/news/news_resident.h"
#include "services/content/news/news_service.h"
#include "widgets/translate_handle.h"

#include <QPointer>

#include <algorithm>

namespace zk {

NewsDetailController::NewsDetailController(NewsDetailDeps deps, QString newsid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_newsid(std::move(newsid)) {}

NewsDetailController::~NewsDetailController() = default;

void NewsDetailController::onInit() {
    BaseController::onInit();
    launch(load());
}

// False until a detail is loaded, so likes and view reports are refused before then.
bool NewsDetailController::published() const {
    const auto& d = m_detail.get();
    return d && d->card.state == 2;
}

NewsConfig NewsDetailController::config() const {
    return m_deps.service ? m_deps.service->config().get() : NewsConfig{};
}

// The handle is a child of this controller, so Qt deletes it along with the controller.
TranslateHandle& NewsDetailController::translate() {
    if (!m_translate) m_translate = new TranslateHandle(TranslateHandle::news, m_newsid, m_deps.translate, this);
    return *m_translate;
}

// An article with no language given is still offered, since there is nothing to ask
// needsTranslation about.
bool NewsDetailController::offersTranslation() const {
    const auto& d = m_detail.get();
    if (!d || !d->translatable) return false;
    return !m_deps.needsTranslation || d->lang.isEmpty() || m_deps.needsTranslation(d->lang);
}

// Only the change since loading is added, because the loaded heat is taken as the base. With heat
// 100, likes going from 10 to 11 and rants from 2 to 4, the result is 100 + 1 - 2 = 99.
qint64 NewsDetailController::shownHeat() const {
    const auto& d = m_detail.get();
    if (!d) return 0;
    return d->card.heat + (m_likes.get() - d->card.likes) - (m_rants.get() - d->rants);
}

// Also used to refresh the page after a staff note. A failed load raises the failed flag but
// leaves an earlier detail and its counts in place.
QCoro::Task<> NewsDetailController::load() {
    QPointer<NewsDetailController> self = this;
    m_failed.set(false);
    const Result r = co_await m_deps.repository->detail(m_newsid);
    if (!self || isClosed()) co_return;
    if (r.isFailure() || !r.value() || !r.value()->is_object()) {
        m_failed.set(true);
        co_return;
    }
    const NewsDetail d = NewsDetail::fromMap(*r.value());
    m_liked.set(d.liked);
    m_likes.set(d.card.likes);
    m_rants.set(d.rants);
    m_comments.set(d.card.comments);
    // Set after the counts, so code that reacts to the new detail reads counts from the same load.
    m_detail.set(d);
    // An unpublished article gets no area and no countdown. If a timer from an earlier load still
    // fires, reportView stops at published().
    if (d.card.state != 2) {
        m_area.set(std::nullopt);
        co_return;
    }
    // Launched rather than awaited, so a slow area request does not hold back the view countdown.
    launch(reloadArea());
    m_viewTimer.reset();
    // Seconds become milliseconds, so 3 gives 3000; a negative setting counts as 0.
    const qint64 delayMs = std::max<qint64>(0, config().viewminseconds) * 1000;
    m_viewTimer = m_deps.time.oneShot(delayMs, [self] {
        if (self) self->reportView();
    });
}

// When the loader yields nothing, the area already held stays as it is.
QCoro::Task<> NewsDetailController::reloadArea() {
    if (!m_deps.loadArea) co_return;
    QPointer<NewsDetailController> self = this;
    const std::optional<UgcAreaData> area = co_await m_deps.loadArea(m_newsid);
    if (!self || isClosed() || !area) co_return;
    onArea(*area);
}

// A form without a count leaves the number from the article untouched instead of resetting it to
// zero.
void NewsDetailController::onArea(const UgcAreaData& area) {
    m_area.set(area);
    const UgcFormArea comment = area.form(QStringLiteral("comment"));
    if (comment.hasCount) m_comments.set(comment.count);
    const UgcFormArea rant = area.form(QStringLiteral("rant"));
    if (rant.hasCount) m_rants.set(rant.count);
}

// Reached from both the timer and scrolling. The flag is raised before the request goes out, so
// whichever comes second finds it set and returns.
void NewsDetailController::reportView() {
    if (m_viewed || !published()) return;
    m_viewed = true;
    m_viewTimer.reset();
    // Not waited for: a failed report is not repeated.
    [](NewsRepository* repository, QString newsid) -> QCoro::Task<> { co_await repository->view(std::move(newsid)); }(
                                                       m_deps.repository, m_newsid);
}

// A page too short to scroll has a largest offset of 0; it is left to the timer, which also avoids
// a division by zero. With viewminscroll at 0.5, an offset of 600 out of 1000 gives 0.6 and
// reports.
void NewsDetailController::onScrolled(double offset, double maxExtent) {
    if (m_viewed || maxExtent <= 0) return;
    if (offset / maxExtent >= config().viewminscroll) reportView();
}

// Shows the new state at once and puts the old one back if the request fails: not liked with 10
// likes becomes liked with 11, then returns to 10 on failure. m_liking turns away further taps
// until the reply arrives, so two requests cannot overlap.
QCoro::Task<> NewsDetailController::toggleLike() {
    if (!published() || m_liking) co_return;
    QPointer<NewsDetailController> self = this;
    m_liking = true;
    if (m_deps.likeHaptic) m_deps.likeHaptic();
    const bool before = m_liked.get();
    const qint64 count = m_likes.get();
    const bool on = !before;
    m_liked.set(on);
    m_likes.set(std::max<qint64>(0, count + (on ? 1 : -1)));
    // The account that asked: a reply after a switch changes no one else's lists.
    const QString sn = m_deps.service ? m_deps.service->account() : QString();
    const Result r = co_await m_deps.repository->like(m_newsid, on);
    // Only a destroyed controller stops here. A closed one still announces a successful like,
    // since other pages need it; just the rollback is skipped after closing.
    if (!self) co_return;
    m_liking = false;
    if (r.isSuccess()) {
        notifyNewsChange(NewsChange{NewsChangeKind::like, m_newsid, on}, sn, m_deps.cache, m_deps.service);
        co_return;
    }
    if (isClosed()) co_return;
    m_liked.set(before);
    m_likes.set(count);
}

// Here previous is the reader's earlier choice and rant.mine the present one, with 0 meaning none.
// A count in the form wins; otherwise going from 0 to 2 adds one, 2 to 0 takes one away, and 2 to
// 3 leaves the total alone. An unchanged choice refreshes the area but announces nothing.
void NewsDetailController::onRant(const UgcFormArea& rant, int previous) {
    if (isClosed()) return;
    if (m_area.get()) m_area.set(m_area.get()->withForm(QStringLiteral("rant"), rant));
    if (rant.mine == previous) return;
    if (rant.hasCount) {
        m_rants.set(rant.count);
    } else if (previous == 0) {
        m_rants.set(m_rants.get() + 1);
    } else if (rant.mine == 0) {
        m_rants.set(std::max<qint64>(0, m_rants.get() - 1));
    }
    const QString sn = m_deps.service ? m_deps.service->account() : QString();
    notifyNewsChange(NewsChange{NewsChangeKind::rant, m_newsid, rant.mine != 0}, sn, m_deps.cache, m_deps.service);
    if (rant.mine != 0) toast(zk::tr(QStringLiteral("news_rant_done")), MessageType::success);
}

// Returns the count after limiting, which may differ from the sum asked for: 2 comments with a
// change of -5 gives 0.
qint64 NewsDetailController::onCommentsChanged(qint64 change) {
    m_comments.set(std::clamp<qint64>(m_comments.get() + change, 0, kMaxCount));
    return m_comments.get();
}

// Takes the area the switch sheet returned, or fetches it again when there is none. The area
// revision rises only if the comment form's state or its switch really changed.
QCoro::Task<> NewsDetailController::onSwitched(std::optional<UgcAreaData> area) {
    if (isClosed()) co_return;
    QPointer<NewsDetailController> self = this;
    // Packs both facts into one string for comparison: state 1 with the switch off gives "1:0",
    // state 1 with no switch entry gives "1:", and no area gives ":".
    const auto compare = [this] {
        const auto& a = m_area.get();
        if (!a) return QStringLiteral(":");
        const bool sw = a->owner ? a->owner->switches.value(QStringLiteral("comment"), true) : true;
        return QString::number(static_cast<int>(a->form(QStringLiteral("comment")).state)) + QLatin1Char(':') +
               (a->owner && a->owner->switches.contains(QStringLiteral("comment")) ? QString::number(sw) : QString());
    };
    // Must be taken before onArea or reloadArea replaces the area, or both sides would always be
    // equal.
    const QString before = compare();
    if (area) {
        onArea(*area);
    } else {
        co_await reloadArea();
        // compare captures this directly, so it must not run once the controller is gone.
        if (!self) co_return;
    }
    if (!isClosed() && compare() != before) bumpAreaRev();
}

bool NewsDetailController::share() {
    const auto& d = m_detail.get();
    if (!d) return false;
    // The repository and id are passed as parameters because a coroutine keeps its parameters,
    // while captures would die with the temporary lambda. Nothing waits for the reply, so the text
    // goes out whatever the server answers.
    [](NewsRepository* repository, QString newsid) -> QCoro::Task<> { co_await repository->share(std::move(newsid)); }(
                                                       m_deps.repository, m_newsid);
    const QString text = d->card.title + QLatin1Char('\n') + zk::tr(QStringLiteral("news_share_from"));
    if (m_deps.share) m_deps.share(text);
    return true;
}

// The caller gets the outcome even if the page has gone; only the message is dropped then.
QCoro::Task<bool> NewsDetailController::report(QString targetid, int reason, QString detail, QString evidenceurl) {
    QPointer<NewsDetailController> self = this;
    const Result r =
        co_await m_deps.repository->report(std::move(targetid), reason, std::move(detail), std::move(evidenceurl));
    if (!self) co_return r.isSuccess();
    if (r.isSuccess()) toast(zk::tr(QStringLiteral("report_done")), MessageType::success);
    co_return r.isSuccess();
}

void NewsDetailController::removeEverywhere() {
    if (!m_deps.cache) return;
    NewsFeedCache::removeCard(*m_deps.cache, m_newsid);
    NewsResident::removeCard(*m_deps.cache, m_newsid);
}

QCoro::Task<bool> NewsDetailController::deleteMine() {
    QPointer<NewsDetailController> self = this;
    const Result r = co_await m_deps.repository->remove(m_newsid);
    if (!self) co_return r.isSuccess();
    if (r.isSuccess()) removeEverywhere();
    co_return r.isSuccess();
}

// Without a staff call this returns false, so act does not leave the page.
QCoro::Task<bool> NewsDetailController::operate(int action, QString reason) {
    if (!m_deps.moderate) co_return false;
    QPointer<NewsDetailController> self = this;
    const Result r = co_await m_deps.moderate(m_newsid, action, std::move(reason));
    if (!self) co_return r.isSuccess();
    if (r.isSuccess()) {
        removeEverywhere();
        toast(zk::tr(QStringLiteral("admin_done")), MessageType::success);
    }
    co_return r.isSuccess();
}

// A blank note sends an empty object. Otherwise the trimmed text is stored under the app's
// language, so " Hi " with "en" sends {"en": "Hi"}. Success loads the article again to show the
// result.
QCoro::Task<> NewsDetailController::setOfficialNote(QString note) {
    if (!m_deps.officialNote) co_return;
    QPointer<NewsDetailController> self = this;
    const QString text = note.trimmed();
    Json map = Json::object();
    if (!text.isEmpty()) {
        const QString lang = m_deps.appLang ? m_deps.appLang() : QString();
        map[lang.toStdString()] = text.toStdString();
    }
    const Result r = co_await m_deps.officialNote(m_newsid, std::move(map));
    if (!self || isClosed() || r.isFailure()) co_return;
    co_await load();
}

bool NewsDetailController::canOperate() const {
    return m_deps.canOperate && m_deps.canOperate();
}

// The loaded card with its heat, likes and comments replaced by the page's present values. Before
// anything is loaded there is no card, and onClose then writes nothing back.
std::optional<NewsCard> NewsDetailController::writeBackCard() const {
    const auto& d = m_detail.get();
    if (!d) return std::nullopt;
    NewsCard card = d->card;
    card.heat = shownHeat();
    card.likes = m_likes.get();
    card.comments = m_comments.get();
    return card;
}

QString NewsDetailController::sourceName(const NewsDetail& detail) {
    return newsSourceName(detail.card.source, detail.sourceurl);
}

bool NewsDetailController::sourceOpens(const NewsDetail& detail) {
    return newsSourceOpens(detail.sourceurl);
}

bool NewsDetailController::openSource() {
    const auto& d = m_detail.get();
    if (!d || !sourceOpens(*d) || !m_deps.openExternal) return false;
    m_deps.openExternal(d->sourceurl);
    return true;
}

// An entry needs both the right reader and a handler to open it, apart from the staff entries and
// the owner's delete, which are listed without checking their handlers. An owner whose article is
// in state 3, with no owner view in the area, gets edit and delete.
QStringList NewsDetailController::moreEntries() const {
    QStringList out;
    const auto& d = m_detail.get();
    if (!d) return out;
    const bool live = d->card.state == 2;
    const auto& area = m_area.get();
    const std::optional<UgcOwnerView> owner = area ? area->owner : std::nullopt;
    // False while no area or owner view has arrived, so the owner's entries that depend on it stay
    // out until then.
    const auto can = [&](UgcOwnerView::Perm p) { return owner && owner->can(p); };
    if (live && !d->mine && m_deps.pickReport) out << news_more::report;
    if (d->mine && live && can(UgcOwnerView::switchKinds) && !owner->switches.isEmpty() && m_deps.openSettings) {
        out << news_more::ugc;
    }
    if (d->mine && live && can(UgcOwnerView::openStats) && m_deps.openStats) out << news_more::stats;
    if (d->mine && can(UgcOwnerView::blockAuthors) && m_deps.openBlocks) out << news_more::blocks;
    if (live && canOperate()) out << news_more::note << news_more::hide << news_more::remove;
    if (d->mine && d->card.state == 3 && m_deps.openEdit) out << news_more::edit;
    if (d->mine) out << news_more::mine;
    return out;
}

// With nothing to offer, the sheet is not opened at all.
QCoro::Task<> NewsDetailController::moreTask() {
    const QStringList entries = moreEntries();
    if (entries.isEmpty() || !m_deps.pickMore) co_return;
    QPointer<NewsDetailController> self = this;
    const std::optional<QString> entry = co_await m_deps.pickMore(entries);
    if (!self || isClosed() || !entry) co_return;
    co_await act(*entry);
}

// Checks the handler again for the chosen entry, since the entry arrives as a plain string; an
// unknown one does nothing. A dismissed dialog ends the action without a request.
QCoro::Task<> NewsDetailController::act(QString entry) {
    QPointer<NewsDetailController> self = this;
    const auto& d = m_detail.get();
    if (!d || isClosed()) co_return;
    // Copied because d refers to the live value, which a reload may replace while a dialog is
    // open.
    const NewsDetail detail = *d;
    const auto leave = [self] {
        if (self && self->m_deps.back) self->m_deps.back();
    };
    if (entry == news_more::report && m_deps.pickReport) {
        const std::optional<ReportInput> input = co_await m_deps.pickReport();
        if (!self || !input) co_return;
        co_await report(m_newsid, input->reason, input->detail, input->evidenceurl);
    } else if (entry == news_more::ugc && m_deps.openSettings) {
        const auto& area = m_area.get();
        if (!area) co_return;
        // The sheet may call back long after this coroutine has ended, so the callback tests the
        // controller itself and launches a fresh task.
        m_deps.openSettings(*area, [self](std::optional<UgcAreaData> switched) {
            if (self && !self->isClosed()) self->launch(self->onSwitched(std::move(switched)));
        });
    } else if (entry == news_more::stats && m_deps.openStats) {
        m_deps.openStats(m_newsid);
    } else if (entry == news_more::blocks && m_deps.openBlocks) {
        m_deps.openBlocks();
    } else if (entry == news_more::note && m_deps.promptNote) {
        const std::optional<QString> text = co_await m_deps.promptNote(detail.officialnote);
        if (!self || !text) co_return;
        co_await setOfficialNote(*text);
    } else if ((entry == news_more::hide || entry == news_more::remove) && m_deps.pickReason) {
        const bool hide = entry == news_more::hide;
        const QString title = hide ? QStringLiteral("admin_hide") : QStringLiteral("admin_delete");
        const int action = hide ? kHide : kDelete;
        const std::optional<QString> reason = co_await m_deps.pickReason(title);
        if (!self || !reason) co_return;
        // The page is left only on success; after a failure the reader stays on the article.
        if (co_await operate(action, *reason)) leave();
    } else if (entry == news_more::edit && m_deps.openEdit) {
        // With no canPublish check, editing is allowed. Deletion below is the opposite: without a
        // confirmDelete dialog, sure stays false and nothing is deleted.
        bool may = true;
        if (m_deps.canPublish) may = co_await m_deps.canPublish();
        if (!self || !may) co_return;
        m_deps.openEdit(detail);
    } else if (entry == news_more::mine) {
        bool sure = false;
        if (m_deps.confirmDelete) sure = co_await m_deps.confirmDelete();
        if (!self || !sure) co_return;
        if (co_await deleteMine()) leave();
    }
}

// The countdown is dropped first, so closing early does not lead to a timed view report.
void NewsDetailController::onClose() {
    m_viewTimer.reset();
    if (m_deps.cache) {
        if (const auto card = writeBackCard()) NewsFeedSync::syncToFeed(*m_deps.cache, *card);
    }
    BaseController::onClose();
}

void NewsDetailController::toast(const QString& text, MessageType type) const {
    if (m_deps.toast) m_deps.toast(text, type);
}

}  // namespace zk
