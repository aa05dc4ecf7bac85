// The sensitive words: a searched, paged list with a switch per entry, and a
// sheet to add a word or change an entry's level. A new search or a saved
// word starts the list over from page 1; a switch refused stays as it was.
#pragma once

#include "models/staff/admin/admin_words.h"
#include "page_parts/staff/kit/admin_paged_state.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminRepository;

// What the word sheet answers: the trimmed word and its level.
struct AdminWordEdit {
    QString word;
    int level = SensitiveWord::kBlock;
};

struct AdminWordsDeps {
    AdminRepository* repository = nullptr;
    // The sheet for a new word (none) or an entry; none when dismissed.
    std::function<QCoro::Task<std::optional<AdminWordEdit>>(std::optional<SensitiveWord> entry)> editSheet;
};

class AdminWordsController : public QObject {
    Q_OBJECT
public:
    explicit AdminWordsController(AdminWordsDeps deps, QObject* parent = nullptr);

    static QString keyOf(const SensitiveWord& w) { return w.wordid; }
    const std::shared_ptr<AdminPagedState<SensitiveWord>>& paged() const { return m_paged; }
    const QString& query() const { return m_query; }

    // A submitted search: the trimmed text, from page 1.
    QCoro::Task<> search(QString text);
    // True when the server took the new state (the row then shows it).
    QCoro::Task<bool> setEnabled(SensitiveWord word, bool on);
    // Adds (none) or changes an entry through the sheet; true when saved.
    QCoro::Task<bool> edit(std::optional<SensitiveWord> entry);
    // The view's intents; done hears whether the switch took.
    void submitSearch(QString text);
    void toggle(SensitiveWord word, bool on, std::function<void(bool)> done);
    void openEdit(std::optional<SensitiveWord> entry);

private:
    AdminWordsDeps m_deps;
    QString m_query;
    std::shared_ptr<AdminPagedState<SensitiveWord>> m_paged;
};

}  // namespace zk
