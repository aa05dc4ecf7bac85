// The list of users the account muted (or, as a target owner, blocked): the
// server's pages, the first kept in the resident cache ("ugc_rel", one entry
// per kind), the next ones fetched as the list nears its end. A removal shows
// at once and is put back in its place when the server refuses; the cached
// page follows the screen each time. Loads are numbered: a reply overtaken
// by a newer first-page load is dropped.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class UgcFailure;
class UgcRepository;

struct UgcRelDeps {
    UgcRepository* repo = nullptr;
    ResidentCache* cache = nullptr;
    ResidentZone zone;  // the relation lists' zone, keyed by the kind's name
    // Shows a silent failure by the transport's rule.
    std::function<void(const UgcFailure&)> toastFailure;
    // A success toast of a translated text.
    std::function<void(const QString&)> toastDone;
};

struct UgcRelState {
    QList<UgcRelItem> items;
    QString cursor;  // "" at the end
    bool loading = true;
    bool failed = false;
    bool loadingMore = false;
    bool moreFailed = false;
};

class UgcRelController : public BaseController {
    Q_OBJECT
public:
    // Within this many pixels of the list's end the next page loads.
    static constexpr int kMoreWithinPx = 400;

    UgcRelController(UgcRelKind kind, UgcRelDeps deps, QObject* parent = nullptr);
    void onClose() override;

    UgcRelKind kind() const { return m_kind; }
    bool muted() const { return m_kind == UgcRelKind::mute; }
    const Rx<UgcRelState>& state() const { return m_state; }

    // Shows a fresh cached page without asking; otherwise loads.
    void start();
    // Pull-to-refresh and the error state's retry.
    void refresh() { launch(load()); }
    // The list scrolled: distance from the view's end in pixels.
    void scrolled(int toEndPx);
    void retryMore() { launch(loadMore(true)); }
    void removeUser(const UgcRelItem& item) { launch(remove(item)); }

    QCoro::Task<> load();
    QCoro::Task<> loadMore(bool retry = false);
    QCoro::Task<> remove(UgcRelItem item);

private:
    void syncCache();
    QString key() const;

    UgcRelKind m_kind;
    UgcRelDeps m_deps;
    Rx<UgcRelState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
