#include "core/net/app_build.h"
#include "core/registry.h"

#include <QCoreApplication>

#include <qcoro/qcorosignal.h>

namespace zk {

namespace app_build_detail {
struct State {
    int build = 0;
    QPointer<AppBuildRead> pending;
    std::chrono::milliseconds limit{1000};
    bool installedRead = false;
};
State& state() { return findOrPut<State>(); }
}  // namespace app_build_detail

int AppBuild::build() { return app_build_detail::state().build; }
void AppBuild::setBuild(int build) { app_build_detail::state().build = build; }
AppBuildRead* AppBuild::pending() { return app_build_detail::state().pending.data(); }
void AppBuild::setPending(AppBuildRead* read) { app_build_detail::state().pending = read; }
void AppBuild::clearPending(AppBuildRead* read) {
    if (app_build_detail::state().pending == read) app_build_detail::state().pending = nullptr;
}
void AppBuild::setWaitLimit(std::chrono::milliseconds limit) { app_build_detail::state().limit = limit; }

QCoro::Task<> AppBuild::ready() {
    auto& s = app_build_detail::state();
    if (!s.installedRead) {
        // The installed version is known at once; the update service may refine it later.
        s.installedRead = true;
        if (s.build == 0) loadInstalled();
    }
    QPointer<AppBuildRead> read = s.pending;
    if (s.build != 0 || !read || read->isDone()) co_return;
    co_await qCoro(read.data(), &AppBuildRead::done, s.limit);
}

int AppBuild::parseBuild(const QString& version) {
    const qsizetype plus = version.lastIndexOf(QLatin1Char('+'));
    const QString text = plus >= 0 ? version.mid(plus + 1) : version;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

void AppBuild::loadInstalled() {
#ifdef ZK_APP_BUILD
    setBuild(parseBuild(QStringLiteral(ZK_APP_BUILD)));
#else
    setBuild(parseBuild(QCoreApplication::applicationVersion()));
#endif
}

}  // namespace zk
