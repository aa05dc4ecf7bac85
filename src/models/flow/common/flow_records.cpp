#include "models/flow/common/flow_records.h"

#include "models/common/json_read.h"
#include "models/flow/common/flow_read.h"

#include <QRegularExpression>
#include <QSet>

#include <sodium.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace zk {

namespace flow_records_detail {

QList<FlowForm> formsOf(const Json& map, const char* key) {
    QList<FlowForm> out;
    for (const Json& f : flow_read::objects(json_read::at(map, key))) out.append(FlowForm::fromMap(f));
    return out;
}

QList<FlowNode> nodesOf(const Json& map, const char* key) {
    QList<FlowNode> out;
    for (const Json& n : flow_read::objects(json_read::at(map, key))) out.append(FlowNode::fromMap(n));
    return out;
}

int originOf(const Json& map) {
    const int origin = flow_read::code(map, "origin");
    return origin == 0 ? 1 : origin;
}

QList<int> rejectCodesOf(const Json& value) {
    QList<int> out;
    if (!value.is_array()) return out;
    for (const Json& e : value) {
        qint64 v = 0;
        if (e.is_number()) {
            v = json_read::truncatedNumber(e).value_or(0);
        } else {
            bool ok = false;
            v = flow_read::textOf(e).toLongLong(&ok, 10);
            if (!ok) continue;
        }
        if (v >= 1 && v <= INT_MAX) out.append(static_cast<int>(v));
    }
    return out;
}

LangNames sortedNames(const LangNames& names) {
    LangNames out = compactLangNames(names);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace flow_records_detail

FlowForm FlowForm::fromMap(const Json& map) {
    return {flow_read::text(map, "code"), flow_read::text(map, "name")};
}

FlowNode FlowNode::fromMap(const Json& map) {
    FlowNode n;
    n.key = flow_read::text(map, "key");
    n.name = flow_read::text(map, "name");
    n.form = flow_read::text(map, "form");
    n.target = flow_read::text(map, "target");
    n.roleName = flow_read::text(map, "rolename");
    n.names = flow_read::names(map, "names");
    n.roleId = flow_read::integer(map, "roleid");
    n.kind = flow_read::code(map, "kind");
    n.reject = flow_read::code(map, "reject");
    n.stepUp = flow_read::flag(map, "stepup");
    if (const Json& extra = json_read::at(map, "extra"); extra.is_boolean()) n.extra = extra.get<bool>();
    return n;
}

bool FlowNode::complianceKey() const {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("(x_)*compliance")));
    return pattern.match(key).hasMatch();
}

FlowNode FlowNode::copyWith(const FlowNodeEdit& edit) const {
    FlowNode n = *this;
    if (edit.form) n.form = *edit.form;
    if (edit.kind) n.kind = *edit.kind;
    if (edit.names) {
        n.names = *edit.names;
        n.name.clear();
    }
    if (edit.reject) n.reject = *edit.reject;
    if (edit.roleId) n.roleId = *edit.roleId;
    if (edit.roleName) n.roleName = *edit.roleName;
    if (edit.stepUp) n.stepUp = *edit.stepUp;
    if (edit.target) n.target = *edit.target;
    return n;
}

Json FlowNode::toMap() const {
    Json names = Json::object();
    for (const auto& [code, text] : compactLangNames(this->names)) names[code.toStdString()] = text.toStdString();
    Json m = Json::object();
    m["key"] = key.toStdString();
    m["names"] = std::move(names);
    m["roleid"] = roleId;
    m["kind"] = kind;
    m["form"] = form.toStdString();
    m["stepup"] = stepUp;
    m["reject"] = reject;
    m["target"] = target.toStdString();
    return m;
}

bool sameNode(const FlowNode& a, const FlowNode& b) {
    Json ma = a.toMap();
    Json mb = b.toMap();
    ma.erase("names");
    mb.erase("names");
    return ma == mb && flow_records_detail::sortedNames(a.names) == flow_records_detail::sortedNames(b.names);
}

FlowStep FlowStep::fromMap(const Json& map) {
    FlowStep s;
    s.sn = flow_read::integer(map, "sn");
    s.action = flow_read::code(map, "action");
    s.hasSn = !json_read::at(map, "sn").is_null();
    s.roleId = flow_read::integer(map, "roleid");
    s.name = flow_read::text(map, "name");
    s.roleName = flow_read::text(map, "rolename");
    s.nodeName = flow_read::text(map, "nodename");
    s.comment = flow_read::text(map, "comment");
    s.time = flow_read::time(map, "time");
    return s;
}

FlowDetail FlowDetail::fromMap(const Json& map) {
    FlowDetail d;
    d.instid = flow_read::text(map, "instid");
    d.biztype = flow_read::text(map, "biztype");
    d.bizname = flow_read::text(map, "bizname");
    d.title = flow_read::text(map, "title");
    d.zone = flow_read::text(map, "zone");
    d.origin = flow_records_detail::originOf(map);
    d.view = flow_read::text(map, "view");
    d.rejectcodes = flow_records_detail::rejectCodesOf(json_read::at(map, "rejectcodes"));
    d.forms = flow_records_detail::formsOf(map, "forms");
    d.state = flow_read::code(map, "state");
    d.nodeidx = flow_read::code(map, "nodeidx");
    d.ver = flow_read::integer(map, "ver");
    d.nodes = flow_records_detail::nodesOf(map, "nodes");
    d.data = flow_read::object(map, "data");
    for (const Json& s : flow_read::objects(json_read::at(map, "steps"))) d.steps.append(FlowStep::fromMap(s));
    if (const Json& can = json_read::at(map, "can"); can.is_array()) {
        for (const Json& a : can) d.canList.append(flow_read::textOf(a));
    }
    d.stepup = flow_read::flag(map, "stepup");
    return d;
}

Json FlowDetail::formData(const QString& code) const {
    return json_read::lenientMap(json_read::at(data, code.toStdString().c_str()));
}

bool FlowDetail::isExtraNode(int index) const {
    if (index < 0 || index >= nodes.size()) return false;
    const FlowNode& n = nodes.at(index);
    if (n.extra) return *n.extra;
    return n.complianceKey() && n.kind == 3 && n.roleId == 1 && index == nodes.size() - 1;
}

bool FlowDetail::hasExtraNodes() const {
    for (int i = 0; i < nodes.size(); ++i) {
        if (isExtraNode(i)) return true;
    }
    return false;
}

std::optional<FlowNode> FlowDetail::currentNode() const {
    if (state != 1 || nodeidx < 0 || nodeidx >= nodes.size()) return std::nullopt;
    return nodes.at(nodeidx);
}

FlowItem FlowItem::fromMap(const Json& map) {
    FlowItem i;
    i.instid = flow_read::text(map, "instid");
    i.bizname = flow_read::text(map, "bizname");
    i.title = flow_read::text(map, "title");
    i.nodeName = flow_read::text(map, "nodename");
    i.state = flow_read::code(map, "state");
    i.updated = flow_read::time(map, "updated");
    return i;
}

QList<FlowItem> FlowItem::listFrom(const Json& value) {
    QList<FlowItem> out;
    for (const Json& m : flow_read::objects(value)) out.append(fromMap(m));
    return out;
}

FlowDef FlowDef::fromMap(const Json& map) {
    FlowDef d;
    d.defid = flow_read::text(map, "defid");
    d.biztype = flow_read::text(map, "biztype");
    d.name = flow_read::text(map, "name");
    d.names = flow_read::names(map, "names");
    d.version = flow_read::integer(map, "version");
    d.state = flow_read::code(map, "state");
    d.nodes = flow_records_detail::nodesOf(map, "nodes");
    d.created = flow_read::time(map, "created");
    return d;
}

FlowBiz FlowBiz::fromMap(const Json& map) {
    FlowBiz b;
    b.type = flow_read::text(map, "type");
    b.name = flow_read::text(map, "name");
    b.forms = flow_records_detail::formsOf(map, "forms");
    b.zone = flow_read::text(map, "zone");
    b.startform = flow_read::text(map, "startform");
    b.origin = flow_records_detail::originOf(map);
    b.extra = flow_read::flag(map, "extra");
    return b;
}

QList<FlowForm> FlowBiz::nodeForms() const {
    if (startform.isEmpty()) return forms;
    QList<FlowForm> out;
    for (const FlowForm& f : forms) {
        if (f.code != startform) out.append(f);
    }
    return out;
}

QString FlowBiz::formName(const QString& code) const {
    for (const FlowForm& f : forms) {
        if (f.code == code) return f.name;
    }
    return code;
}

QString newFlowNodeKey() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    unsigned char bytes[4];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

QString flowExtraHintKey(const QString& biztype) {
    if (biztype == QStringLiteral("balance_asset_update")) return QStringLiteral("flow_extra_hint_") + biztype;
    return QStringLiteral("flow_extra_hint");
}

namespace flow_records_detail {

std::optional<QString> namesRule(const LangNames& names, const char* otherKey) {
    const auto error = langNamesError(names);
    if (!error) return std::nullopt;
    if (*error == QStringLiteral("bad")) return QStringLiteral("flow_err_name_char");
    return QString::fromLatin1(otherKey);
}

}  // namespace flow_records_detail

std::optional<QString> validateFlowDef(const LangNames& names, const QList<FlowNode>& nodes, const FlowBiz& biz) {
    using flow_records_detail::namesRule;
    const auto key = [](const char* k) { return std::optional<QString>(QString::fromLatin1(k)); };
    if (auto e = namesRule(names, "flow_err_name")) return e;
    if (biz.origin == 1 && nodes.size() < 2) return key("flow_err_too_few");
    if (nodes.isEmpty()) return key("flow_err_last_review");
    if (nodes.size() > 20) return key("flow_err_too_many");
    if (biz.origin == 1) {
        if (nodes.first().kind != 1) return key("flow_err_first_submit");
    } else {
        if (nodes.first().kind == 3 && nodes.first().reject != 3) return key("flow_err_first_reject");
        for (const FlowNode& n : nodes) {
            if (n.kind == 1) return key("flow_err_no_submit");
            if (!n.form.isEmpty() && n.form == biz.startform) return key("flow_err_form");
        }
    }
    if (nodes.last().kind != 3) return key("flow_err_last_review");

    QSet<QString> nodeFormCodes;
    for (const FlowForm& f : biz.nodeForms()) nodeFormCodes.insert(f.code);
    QSet<QString> passed;
    QSet<QString> used;
    for (int i = 0; i < nodes.size(); ++i) {
        const FlowNode& n = nodes.at(i);
        if (auto e = namesRule(n.names, "flow_err_node_name")) return e;
        if (n.roleId < 1) return key("flow_err_role");
        if (n.kind == 1 && i != 0) return key("flow_err_submit_only_first");
        if (n.kind == 1 || n.kind == 2) {
            if (!nodeFormCodes.contains(n.form) || used.contains(n.form)) return key("flow_err_form");
            used.insert(n.form);
        } else if (n.kind == 3) {
            if (n.reject < 1 || n.reject > 3) return key("flow_err_reject");
            if (n.reject == 2 && !passed.contains(n.target)) return key("flow_err_target");
        } else {
            return key("flow_err_form");
        }
        passed.insert(n.key);
    }
    for (const QString& code : nodeFormCodes) {
        if (!used.contains(code)) return key("flow_err_form_missing");
    }
    return std::nullopt;
}

}  // namespace zk
