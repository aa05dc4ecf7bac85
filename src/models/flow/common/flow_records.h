// The flow engine's records, read from the server's flow replies, with the
// small operations defined on them. Integer vocabularies:
//   node kind 1 submit, 2 fill, 3 review; reject mode 1 previous node,
//   2 the node named by target, 3 void; instance state 1 running,
//   2 executing, 3 done, 4 failed, other voided; origin 1 console, 2 user,
//   3 system; step action 1 submitted, 2 filled, 3 approved, 4 returned,
//   5 voided, 6 executed, 7 execution failed, other retried; definition state
//   1 enabled, 2 disabled, 3 superseded.
#pragma once

#include "core/json.h"
#include "core/text/lang_name_rules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct FlowForm {
    QString code;
    QString name;

    static FlowForm fromMap(const Json& map);
    bool operator==(const FlowForm&) const = default;
};

// The fields a copyWith replaces; unset ones are copied.
struct FlowNodeEdit {
    std::optional<QString> form = std::nullopt;
    std::optional<int> kind = std::nullopt;
    std::optional<LangNames> names = std::nullopt;
    std::optional<int> reject = std::nullopt;
    std::optional<qint64> roleId = std::nullopt;
    std::optional<QString> roleName = std::nullopt;
    std::optional<bool> stepUp = std::nullopt;
    std::optional<QString> target = std::nullopt;
};

struct FlowNode {
    QString key;
    QString name;  // the legacy single name
    QString form;
    QString target;
    QString roleName;
    LangNames names;
    qint64 roleId = 0;
    int kind = 0;
    int reject = 0;
    bool stepUp = false;
    std::optional<bool> extra;  // set only from a JSON boolean

    static FlowNode fromMap(const Json& map);
    // The key is "compliance" after any number of "x_" prefixes.
    bool complianceKey() const;
    // Giving names empties the legacy name; key and extra stay.
    FlowNode copyWith(const FlowNodeEdit& edit) const;
    // The save request's node: key, names (compacted), roleid, kind, form,
    // stepup, reject, target, in that order.
    Json toMap() const;
};

// The same node for the editor: equal maps without "names", and equal
// compacted names whatever their order.
bool sameNode(const FlowNode& a, const FlowNode& b);

struct FlowStep {
    qint64 sn = 0;  // the acting user; 0 for the system
    int action = 0;
    bool hasSn = false;  // the reply carried a non-null "sn"
    qint64 roleId = 0;
    QString name;
    QString roleName;
    QString nodeName;
    QString comment;
    std::optional<QDateTime> time;

    static FlowStep fromMap(const Json& map);
};

struct FlowDetail {
    QString instid;
    QString biztype;
    QString bizname;
    QString title;
    QString zone;
    int origin = 1;  // a missing or unreadable origin counts as 1
    QString view;
    QList<int> rejectcodes;
    QList<FlowForm> forms;
    int state = 0;
    int nodeidx = 0;
    qint64 ver = 0;
    QList<FlowNode> nodes;
    Json data = Json::object();
    QList<FlowStep> steps;
    QStringList canList;  // the reply's "can": the actions allowed now
    bool stepup = false;

    static FlowDetail fromMap(const Json& map);
    bool can(const QString& action) const { return canList.contains(action); }
    // The data saved under a form code, or an empty object.
    Json formData(const QString& code) const;
    bool isExtraNode(int index) const;
    bool hasExtraNodes() const;
    // The node the instance stands at while running, else none.
    std::optional<FlowNode> currentNode() const;
};

struct FlowItem {
    QString instid;
    QString bizname;
    QString title;
    QString nodeName;
    int state = 0;
    std::optional<QDateTime> updated;

    bool operator==(const FlowItem&) const = default;

    static FlowItem fromMap(const Json& map);
    static QList<FlowItem> listFrom(const Json& value);
};

struct FlowDef {
    QString defid;
    QString biztype;
    QString name;
    LangNames names;
    qint64 version = 0;
    int state = 0;
    QList<FlowNode> nodes;
    std::optional<QDateTime> created;

    static FlowDef fromMap(const Json& map);
};

struct FlowBiz {
    QString type;
    QString name;
    QList<FlowForm> forms;
    QString zone;
    QString startform;  // the start form, which no node may use
    int origin = 1;     // 0 counts as 1
    bool extra = false;

    static FlowBiz fromMap(const Json& map);
    // The forms nodes may use: all but the start form, in order.
    QList<FlowForm> nodeForms() const;
    // The name of the form with that code; an unknown code is its own name.
    QString formName(const QString& code) const;
};

// A fresh node key: four random bytes as eight lower-case hex digits.
QString newFlowNodeKey();

// The translation key of the extra-node hint of a business type.
QString flowExtraHintKey(const QString& biztype);

// The translation key of the first rule the definition breaks, none when it passes.
std::optional<QString> validateFlowDef(const LangNames& names, const QList<FlowNode>& nodes, const FlowBiz& biz);

}  // namespace zk
