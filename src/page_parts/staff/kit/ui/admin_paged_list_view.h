// The thin view over AdminPagedState: a header, the rows, and a foot showing
// the spinner, the failure with a retry, or the empty state; pulled down it
// reloads, scrolled within 400 of its end it asks for the next page.
#pragma once

#include "page_parts/staff/kit/admin_paged_state.h"
#include "widgets/ui/app_icons.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class AppRowColumn;
class PullRefresh;

struct AdminPagedListArgs {
    QWidget* header = nullptr;
    QString emptyText;  // "admin_queue_empty" when empty
    std::optional<AppIcon> emptyIcon;
};

class AdminPagedListView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kNearEnd = 400;
    enum class Foot { none, loading, failed, end, empty };

    explicit AdminPagedListView(AdminPagedListArgs args, QWidget* parent = nullptr);
    ~AdminPagedListView() override;

    // Set by the binding.
    std::function<void()> onNearEnd;
    std::function<void()> onRetry;
    std::function<QCoro::Task<>()> onRefresh;

    // The rows in order; widgets not listed any more are deleted (later). Rows
    // already shown keep their places, so a page appended lays out only itself.
    void setRows(const QList<QWidget*>& rows);
    void setFoot(Foot foot, const std::optional<LoadFailError>& error = std::nullopt);
    Foot foot() const { return m_foot; }
    QWidget* footWidget() const { return m_footWidget; }
    int rowCount() const;
    QWidget* header() const { return m_header; }
    // Checks the distance to the end now (after rows landed in a short list too).
    void checkNearEnd();

private:
    void queueNearEnd();
    AdminPagedListArgs m_args;
    bool m_nearEndQueued = false;
    QWidget* m_header = nullptr;
    AppRowColumn* m_rows = nullptr;
    QVBoxLayout* m_footBox = nullptr;
    QWidget* m_footWidget = nullptr;
    Foot m_foot = Foot::none;
    PullRefresh* m_pull = nullptr;
};

// Binds a state to its view: rows are built once per key and kept while
// their key is shown; the state lives as long as the view.
template <typename T>
void bindAdminPagedList(AdminPagedListView* view, std::shared_ptr<AdminPagedState<T>> state,
                        std::function<QWidget*(const T&)> rowOf, std::function<QString(const T&)> keyOf) {
    auto built = std::make_shared<QHash<QString, QPointer<QWidget>>>();
    QPointer<AdminPagedListView> guard = view;
    AdminPagedState<T>* s = state.get();
    s->onChanged = [guard, s, built, rowOf, keyOf] {
        if (!guard) return;
        QList<QWidget*> rows;
        QHash<QString, QPointer<QWidget>> next;
        for (const T& item : s->items()) {
            const QString key = keyOf(item);
            QPointer<QWidget> w = built->value(key);
            if (!w) w = rowOf(item);
            next.insert(key, w);
            rows.append(w);
        }
        *built = std::move(next);
        guard->setRows(rows);
        using Foot = AdminPagedListView::Foot;
        guard->setFoot(s->loading() ? Foot::loading
                       : s->failed() ? Foot::failed
                       : s->items().isEmpty() ? (s->ended() ? Foot::empty : Foot::none)
                                              : Foot::end,
                       s->error());
    };
    view->onNearEnd = [s] { auto more = s->next(); };
    view->onRetry = [s] { auto again = s->next(); };
    view->onRefresh = [s]() { return s->reload(); };
    // The state goes with the view.
    QObject::connect(view, &QObject::destroyed, view, [state]() mutable {
        state->onChanged = {};
        state.reset();
    });
    auto first = s->reload();
}

}  // namespace zk
