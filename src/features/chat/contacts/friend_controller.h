// The friend page ("/im/friend" {"sn"}): one contact's remark and description,
// the direct chat's mute and burn settings, the eight per-friend flags, the
// safety code, tags and friend group, block and delete. Everything it shows is
// the IM engine's; the remark is saved on pop, on close, in the background and
// before the chat opens.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/chat/contacts/people_deps.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"
#include "widgets/text_controller.h"

#include <QPair>

#include <memory>
#include <optional>

namespace zk {

class ImPageChrome;

class FriendController : public BaseController {
    Q_OBJECT
public:
    // The permission switches in the order shown: bit, title key, hint key.
    struct FlagRow {
        qint64 bit;
        const char* titleKey;
        const char* hintKey;
    };
    static const QList<FlagRow>& flagRows();
    static const QList<int>& burnChoices();
    // The translation key and its "n" of a burn duration.
    static QPair<QString, int> labelOf(int seconds);
    static QString labelKeyOf(int seconds);
    // Most characters of a tag's or friend group's name.
    static constexpr int kTagNameMax = 20;

    FriendController(PeopleDeps deps, QString sn, QObject* parent = nullptr);
    ~FriendController() override;

    void onInit() override;
    void onClose() override;

    const QString& sn() const { return m_sn; }
    const Rx<std::optional<Friend>>& friendValue() const { return m_friend; }
    TextController& remarkInput() { return m_remark; }
    TextController& descInput() { return m_desc; }
    const Rx<bool>& dirty() const { return m_dirty; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<bool>& online() const { return m_online; }
    const Rx<QString>& safetyCode() const { return m_safetyCode; }
    // Opened to compare the safety code (from a key-changed notice): the code
    // shows at once and the page brings it into view.
    void setRevealSafety(bool on) { m_revealSafety = on; }
    bool revealsSafety() const { return m_revealSafety; }
    const Rx<bool>& flagBusy() const { return m_flagBusy; }
    const Rx<int>& burnTick() const { return m_burnTick; }
    const Rx<QList<FriendTag>>& tags() const;
    const Rx<ConvList>& conversations() const;

    bool isSelf() const;
    bool isSupport() const;
    bool hasDirectConv() const;
    std::optional<FriendTag> myGroup() const;
    QList<FriendTag> myLabels() const;
    int burnSecs() const;
    bool burnAfter() const;
    bool muted() const;
    bool dimmed() const;
    ImPageChrome& chrome() const { return *m_chrome; }

    // Intents.
    void loadTags();
    QCoro::Task<bool> saveRemark();
    void flushPending();
    void block();
    void remove();
    void toggleFlag(qint64 bit);
    void setBurnSecs(int seconds);
    void setBurnAfter(bool on);
    void setMuted(bool on);
    void loadSafetyCode();
    void openChat();
    // Tags and friend groups.
    QCoro::Task<std::optional<FriendTag>> newTag(int kind, QString name);
    QCoro::Task<bool> renameTag(QString id, QString name);
    QCoro::Task<bool> deleteTag(QString id);
    QCoro::Task<bool> saveGroup(QString id);
    QCoro::Task<bool> saveLabels(QStringList ids);
    // The page's taps: each asks or runs one of the operations above.
    void confirmBlock();
    void confirmRemove();
    void chooseGroup(const QString& id);
    void chooseLabels(const QStringList& ids);
    void addTag(int kind, const QString& name, std::function<void(const FriendTag&)> then = {});
    void renameTagTo(const QString& id, const QString& name);
    // Asks for a new name (the current one filled in) and renames the tag or friend group.
    void askRenameTag(const FriendTag& tag);
    void confirmDeleteTag(const FriendTag& tag);

private:
    bool rejectIfSelf();
    void refreshFriend();
    void recomputeDirty();
    QCoro::Task<> flagTask(qint64 bit);
    QCoro::Task<> blockTask();
    QCoro::Task<> removeTask();
    QCoro::Task<> openChatTask();
    QCoro::Task<> presenceTask();
    QCoro::Task<> safetyTask();
    QCoro::Task<> backgroundSave(QString remark, QString desc);
    QCoro::Task<> popSave();
    void tagFailed();

    PeopleDeps m_deps;
    QString m_sn;
    std::unique_ptr<ImPageChrome> m_chrome;
    Rx<std::optional<Friend>> m_friend;
    TextController m_remark;
    TextController m_desc;
    QString m_remarkBase;
    QString m_descBase;
    Rx<bool> m_dirty{false};
    Rx<bool> m_saving{false};
    Rx<bool> m_online{false};
    Rx<QString> m_safetyCode;
    bool m_revealSafety = false;
    Rx<bool> m_flagBusy{false};
    Rx<int> m_burnTick{0};
    bool m_closed = false;
};

}  // namespace zk
