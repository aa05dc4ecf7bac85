// The contact pages' controllers over a real IM engine against the test
// peer's contact directory: account 1001 signed in, what the pages open,
// show, close and ask recorded, timers on manual time.
#pragma once

#include "features/chat/contacts/people_deps.h"
#include "features/chat/contacts/pinyin_cache.h"
#include "peer/im_directory_peer.h"
#include "services/chat/im/im_service_fixture.h"

namespace zk::test {

class PeopleFixture : public ImServiceFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ImServiceFixture::SetUp());
        directory.install(http);
        directory.addUser("1001", "Me Myself");
    }

    PeopleDeps deps() {
        PeopleDeps d;
        d.im = service.get();
        d.repo = repo.get();
        d.pinyin = &pinyin;
        d.time = time.source();
        d.open = [this](RouteId id, Json args) { opened.append({id, args}); };
        d.openChat = [this](const ChatRoomArgs& a) { chats.append(a); };
        d.replaceWithChat = [this](const ChatRoomArgs& a) { chats.append(a); };
        d.closePage = [this] { ++closes; };
        d.show = [this](const Result& r) { notices << r.message(); };
        d.log = [this](const QString& line) { logLines << line; };
        d.myName = [] { return QStringLiteral("Me Myself"); };
        d.confirm = [this](ConfirmDialogArgs) -> QCoro::Task<bool> { co_return answer; };
        d.prompt = [this](QString, QString initial, int maxLength) -> QCoro::Task<std::optional<QString>> {
            prompted << QStringLiteral("%1/%2").arg(initial).arg(maxLength);
            co_return promptAnswer;
        };
        return d;
    }

    // The friends of 1001 as the engine lists them after a sync.
    void syncFriends() { test::await(service->syncFriends()); }

    // Calls of a path below "/im/" with their bodies.
    QList<Json> bodiesOf(const QString& path) const {
        QList<Json> out;
        for (const auto& c : imHttp.calls())
            if (c.path == path) out << c.body;
        return out;
    }

    peer::ImDirectoryPeer directory{imHttp};
    PinyinCache pinyin;
    QList<QPair<RouteId, Json>> opened;
    QList<ChatRoomArgs> chats;
    QStringList notices;
    int closes = 0;
    bool answer = true;
    std::optional<QString> promptAnswer;
    QStringList prompted;  // "initial/max length" of each prompt
};

}  // namespace zk::test
