/*
 * Loads the review queue page by page and carries each approval, rejection, language change or
 * link opening through to its end. The view calls decide, pickLang and open, which launch act,
 * changeLang and openLink; those put their questions through the callbacks in m_deps and then call
 * the repository or the link opener. m_deciding holds the ids under decision, and m_langs the
 * languages saved here. A question or request can outlast the controller, so the tasks test a
 * QPointer after the wait before they touch members again.
 */
#include "features/staff/admin_console/admin_news_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "models/staff/admin/admin_news_rules.h"
#include "page_parts/staff/kit/parse_list.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/staff/admin/admin_repository.h"

#include <QPointer>

namespace zk {

AdminNewsController::AdminNewsController(AdminNewsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    AdminRepository* repository = m_deps.repository;
    // The loader captures the repository pointer rather than this, so a list still held elsewhere
    // never reaches into a deleted controller. A coroutine lambda's captures live in the lambda,
    // not in the coroutine frame, hence keepCaptures.
    m_paged = std::make_shared<AdminPagedState<ReviewItem>>(
        keepCaptures([repository](int page) -> QCoro::Task<std::optional<QList<ReviewItem>>> {
            if (!repository) co_return std::nullopt;
            const Result result = co_await repository->reviewQueue(page);
            co_return parseList(&ReviewItem::fromMap, result);
        }),
        &AdminNewsController::keyOf);
}

void AdminNewsController::onInit() {
    BaseController::onInit();
    retranslate();
}

void AdminNewsController::retranslate() { updateTitle(zk::tr(QStringLiteral("admin_news"))); }

bool AdminNewsController::linkOpens(const QString& url) { return ExternalBrowserLauncher::allowsExternal(url); }

QString AdminNewsController::langOf(const ReviewItem& item) const {
    // changeLang leaves the listed item as it was, so the saved value has to win: an article
    // listed as "en" and saved as "zh" shows "zh".
    return m_langs.value(keyOf(item), item.detail.lang);
}

QCoro::Task<bool> AdminNewsController::act(ReviewItem item, bool approve) {
    const QString newsid = keyOf(item);
    if (!m_deps.repository || m_deciding.contains(newsid)) co_return false;
    // Marked before the first wait, so a second decision on the same id returns false even while
    // the reason is still being picked.
    m_deciding.insert(newsid);
    QPointer<AdminNewsController> self = this;
    QString reason;
    if (!approve) {
        const QStringList presets = adminRejectPresets();
        std::optional<QString> picked;
        if (m_deps.pickReason) picked = co_await m_deps.pickReason(presets);
        if (!self) co_return false;
        // Dismissed or without a picker, no rejection is sent; the id is freed so the row can be
        // decided later.
        if (!picked) {
            m_deciding.remove(newsid);
            co_return false;
        }
        reason = *picked;
    }
    const int action = approve ? 1 : 2;
    const Result result = co_await m_deps.repository->moderate(newsid, action, reason, item.ver);
    if (!self) co_return false;
    // Freed whatever the outcome, or a row that stays could not be decided again.
    m_deciding.remove(newsid);
    switch (moderationOutcome(result)) {
        case ModerationOutcome::done:
            m_paged->remove(item);
            co_return true;
        case ModerationOutcome::reload: {
            // Not awaited: a QCoro task starts at once and runs on after its handle goes, so the
            // caller need not wait for the page.
            auto again = m_paged->reload();
            co_return false;
        }
        case ModerationOutcome::kept:
            break;
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> AdminNewsController::changeLang(ReviewItem item) {
    if (!m_deps.repository || !m_deps.pickLanguage) co_return std::nullopt;
    const QString newsid = keyOf(item);
    const QString present = langOf(item);
    QPointer<AdminNewsController> self = this;
    const std::optional<QString> picked = co_await m_deps.pickLanguage(present);
    if (!self || !picked || picked->isEmpty() || *picked == present) co_return std::nullopt;
    const Result result = co_await m_deps.repository->setNewsLang(newsid, *picked);
    if (!self || result.isFailure()) co_return std::nullopt;
    m_langs.insert(newsid, *picked);
    showSnackBar(zk::tr(QStringLiteral("saved")), MessageType::success);
    co_return QString(*picked);
}

QCoro::Task<bool> AdminNewsController::openLink(QString url) {
    if (!linkOpens(url) || !m_deps.confirmOpen || !m_deps.openUrl) co_return false;
    QPointer<AdminNewsController> self = this;
    const bool yes = co_await m_deps.confirmOpen(url);
    if (!self || !yes) co_return false;
    co_return co_await m_deps.openUrl(url);
}

void AdminNewsController::decide(ReviewItem item, bool approve, std::function<void(bool)> done) {
    // Everything is passed as a parameter, which the coroutine frame keeps; captures would die
    // with this temporary lambda at the first wait.
    launch([](QPointer<AdminNewsController> self, ReviewItem item, bool approve,
              std::function<void(bool)> done) -> QCoro::Task<> {
        if (!self) co_return;
        const bool gone = co_await self->act(std::move(item), approve);
        if (self && done) done(gone);
    }(this, std::move(item), approve, std::move(done)));
}

void AdminNewsController::pickLang(ReviewItem item, std::function<void(QString)> onSaved) {
    launch([](QPointer<AdminNewsController> self, ReviewItem item, std::function<void(QString)> onSaved) -> QCoro::Task<> {
        if (!self) co_return;
        const std::optional<QString> saved = co_await self->changeLang(std::move(item));
        if (self && saved && onSaved) onSaved(*saved);
    }(this, std::move(item), std::move(onSaved)));
}

AdminWordsController& AdminNewsController::words() {
    if (!m_words) m_words = new AdminWordsController(m_deps.words, this);
    return *m_words;
}

void AdminNewsController::open(QString url) {
    launch([](QPointer<AdminNewsController> self, QString url) -> QCoro::Task<> {
        if (self) co_await self->openLink(std::move(url));
    }(this, std::move(url)));
}

}  // namespace zk
