// The group pages' controllers against the test peer: the IM service of the
// IM fixture, its repository, and the peer's group directory beside its IM
// endpoints. Account 1001 owns "Team" (1001, 1002, 1003) and is a member of
// "Other" (owned by 1002).
#pragma once

#include "features/chat/groups/group_controller.h"
#include "features/chat/groups/group_list_controller.h"
#include "peer/im_group_peer.h"
#include "services/chat/im/im_service_fixture.h"

namespace zk::test {

class GroupFixture : public ImServiceFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ImServiceFixture::SetUp());
        groups.install(http);
        team = groups.addGroup(QStringLiteral("Team"), QStringLiteral("1001"), {QStringLiteral("1002"), QStringLiteral("1003")});
        other = groups.addGroup(QStringLiteral("Other"), QStringLiteral("1002"), {QStringLiteral("1001")});
    }

    GroupDeps groupDeps() {
        GroupDeps d;
        d.repo = repo.get();
        d.im = service.get();
        d.confirm = [this](ConfirmDialogArgs a) -> QCoro::Task<bool> {
            asked << a.title;
            co_return confirmAnswer;
        };
        d.showResult = [this](const Result& r) { results << r.key(); };
        d.toast = [this](const QString& key, bool) { toasts << key; };
        d.pickMembers = [this](QSet<QString> leaveOut, QString) -> QCoro::Task<std::optional<QStringList>> {
            leftOut = leaveOut;
            co_return pickAnswer;
        };
        d.closeGroupPages = [this](const QString& id) { closedGroups << id; };
        d.openChat = [this](const ChatRoomArgs& a) { openedChats << a.id; };
        return d;
    }

    // A group page opened on id and loaded.
    std::unique_ptr<GroupController> openGroup(const QString& id) {
        auto c = std::make_unique<GroupController>(groupDeps(), id, QString());
        c->onInit();
        EXPECT_TRUE(settle([&] { return c->info().get().has_value(); }));
        return c;
    }

    int calls(const char* below) const { return groups.callsOf(QStringLiteral("/im/group/") + QLatin1String(below)); }

    peer::ImGroupPeer groups{&im, &imHttp};
    QString team;
    QString other;
    bool confirmAnswer = true;
    std::optional<QStringList> pickAnswer;
    QSet<QString> leftOut;
    QStringList asked;
    QStringList results;
    QStringList toasts;
    QStringList closedGroups;
    QStringList openedChats;
};

}  // namespace zk::test
