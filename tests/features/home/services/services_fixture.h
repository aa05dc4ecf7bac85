// The catalogue service over a scripted "/apps/" server, as the signed-in
// account "1001" of the transport fixture's fake session: a catalogue of two
// fixed services and two categories, the user's list, hidden count and own
// mini-apps as each test sets them, and every call the client made.
#pragma once

#include "core/controller/base_controller.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "repositories/home/apps/apps_repository.h"
#include "services/home/apps/apps_service.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

using Ids = QList<qint64>;

// One request as the server saw it, with the path without its "/api/v1" prefix and the body
// already opened.
struct AppsCall {
    QString path;
    Json body;
};

// Runs a real AppsRepository and AppsService against a peer that answers from the fields below. A
// test writes those fields, lets the client load, and reads back calls, opened and the service's
// lists. The fields are the server's side: a change to mine reaches the service when it next
// refreshes.
class ServicesFixture : public TransportFixture {
protected:
    void SetUp() override {
        // A failed ASSERT in the base would return from the base's SetUp alone, so this stops here
        // as well before provider is used.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // The session is signed in before init(), because the account callback gives an empty
        // string without a login.
        session.loggedIn = true;
        session.snValue = QStringLiteral("1001");
        for (const char* name : {"catalog", "mine/get", "mine/set", "app/mine", "public/top", "app/open", "app/create",
                                 "app/update", "app/delete"}) {
            const QString path = QStringLiteral("/apps/") + QString::fromLatin1(name);
            // Both captures have to hold after the loop: path is copied for each handler, and this
            // is the fixture, which outlives the test body.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& req) {
                const QByteArray plain = FakeSealer::open(req.body, FakeSession::kKey);
                // A call without a body is recorded as an empty object, so tests can read fields
                // from it in the usual way.
                const Json body = plain.isEmpty() ? Json::object() : parseJsonOrThrow(plain);
                // Recorded before the answer is made, so refused calls are counted too.
                calls.push_back({path, body});
                return sealedJsonReply(answer(path, body));
            });
        }
        repo = std::make_unique<AppsRepository>(provider.get());
        AppsServiceDeps deps;
        deps.repository = repo.get();
        deps.clock = &clock;
        deps.openRoute = [this](const QString& route) { opened << route; };
        // Web addresses go into the same list as routes, in the order they were opened.
        deps.openWeb = [this](const QVariantMap& args) {
            opened << args.value(QStringLiteral("value")).toString();
            return true;
        };
        deps.account = [this] { return session.isLoggedIn() ? session.sn() : QString(); };
        apps = Registry::instance().put(std::make_unique<AppsService>(deps), {}, true);
        await(apps->init());
    }
    // The registry goes first, which destroys the service while the repository and the clock it
    // points to still exist. The base comes last, as the repository is built on its provider.
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }

    // The name follows from the id: 21 becomes "S21".
    static Json item(qint64 id, const char* route, const char* icon = "apps") {
        return Json{{"id", id}, {"name", QStringLiteral("S%1").arg(id).toStdString()}, {"icon", icon},
                    {"route", route}, {"minbuild", 0}, {"seq", id}};
    }
    static Json app(qint64 id, const char* name, bool pub = false, int state = 0) {
        return Json{{"id", id},     {"name", name}, {"url", "https://Mini.Example.com/" + std::to_string(id)},
                    {"icon", ""},  {"public", pub}, {"state", state}, {"remark", ""}, {"mine", true}};
    }
    // The server's reply value for a call.
    Json answer(const QString& path, const Json& body) {
        // Comes before any branch that changes data, so a refused set or delete leaves the
        // server's lists as they were.
        if (failing.contains(path)) return Json{{"state", -1}, {"key", "apps.refused"}, {"message", "refused"}};
        Json value = Json::object();
        if (path == QLatin1String("/apps/catalog")) {
            value = Json{{"support", ""}, {"supports", Json::array()}, {"unchanged", false}, {"version", "v1"},
                         {"sorts", sorts}};
        } else if (path == QLatin1String("/apps/mine/get") || path == QLatin1String("/apps/mine/set")) {
            // A set replaces the whole list in the order sent, then falls through to the reply of
            // a get, so the client gets back what was stored.
            if (path == QLatin1String("/apps/mine/set")) {
                mine.clear();
                for (const Json& id : body.at("ids")) mine << id.get<qint64>();
            }
            Json ids = Json::array();
            // as_const keeps the loop from detaching the shared list.
            for (qint64 id : std::as_const(mine)) ids.push_back(id);
            value = Json{{"ids", ids}, {"fhidden", fhidden}, {"apps", myApps}};
        } else if (path == QLatin1String("/apps/app/mine")) {
            value = Json{{"apps", myApps}};
        } else if (path == QLatin1String("/apps/public/top")) {
            value = Json{{"apps", Json::array()}, {"ttl", 60}};
        } else if (path == QLatin1String("/apps/app/open")) {
            value = Json{{"app", app(body.at("id").get<qint64>(), "Opened")}};
        } else if (path == QLatin1String("/apps/app/delete")) {
            const qint64 id = body.at("id").get<qint64>();
            // Copies the apps that stay into a new array; an unknown id therefore changes nothing.
            // The smaller list also shows in later answers to "/apps/mine/get".
            Json rest = Json::array();
            for (const Json& a : myApps)
                if (a.at("id").get<qint64>() != id) rest.push_back(a);
            myApps = rest;
            value = nullptr;
        } else {
            // Create and update land here: they succeed, but myApps stays as the test set it.
            value = nullptr;
        }
        return Json{{"state", 1}, {"value", value}};
    }
    int count(const char* path) const {
        int n = 0;
        for (const AppsCall& c : calls) n += c.path == QLatin1String(path);
        return n;
    }
    // Searches from the newest call back and gives nullopt when the path was never called, so a
    // test that dereferences the result relies on the call having been made.
    std::optional<Json> last(const char* path) const {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->path == QLatin1String(path)) return it->body;
        return std::nullopt;
    }
    // A feature gate whose server snapshot has these feature switches.
    void useFeatures(const Json& features) {
        FeatureGateSources src;
        // The switches are copied into the answer, so changing them takes another call to this
        // method. Tests call it before they open a controller.
        Json answer = {{"rev", 1}, {"features", features}, {"units", Json::object()}};
        src.fetch = [answer](QString, qint64) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        await(gate->init());
        await(gate->reload());
    }
    // Loads the catalogue, the list and the own apps as the page does.
    void loadAll() {
        // Reports a failed load as a test failure, but lets the test go on.
        EXPECT_TRUE(await(apps->refreshCatalog()));
        EXPECT_TRUE(await(apps->refreshMine()));
        await(apps->refreshMyApps());
    }

    QTemporaryDir dir;
    // Two base services (one of them the services page itself) and two
    // categories: one of only the services page, one of three services.
    Json sorts = Json::array(
        {Json{{"id", 1}, {"name", "Base"}, {"seq", 0}, {"fixed", true},
              {"services", Json::array({item(11, "/main/notice", "notifications"), item(12, "/home/services")})}},
         Json{{"id", 2}, {"name", "Launcher"}, {"seq", 1}, {"fixed", false},
              {"services", Json::array({item(12, "/home/services")})}},
         Json{{"id", 3}, {"name", "Tools"}, {"seq", 2}, {"fixed", false},
              {"services", Json::array({item(21, "/feedback", "feedback"), item(22, "/main/system", "settings"),
                                        item(23, "/no/such/route")})}}});
    Ids mine;
    // The hidden count the server reports. It is set apart from mine and is not derived from it.
    qint64 fhidden = 0;
    Json myApps = Json::array();
    // Paths in the form "/apps/app/update", without the "/api/v1" prefix, since answer() compares
    // them that way.
    QSet<QString> failing;
    std::vector<AppsCall> calls;
    QStringList opened;
    std::unique_ptr<AppsRepository> repo;
    // Owned by the registry: null before SetUp and not to be used once TearDown has cleared the
    // registry.
    AppsService* apps = nullptr;
};

}  // namespace zk::test
