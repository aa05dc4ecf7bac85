// The server dictionaries as staff edit them on the test server: the list,
// a dictionary's detail with its version, names per language and flag rule,
// and saves on that version ("dict.conflict" after another administrator's
// save). One dictionary asks for verification ("dict.stepup_required", then
// "/admin/dict/save_stepup" behind the authenticator code); on one with a rule
// a flag change is refused ("dict.flags_need_flow") and must be filed as a
// "dict_flags" request, which is refused while a changed node's flags are in
// use ("dict.flags_in_use" with the ids). A save publishes the tree to the
// users' "/dict/get" in each language, disabled nodes left out. Only staff of
// AdminPeer are answered.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class DataPeer;
class FlowPeer;

class AdminDictPeer {
public:
    struct Dict {
        QString name;
        QString remarks;
        int maxdepth = 1;
        qint64 version = 1;
        bool stepup = false;     // told in the detail
        bool askStepUp = false;  // a plain save is refused with "dict.stepup_required"
        Json flagRule;           // null: flags are not editable
        Json proofs = Json::array();
        QStringList langs{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
        Json data = Json{{"nextid", 1}, {"items", Json::array()}};
        Json names = Json::object();  // language → {id → name}
        bool publish = false;         // a save reaches the users' dictionary
        QSet<qint64> inUse;           // nodes whose flags may not change now
    };

    // staff: who may call; plans: the verification of step-up saves; data: the
    // users' dictionaries (none: not published). All outlive this.
    AdminDictPeer(AdminPeer* staff, AuthPeer* plans, DataPeer* data);

    // "apps_category" (published), "shop_carrier" (asks for step-up,
    // published) and "entity_doc" (a flag rule on two layers, one kind in use).
    void seed();
    Dict* dict(const QString& name);
    QList<Dict> dicts;
    // Every request body by path ("dict_flags" starts too).
    QHash<QString, QList<Json>> bodies;
    int saves = 0;

    // A save by another administrator: change (may be empty) edits the data
    // and names; the version moves. False for an unknown name.
    bool otherAdminSaves(const QString& name, const std::function<void(Json& data, Json& names)>& change = {});
    // The users' copy of a dictionary in every language, as a save leaves it.
    void publish(const Dict& d);

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    // Serves the dictionary paths; a detail of a name it does not hold goes to
    // the handler installed before. With flow, filing "dict_flags" is refused
    // while flags in use change, and its last approval saves the filed tree.
    void install(TestPeer& api, FlowPeer* flow = nullptr);

private:
    SealedReply save(const Json& body, const QString& sn, bool stepped);
    Json detail(const Dict& d) const;
    // The ids whose flags differ between the stored items and items.
    QSet<qint64> flagsChanged(const Dict& d, const Json& items) const;

    AdminPeer* m_staff;
    AuthPeer* m_plans;
    DataPeer* m_data;
    SealedCallHandler m_otherDetail;
};

// "/dev/dict?name=NAME": saves the dictionary unchanged as another
// administrator, so the app's next save of it meets a newer version.
void installAdminDictDevPage(TestPeer& peer, AdminDictPeer& dicts);

}  // namespace zk::peer
