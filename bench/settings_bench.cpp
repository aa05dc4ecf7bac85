// The settings pages as the window first shows them, each built and laid out
// at the window's size:
// - the hub ("/main/settings") with every group and row, the reminder and
//   the marks of a session that has most things set: goal within 16 ms;
// - the account switch page with 50 saved accounts, each with its picture:
//   its first frame and each later turn that joins its rows, goal within 16 ms.
// The same with the first frame drawn, for information.
#include "features/account/settings/settings_controller.h"
#include "features/account/settings/ui/account_settings_views.h"
#include "features/account/switch/account_switch_controller.h"
#include "features/account/switch/ui/account_switch_view.h"
#include "layout/page_chrome.h"
#include "ratio_reporter.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr QSize kPage(1180, 724);  // the window less its bar

// Lays the page out as a shown window would; draws one frame when draw.
void layOut(QWidget& page, bool draw) {
    page.resize(kPage);
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!draw) return;
    QImage image(kPage, QImage::Format_ARGB32_Premultiplied);
    page.render(&image);
}

// Between runs the event loop's turn a window would take: every posted event
// delivered, so none piles up for the next run to scan.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct Hub {
    zk::SessionHooks hooks;
    zk::AuthService auth{zk::AuthServiceDeps{{}, nullptr, nullptr, &hooks}};
    zk::UserRepository users{nullptr};
    zk::ShellChrome chrome;

    Hub() {
        zk::UserSafeStore& safe = auth.userSafe();
        safe.sn = QStringLiteral("20001");
        safe.name = QStringLiteral("meitan");
        safe.setup.hasProfile = true;
        safe.setup.hasUname = true;
        safe.setup.hasAntiPhish = false;  // the reminder shows
    }
    zk::AccountSettingsDeps deps() {
        zk::AccountSettingsDeps d;
        d.users = &users;
        d.auth = &auth;
        d.chrome = &chrome;
        d.featureOn = [](const QString&) { return true; };  // the address-book and entity rows too
        return d;
    }
};

void BM_SettingsHub(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    Hub hub;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.begin();
        auto controller = std::make_unique<zk::SettingsController>(hub.deps());
        controller->onInit();
        auto page = std::make_unique<zk::SettingsView>(*controller);
        layOut(*page, draw);
        frames.end();
        state.PauseTiming();
        page.reset();
        controller.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsHub)->Apply(zk::bench::worstOfRepetitions)->ArgName("frame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

QList<zk::AccountBrief> saved(int n) {
    QList<zk::AccountBrief> out;
    for (int i = 0; i < n; ++i)
        out << zk::AccountBrief{QString::number(20001 + i), i % 4 == 3 ? QString() : QStringLiteral("Account %1").arg(i),
                                qint64(1'800'000'000 - i), i == 0};
    return out;
}

// A round picture of the page's size with the name's first letter, as a cached avatar draws.
QWidget* letterAvatar(const QString& sn, const QString& name, int radius) {
    auto* l = new QLabel((name.isEmpty() ? sn : name).left(1).toUpper());
    l->setFixedSize(2 * radius, 2 * radius);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The account switch page over accounts, its controller started.
std::pair<std::unique_ptr<zk::AccountSwitchController>, std::unique_ptr<zk::AccountSwitchView>> switchPage(
        const QList<zk::AccountBrief>& accounts, zk::ShellChrome& chrome) {
    zk::AccountSwitchDeps d;
    d.accounts = [&accounts] { return accounts; };
    d.chrome = &chrome;
    auto controller = std::make_unique<zk::AccountSwitchController>(std::move(d));
    controller->onInit();
    auto page = std::make_unique<zk::AccountSwitchView>(*controller, letterAvatar);
    return {std::move(controller), std::move(page)};
}

void BM_AccountSwitch(benchmark::State& state) {
    const QList<zk::AccountBrief> accounts = saved(int(state.range(0)));
    const bool draw = state.range(1) != 0;
    zk::ShellChrome chrome;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.begin();
        auto [controller, page] = switchPage(accounts, chrome);
        layOut(*page, draw);
        frames.end();
        state.PauseTiming();
        page.reset();
        controller.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AccountSwitch)->Apply(zk::bench::worstOfRepetitions)->ArgNames({"accounts", "frame"})->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The turns after the first frame that join the rest of the 50 rows and the add button, each timed.
void BM_AccountSwitchLaterTurns(benchmark::State& state) {
    const QList<zk::AccountBrief> accounts = saved(50);
    zk::ShellChrome chrome;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        auto [controller, page] = switchPage(accounts, chrome);
        layOut(*page, false);
        QWidget* add = nullptr;
        for (int turn = 0; turn < 20 && !(add = page->findChild<QWidget*>(QStringLiteral("account_add"))); ++turn)
            frames.time([] { QCoreApplication::processEvents(); });
        state.PauseTiming();
        const bool joined = add && page->findChild<QWidget*>(accounts.last().sn);
        page.reset();
        controller.reset();
        settle();
        state.ResumeTiming();
        if (!joined) {
            state.SkipWithError("rows or the add button missing");
            break;
        }
    }
}
BENCHMARK(BM_AccountSwitchLaterTurns)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: the settings hub, and the account switch page with 50 saved accounts, each built and laid out, "
                "and each later turn that joins the page's rows, within 16 ms by the wall clock, the worst of all (with "
                "the first frame drawn: for information)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto within = [&reporter](const char* what, const char* name) {
            const auto it = reporter.realMs().find(name);
            if (it != reporter.realMs().end()) std::printf("  %-36s %6.2f ms (median, wall clock)\n", what, it->second);
        };
        reporter.frames("settings hub", "BM_SettingsHub/frame:0", 16);
        reporter.frames("account switch, 50 accounts", "BM_AccountSwitch/accounts:50/frame:0", 16);
        reporter.frames("account switch, 50, each later turn", "BM_AccountSwitchLaterTurns", 16);
        within("settings hub, first frame too", "BM_SettingsHub/frame:1");
        within("account switch, 50, first frame too", "BM_AccountSwitch/accounts:50/frame:1");
    });
}
