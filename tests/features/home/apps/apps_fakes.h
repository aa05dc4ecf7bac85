// Fakes of the catalogue service for the apps pages: every call is recorded
// and held until the test answers it, so tests decide the order of replies.
#pragma once

#include "core/controller/base_controller.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/waker.h"
#include "features/home/apps/apps_actions.h"
#include "themes/themes.h"
#include "widgets/dict_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zk::test {

// Lets held replies resume (they resume from the event loop).
inline void settleApps() {
    // One pass may not be enough, as a resumed coroutine can post further events. Deferred deletes
    // are sent by hand because processEvents() leaves them queued when no event loop is running
    // around it.
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One held call: its arguments, then the answer the test gives.
template <typename Args, typename Answer>
struct HeldCall {
    Args args;
    // Empty until reply(), and still empty after fail(), so held() must look at thrown before it
    // reads this.
    std::optional<Answer> answer;
    bool thrown = false;
    Waker waker;
    void reply(Answer a) {
        // Stored before the notify, so the coroutine finds its answer when it resumes.
        answer = std::move(a);
        waker.notify();
    }
    void fail() {
        thrown = true;
        waker.notify();
    }
};

struct ListArgs {
    qint64 categoryId = 0;
    int page = 0;
    QString q;
};

// The four held actions record a call and hand the code under test a task that waits on it. A test
// picks the call by index, uses reply() or fail(), then runs settleApps() before it checks the
// outcome. openPublic is not held: it finishes at once.
class FakeApps {
public:
    using ListCall = HeldCall<ListArgs, PublicAppsPage>;
    using ScoreCall = HeldCall<std::pair<qint64, int>, std::optional<AppScore>>;
    using UploadCall = HeldCall<QByteArray, Result>;
    using AddCall = HeldCall<qint64, bool>;

    AppsActions actions() {
        AppsActions a;
        // The lambdas keep a pointer to this fake, so it must outlive whatever holds a copy of the
        // actions.
        a.publicList = [this](qint64 c, int p, QString q) { return list(c, p, std::move(q)); };
        a.scoreApp = [this](qint64 id, int score) { return score_(id, score); };
        a.uploadIcon = [this](QByteArray bytes) { return upload(std::move(bytes)); };
        a.addToMine = [this](qint64 id) { return add(id); };
        a.openPublic = [this](PublicApp app) -> QCoro::Task<> {
            opened << app.id;
            co_return;
        };
        // Shared by pointer: tests change both lists with set(), and an answered add does not
        // touch them.
        a.mine = &mine;
        a.publicApps = &publicApps;
        return a;
    }

    // An answered call stays in its queue, so an index follows the order in which calls were made.
    std::deque<std::unique_ptr<ListCall>> lists;
    std::deque<std::unique_ptr<ScoreCall>> scores;
    std::deque<std::unique_ptr<UploadCall>> uploads;
    std::deque<std::unique_ptr<AddCall>> adds;
    QList<qint64> opened;
    Rx<QList<qint64>> mine;
    Rx<QList<PublicApp>> publicApps;

private:
    // The result is the type inside answer. For a ScoreCall that is itself an optional, so
    // reply(std::nullopt) stores a present answer without a score, which is not the same as
    // fail().
    template <typename Call>
    static QCoro::Task<typename decltype(Call::answer)::value_type> held(Call* call) {
        co_await call->waker.next();
        if (call->thrown) throw std::runtime_error("network down");
        co_return std::move(*call->answer);
    }
    QCoro::Task<PublicAppsPage> list(qint64 c, int p, QString q) {
        // The call is recorded before the task is returned, so a test can see it without running
        // the event loop.
        lists.push_back(std::make_unique<ListCall>());
        lists.back()->args = ListArgs{c, p, std::move(q)};
        return held(lists.back().get());
    }
    QCoro::Task<std::optional<AppScore>> score_(qint64 id, int score) {
        scores.push_back(std::make_unique<ScoreCall>());
        scores.back()->args = {id, score};
        return held(scores.back().get());
    }
    QCoro::Task<Result> upload(QByteArray bytes) {
        uploads.push_back(std::make_unique<UploadCall>());
        uploads.back()->args = std::move(bytes);
        return held(uploads.back().get());
    }
    QCoro::Task<bool> add(qint64 id) {
        adds.push_back(std::make_unique<AddCall>());
        adds.back()->args = id;
        return held(adds.back().get());
    }
};

// A dictionary service holding fixed trees.
class FakeDict : public DictService {
public:
    std::shared_ptr<const DictTree> tree(const QString& name) const override {
        const auto it = trees.find(name);
        return it == trees.end() ? nullptr : it->second;
    }
    QCoro::Task<std::shared_ptr<const DictTree>> load(QString name, bool) override {
        // Gives what trees holds at this moment, null included, and leaves the revision alone.
        // Observers hear of a tree added later through bump().
        loads << name;
        co_return tree(name);
    }
    const Rx<quint64>& revision() const override { return m_revision; }
    // A tree arrived.
    void bump() { m_revision.set(m_revision.get() + 1); }

    std::map<QString, std::shared_ptr<const DictTree>> trees;
    QStringList loads;

private:
    Rx<quint64> m_revision{0};
};

inline PublicApp publicApp(qint64 id, const QString& name, qint64 count = 0, double avg = 0) {
    PublicApp a;
    a.id = id;
    a.name = name;
    a.count = count;
    a.avg = avg;
    a.category = QStringLiteral("Tools");
    return a;
}

inline QList<PublicApp> publicApps(qint64 firstId, int n) {
    QList<PublicApp> out;
    // publicApps(100000, 3) gives the ids 100000 to 100002; n of 0 gives an empty list.
    for (int i = 0; i < n; ++i) out << publicApp(firstId + i, QStringLiteral("App %1").arg(firstId + i));
    return out;
}

// What page controllers find when built: the themes, a transport and the default box.
class AppsPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The directory has to be set before open(), so that the box lands in this test's
        // temporary directory.
        KvBox::setDirectory(dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        // What the registry owns goes before the boxes close, and dir is removed later still, with
        // the fixture.
        Registry::instance().clear();
        KvBox::closeAll();
    }

    QTemporaryDir dir;
    HttpProvider http{HttpProvider::Collaborators{}};
    FakeApps apps;
};

}  // namespace zk::test
