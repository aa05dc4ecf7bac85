// The add-friend page ("/im/add-friend" {"sn", "source"}): looks one user up by
// the id typed or handed over, tells what it stands for (the own account, a
// blocked contact, a friend, someone to ask, nobody) and sends a friend
// request with a greeting and the contact's source (1 typed, 3 scanned, 5 card).
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "features/chat/contacts/lookup_result.h"
#include "features/chat/contacts/people_deps.h"
#include "models/chat/im/contact_records.h"
#include "widgets/text_controller.h"

#include <memory>
#include <optional>

namespace zk {

class ImPageChrome;

class AddFriendController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kGreetingMax = 200;

    AddFriendController(PeopleDeps deps, Json args, QObject* parent = nullptr);
    ~AddFriendController() override;

    void onInit() override;
    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();

    TextController& snInput() { return m_snInput; }
    TextController& greetingInput() { return m_greeting; }
    const Rx<std::optional<Friend>>& found() const { return m_friend; }
    const Rx<bool>& isMe() const { return m_isMe; }
    const Rx<bool>& blocked() const { return m_blocked; }
    const Rx<std::optional<LookupResult>>& result() const { return m_result; }
    const Rx<bool>& searched() const { return m_searched; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& sent() const { return m_sent; }
    int source() const { return m_source; }
    QString targetSN() const;
    QString mySn() const;
    QString myName() const;
    QString myAvatar() const;
    ImPageChrome& chrome() const { return *m_chrome; }

    // Intents.
    void search();
    void send();
    void openChat();
    void openSelfChat();
    void openScanner();
    QCoro::Task<> searchTask();
    QCoro::Task<> sendTask();

protected:
    void retranslate() override;

private:
    bool m_chromeStale = false;
    bool isBlocked(const QString& sn) const;

    PeopleDeps m_deps;
    Json m_args;
    std::unique_ptr<ImPageChrome> m_chrome;
    TextController m_snInput;
    TextController m_greeting;
    Rx<std::optional<Friend>> m_friend;
    Rx<bool> m_isMe{false};
    Rx<bool> m_blocked{false};
    Rx<std::optional<LookupResult>> m_result;
    Rx<bool> m_searched{false};
    Rx<bool> m_busy{false};
    Rx<bool> m_sent{false};
    int m_source = 1;
};

}  // namespace zk
