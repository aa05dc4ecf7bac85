// The launch of an approval form over scripted ports: the outcome of each way
// a form ends (toast and answer), the form kept open after a left step-up,
// one launch at a time, the first startable flow of a type, and can-start.
#include "services/staff/shop_ops/shop_ops_launch.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"

#include "support/test_util.h"


#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {

namespace shop_ops_launch_test_detail {

using Outcome = std::pair<QString, ShopOpsStartResult>;

// The form page as a script: each submit in turn, until one closes it; then left.
struct Script {
    QList<Json> submits;
    QList<Outcome> starts;  // what each start ends with; an empty key with "throw" throws
    QList<bool> submitted;  // what each submit answered
    QStringList toasts;
    QList<FlowStartItem> items;
    // Makes the list unknown, which the launch must tell apart from a list that is known and
    // empty.
    bool listFails = false;
    Json opened;             // the launch data the form got
    QString title;
    QList<Json> started;     // the data each start got, with its item's form
    // Runs once the form is open and before its first submit, which lets a test act while a launch
    // is in progress.
    std::function<void()> whileOpen;
    int opens = 0;
};

FlowStartItem item(const char* type, const char* form, const char* name = "Adjust") {
    FlowStartItem i;
    i.biztype = QString::fromLatin1(type);
    i.form = QString::fromLatin1(form);
    i.bizname = QString::fromLatin1(name);
    return i;
}

// Submit is taken by value so that the coroutine frame owns it across the awaits; a reference
// could outlive the caller's function object. A submit answered with false leaves the form open
// and the next one follows. Running out of submits means the operator left.
QCoro::Task<bool> runForm(Script* s, std::function<QCoro::Task<bool>(Json)> submit) {
    if (s->whileOpen) s->whileOpen();
    for (const Json& data : s->submits) {
        const bool closed = co_await submit(data);
        s->submitted << closed;
        if (closed) co_return true;
    }
    co_return false;
}

// The ports keep plain pointers to the script and the registries, so both must outlive every
// launch made with them. Later changes to the script are seen by ports already built.
ShopOpsLaunchDeps deps(Script* s, FlowRegistries* forms) {
    ShopOpsLaunchDeps d;
    d.forms = forms;
    d.startable = [s]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
        if (s->listFails) co_return std::nullopt;
        QList<FlowStartItem> listed = s->items;  // a copy: the task takes what it returns
        co_return listed;
    };
    d.starter = [s](FlowStartItem item, Json data) -> QCoro::Task<Outcome> {
        // Marks the data with the form of the item it was started for, so a test can tell which
        // flow the launch chose.
        data["_form"] = toStd(item.form);
        s->started << data;
        // Outcomes are used up in order, one for each start. When none are left, the start
        // succeeds.
        const Outcome o = s->starts.isEmpty() ? Outcome{QString(), ShopOpsStartResult::ok} : s->starts.takeFirst();
        if (o.first == QLatin1String("throw")) throw std::runtime_error("transport gone");
        co_return o;
    };
    d.openForm = [s](QWidget*, Json initial, std::function<QCoro::Task<bool>(Json)> submit, FlowFormSpec,
                     QString title) {
        // This lambda is not a coroutine itself, so the count, data and title are recorded by the
        // call, before the form's task is returned.
        ++s->opens;
        s->opened = std::move(initial);
        s->title = std::move(title);
        return runForm(s, std::move(submit));
    };
    // Records key and kind in one string, such as "shopops_started/1", so a wrong kind fails as
    // clearly as a wrong key.
    d.toast = [s](const QString& key, int kind) { s->toasts << key + QLatin1Char('/') + QString::number(kind); };
    return d;
}

// Registers one form for each of two types. Items that name "other" or "unknown" therefore have no
// form to open.
FlowRegistries forms() {
    FlowRegistries r;
    FlowFormSpec spec;
    spec.view = [](const Json&) { return QList<FlowField>{}; };
    r.registerForms(QStringLiteral("shop_adjust"), {{QStringLiteral("adjust"), spec}});
    r.registerForms(QStringLiteral("shop_penalty"), {{QStringLiteral("penalty"), spec}});
    return r;
}

}  // namespace shop_ops_launch_test_detail

TEST(ShopOpsLaunch, EachWayAFormEndsGivesItsOutcome) {
    namespace d = shop_ops_launch_test_detail;
    const d::Outcome closed{QString(), ShopOpsStartResult::closed};
    struct Case {
        const char* name;
        QList<Json> submits;
        QList<d::Outcome> starts;
        std::optional<ShopOpsStartResult> result;
        QStringList toasts;
        QList<bool> submitted;
    };
    const Json data{{"op", "owner"}};
    // A closed step-up answers false, so the form stays open: leaving it then gives unsure with a
    // warning, while sending again lets the second outcome stand with one toast. Refusals,
    // failures and a start that throws answer true and close the form. A form left without a
    // submit gives no result and no toast.
    const QList<Case> cases = {
        {"left untouched", {}, {}, std::nullopt, {}, {}},
        {"started", {data}, {{QString(), ShopOpsStartResult::ok}}, ShopOpsStartResult::ok, {"shopops_started/1"}, {true}},
        {"step-up left, then left", {data}, {closed}, ShopOpsStartResult::unsure, {"shopops_start_unsure/-3"}, {false}},
        {"step-up left, then sent again",
         {data, data},
         {closed, {QString(), ShopOpsStartResult::ok}},
         ShopOpsStartResult::ok,
         {"shopops_started/1"},
         {false, true}},
        {"adjust conflict",
         {data},
         {{QStringLiteral("shop.adjust_conflict"), ShopOpsStartResult::refused}},
         ShopOpsStartResult::refused,
         {"shopops_adjust_conflict/-3"},
         {true}},
        {"duplicate open",
         {data},
         {{QStringLiteral("flow.resource_busy"), ShopOpsStartResult::refused}},
         ShopOpsStartResult::refused,
         {"shopops_dup_open/-3"},
         {true}},
        {"party conflict",
         {data},
         {{QStringLiteral("flow.party_conflict"), ShopOpsStartResult::refused}},
         ShopOpsStartResult::refused,
         {"shopops_party_conflict/-3"},
         {true}},
        {"other failure",
         {data},
         {{QStringLiteral("system.busy"), ShopOpsStartResult::unsure}},
         ShopOpsStartResult::unsure,
         {"shopops_start_unsure/-3"},
         {true}},
        {"start threw", {data}, {{QStringLiteral("throw"), ShopOpsStartResult::ok}}, ShopOpsStartResult::unsure,
         {"shopops_start_unsure/-3"}, {true}},
    };
    for (const Case& c : cases) {
        d::Script s;
        // The penalty item comes first and must be skipped for its type. The second adjust item
        // must lose to the first, which the title and the form mark below confirm.
        s.items = {d::item("shop_penalty", "penalty", "Penalty"), d::item("shop_adjust", "adjust", "Adjust"),
                   d::item("shop_adjust", "other", "Second")};
        s.submits = c.submits;
        s.starts = c.starts;
        FlowRegistries reg = d::forms();
        const Json launchData{{"op", "owner"}, {"_ctx", {{"fundid", "1"}}}};
        const auto result = test::await(shopOpsLaunch(d::deps(&s, &reg), nullptr, QStringLiteral("shop_adjust"), launchData));
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(s.toasts, c.toasts) << c.name;
        EXPECT_EQ(s.submitted, c.submitted) << c.name;
        EXPECT_FALSE(shopOpsLaunching()) << c.name;
        // The first startable flow of the type: its form and its name.
        EXPECT_EQ(s.title, QStringLiteral("Adjust")) << c.name;
        // The form receives the launch data unchanged, the _ctx part included.
        EXPECT_EQ(s.opened, launchData) << c.name;
        for (const Json& sent : s.started) EXPECT_EQ(sent.value("_form", std::string()), "adjust") << c.name;
    }
}

TEST(ShopOpsLaunch, OneLaunchAtATimeAndTheFlagClearsOnEveryWayOut) {
    namespace d = shop_ops_launch_test_detail;
    FlowRegistries reg = d::forms();
    d::Script s;
    s.items = {d::item("shop_adjust", "adjust")};
    const ShopOpsLaunchDeps ports = d::deps(&s, &reg);
    // The outer optional tells whether the second launch came back at all, the inner one is its
    // result. A single optional could not separate "never ran" from "gave none".
    std::optional<std::optional<ShopOpsStartResult>> second;
    // The second launch asks for a type that is not in the item list. Had it got as far as the
    // list, it would have shown a cannot-start toast, so the empty toasts below prove that it was
    // turned away earlier.
    s.whileOpen = [&] {
        EXPECT_TRUE(shopOpsLaunching());
        second = test::await(shopOpsLaunch(ports, nullptr, QStringLiteral("shop_penalty"), Json::object()));
    };
    EXPECT_EQ(test::await(shopOpsLaunch(ports, nullptr, QStringLiteral("shop_adjust"), Json::object())), std::nullopt);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, std::nullopt);  // at once, nothing shown, no second form
    EXPECT_EQ(s.opens, 1);
    EXPECT_TRUE(s.toasts.isEmpty());

    // Not startable, no form for the startable one, the list failing: a warning, none, the flag cleared.
    struct Case {
        QList<FlowStartItem> items;
        bool listFails;
        const char* toast;
    };
    // A list without the type and an item without a registered form give the same warning. A list
    // that could not be loaded gives another, since nothing is known about the right to start.
    for (const Case& c : {Case{{d::item("shop_penalty", "penalty")}, false, "shopops_cannot_start/-3"},
                          Case{{d::item("shop_adjust", "unknown")}, false, "shopops_cannot_start/-3"},
                          Case{{}, true, "shopops_startable_unknown/-3"}}) {
        d::Script t;
        t.items = c.items;
        t.listFails = c.listFails;
        EXPECT_EQ(test::await(shopOpsLaunch(d::deps(&t, &reg), nullptr, QStringLiteral("shop_adjust"), Json::object())),
                  std::nullopt);
        EXPECT_EQ(t.toasts, QStringList{QString::fromLatin1(c.toast)});
        EXPECT_EQ(t.opens, 0);
        EXPECT_FALSE(shopOpsLaunching());
    }

    // A form page that throws passes the error on and frees the next launch.
    d::Script boom;
    boom.items = {d::item("shop_adjust", "adjust")};
    ShopOpsLaunchDeps throwing = d::deps(&boom, &reg);
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // error then travels through the task and appears when it is awaited.
    throwing.openForm = [](QWidget*, Json, std::function<QCoro::Task<bool>(Json)>, FlowFormSpec, QString) -> QCoro::Task<bool> {
        throw std::runtime_error("no window");
        co_return false;
    };
    EXPECT_THROW(test::await(shopOpsLaunch(throwing, nullptr, QStringLiteral("shop_adjust"), Json::object())),
                 std::runtime_error);
    EXPECT_FALSE(shopOpsLaunching());

    // A launching page gone before the form opens: none, no form.
    d::Script gone;
    gone.items = {d::item("shop_adjust", "adjust")};
    // The flag is shared because both the watch and the list port hold on to it. The list port
    // clears it, so the page is shown when the launch begins and gone by the time the list
    // arrives.
    auto shown = std::make_shared<bool>(true);
    ShopOpsLaunchDeps late = d::deps(&gone, &reg);
    late.watch = [shown](QWidget*) -> std::function<bool()> { return [shown] { return *shown; }; };
    late.startable = [shown, &gone]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
        *shown = false;
        QList<FlowStartItem> listed = gone.items;
        co_return listed;
    };
    // The outcome is silent: with the page gone there is no place for a form, and no warning is
    // shown either.
    EXPECT_EQ(test::await(shopOpsLaunch(late, nullptr, QStringLiteral("shop_adjust"), Json::object())), std::nullopt);
    EXPECT_EQ(gone.opens, 0);
    EXPECT_TRUE(gone.toasts.isEmpty());
}

TEST(ShopOpsLaunch, CanStartAndTheFilledPoints) {
    namespace d = shop_ops_launch_test_detail;
    FlowRegistries reg = d::forms();
    d::Script s;
    s.items = {d::item("shop_adjust", "adjust")};
    ShopOpsLaunchPoints points;
    // Once filled, the points must have no gap left, and they work through the same script as the
    // ports, so the switch of listFails further down takes effect.
    fillShopOpsLaunchPoints(points, d::deps(&s, &reg));
    EXPECT_TRUE(points.unfilled().isEmpty());
    // The answer has three states: yes, no, and none when the list fails, so a failed load is not
    // reported as "cannot start".
    EXPECT_EQ(test::await(shopOpsCanStart(points, QStringLiteral("shop_adjust"))), std::optional<bool>(true));
    EXPECT_EQ(test::await(shopOpsCanStart(points, QStringLiteral("shop_penalty"))), std::optional<bool>(false));
    s.listFails = true;
    EXPECT_EQ(test::await(shopOpsCanStart(points, QStringLiteral("shop_adjust"))), std::nullopt);
    s.listFails = false;
    // One submit and no scripted outcome: the default start succeeds, which shows that the filled
    // launch point runs the whole way from form to start.
    s.submits = {Json{{"a", 1}}};
    EXPECT_EQ(test::await(points.launch(nullptr, QStringLiteral("shop_adjust"), Json::object())),
              std::optional<ShopOpsStartResult>(ShopOpsStartResult::ok))
        << s.toasts.join(QLatin1Char(' ')).toStdString();

    // Three refusal codes have a text of their own. Any other code falls back to the unsure text,
    // which does not claim that the request was turned down.
    EXPECT_EQ(shopOpsRefusedKey(QStringLiteral("shop.adjust_conflict")), QStringLiteral("shopops_adjust_conflict"));
    EXPECT_EQ(shopOpsRefusedKey(QStringLiteral("flow.resource_busy")), QStringLiteral("shopops_dup_open"));
    EXPECT_EQ(shopOpsRefusedKey(QStringLiteral("flow.party_conflict")), QStringLiteral("shopops_party_conflict"));
    EXPECT_EQ(shopOpsRefusedKey(QStringLiteral("flow.not_found")), QStringLiteral("shopops_start_unsure"));
}

}  // namespace zk
