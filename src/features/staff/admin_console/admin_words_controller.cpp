/*
 * Keeps a paged list of sensitive words loaded from the repository, and runs the search, the row
 * switch and the edit sheet against it. The coroutines do the work, and two of them answer whether
 * it took; the plain functions start them detached for callers that cannot await. Page loads read
 * the query from the controller, so it has to be set before the list reloads. Where a coroutine
 * uses the controller after an await, it checks a guarded pointer first.
 */
#include "features/staff/admin_console/admin_words_controller.h"

#include "core/keep_captures.h"
#include "page_parts/staff/kit/parse_list.h"
#include "core/uncaught_error.h"
#include "repositories/staff/admin/admin_repository.h"

#include <QPointer>

namespace zk {

AdminWordsController::AdminWordsController(AdminWordsDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    AdminRepository* repository = m_deps.repository;
    QPointer<AdminWordsController> self = this;
    m_paged = std::make_shared<AdminPagedState<SensitiveWord>>(
        keepCaptures([repository, self](int page) -> QCoro::Task<std::optional<QList<SensitiveWord>>> {
            if (!repository || !self) co_return std::nullopt;
            // The query is read at load time, not captured, so a later page follows the text of
            // the latest search.
            const Result result = co_await repository->words(page, self->m_query);
            co_return parseList(&SensitiveWord::fromMap, result);
        }),
        &AdminWordsController::keyOf);
}

QCoro::Task<> AdminWordsController::search(QString text) {
    m_query = text.trimmed();
    co_await m_paged->reload();
}

QCoro::Task<bool> AdminWordsController::setEnabled(SensitiveWord word, bool on) {
    if (!m_deps.repository) co_return false;
    QPointer<AdminWordsController> self = this;
    const Result result = co_await m_deps.repository->setWord(word.wordid, on);
    if (!self || result.isFailure()) co_return false;
    word.enabled = on;
    m_paged->replace(word);
    co_return true;
}

QCoro::Task<bool> AdminWordsController::edit(std::optional<SensitiveWord> entry) {
    if (!m_deps.repository || !m_deps.editSheet) co_return false;
    QPointer<AdminWordsController> self = this;
    const std::optional<AdminWordEdit> edited = co_await m_deps.editSheet(entry);
    if (!self || !edited || edited->word.trimmed().isEmpty()) co_return false;
    // The sheet edits only the word and the level; the rest goes back as it was.
    const QString lang = entry ? entry->lang : QString();
    const QString remark = entry ? entry->remark : QString();
    // For an existing entry its own word is sent back and the sheet supplies the level; a typed
    // word counts just for a new entry.
    const QString word = entry ? entry->word : edited->word.trimmed();
    const Result result = co_await m_deps.repository->saveWord(word, edited->level, lang, remark);
    if (!self || result.isFailure()) co_return false;
    // QCoro tasks start at once, so the reload runs on while true is returned without waiting for
    // it.
    auto again = m_paged->reload();
    co_return true;
}

void AdminWordsController::submitSearch(QString text) {
    // The lambda takes parameters instead of captures: parameters are moved or copied into the
    // coroutine frame, while captures would die with the temporary closure.
    runDetached([](QPointer<AdminWordsController> self, QString text) -> QCoro::Task<> {
        if (self) co_await self->search(std::move(text));
    }(this, std::move(text)), QStringLiteral("admin words search"));
}

void AdminWordsController::toggle(SensitiveWord word, bool on, std::function<void(bool)> done) {
    runDetached([](QPointer<AdminWordsController> self, SensitiveWord word, bool on,
                   std::function<void(bool)> done) -> QCoro::Task<> {
        if (!self) co_return;
        const bool took = co_await self->setEnabled(std::move(word), on);
        if (self && done) done(took);
    }(this, std::move(word), on, std::move(done)), QStringLiteral("admin words switch"));
}

void AdminWordsController::openEdit(std::optional<SensitiveWord> entry) {
    runDetached([](QPointer<AdminWordsController> self, std::optional<SensitiveWord> entry) -> QCoro::Task<> {
        if (self) co_await self->edit(std::move(entry));
    }(this, std::move(entry)), QStringLiteral("admin words edit"));
}

}  // namespace zk
