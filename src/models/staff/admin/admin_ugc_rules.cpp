/*
 * Decides what moderators see and may do with the records: labels and tones for codes, the actions
 * open to a post, the table of ceiling against current settings, and the text of an evidence
 * export. The action list rests on the capability checks, which turn a form number into its key
 * and look up a dotted path in the type's current settings. The settings table flattens both sides
 * to dotted keys and joins them by key. Nothing is kept between calls.
 */
#include "models/staff/admin/admin_ugc_rules.h"

#include "core/translator.h"
#include "platform/keys/key_bytes.h"

#include <QDateTime>
#include <QMap>

namespace zk {

namespace admin_ugc_rules_detail {

QString hashNumber(qint64 n) { return QStringLiteral("#") + QString::number(n); }

// Walks the map depth first and writes one entry per leaf under its dotted key: {"pin": {"max":
// 3}} gives "pin.max" with "3". Anything that is no map adds nothing.
void flattenInto(QMap<QString, QString>& out, const Json& map, const QString& prefix) {
    if (!map.is_object()) return;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString key = prefix.isEmpty() ? toQString(it.key()) : prefix + QLatin1Char('.') + toQString(it.key());
        const Json& v = it.value();
        if (v.is_object()) {
            // The nested map is flattened on its own so that an empty one is noticed: {"pin": {}}
            // then gives "pin" with the absent mark, where it would otherwise vanish from the
            // table.
            QMap<QString, QString> inner;
            flattenInto(inner, v, key);
            if (inner.isEmpty()) out.insert(key, kAdminUgcAbsent);
            for (auto i = inner.cbegin(); i != inner.cend(); ++i) out.insert(i.key(), i.value());
        } else if (v.is_array()) {
            QStringList parts;
            // A null element keeps its place in the list as the word null.
            for (const Json& e : v) parts.append(e.is_null() ? QStringLiteral("null") : jsonText(e));
            out.insert(key, parts.isEmpty() ? kAdminUgcAbsent : parts.join(QStringLiteral(", ")));
        } else {
            const QString t = jsonText(v);
            // Empty text would look like a missing cell, so it takes the absent mark too.
            out.insert(key, t.isEmpty() ? kAdminUgcAbsent : t);
        }
    }
}

bool isDefaultOff(const QString& key) {
    // Matches the whole key or its last step; "x.default_off" fits, "not_default_off" does not.
    return key == QLatin1String("default_off") || key.endsWith(QLatin1String(".default_off"));
}

QString shown(const QString& key, const QString& text) {
    // Just the value "true" is reworded; "false" and the absent mark stay as they are.
    return isDefaultOff(key) && text == QLatin1String("true") ? zk::tr(QStringLiteral("admin_ugc_default_off")) : text;
}

}  // namespace admin_ugc_rules_detail

QString adminUgcTypeLabel(int code, const QString& name, const QString& label, const QString& registered) {
    // The first non-empty name wins, with the registered one ahead of what the reply says; "#" and
    // the code remain when all three are empty.
    if (!registered.isEmpty()) return registered;
    if (!label.isEmpty()) return label;
    if (!name.isEmpty()) return name;
    return admin_ugc_rules_detail::hashNumber(code);
}

QString adminUgcFormLabel(int form) {
    switch (form) {
        case 1: return zk::tr(QStringLiteral("admin_ugc_form_1"));
        case 2: return zk::tr(QStringLiteral("admin_ugc_form_2"));
        case 3: return zk::tr(QStringLiteral("admin_ugc_form_3"));
        case 4: return zk::tr(QStringLiteral("admin_ugc_form_4"));
        case 5: return zk::tr(QStringLiteral("admin_ugc_form_5"));
        case 6: return zk::tr(QStringLiteral("admin_ugc_form_6"));
        case 7: return zk::tr(QStringLiteral("admin_ugc_form_7"));
        default: return admin_ugc_rules_detail::hashNumber(form);
    }
}

QString adminUgcModeLabel(const QString& mode) {
    if (mode == QLatin1String("off")) return zk::tr(QStringLiteral("admin_ugc_mode_off"));
    if (mode == QLatin1String("readonly")) return zk::tr(QStringLiteral("admin_ugc_mode_readonly"));
    // Every mode other than "off" and "readonly" gets this text, an empty or unknown one included.
    return zk::tr(QStringLiteral("admin_ugc_mode_on"));
}

AdminUgcBadge adminUgcState(int state) {
    using T = AdminUgcTone;
    switch (state) {
        case 1: return {zk::tr(QStringLiteral("admin_ugc_state_1")), T::success};
        case 2: return {zk::tr(QStringLiteral("admin_ugc_state_2")), T::warn};
        case 3: return {zk::tr(QStringLiteral("admin_ugc_state_3")), T::warn};
        case 4: return {zk::tr(QStringLiteral("admin_ugc_state_4")), T::neutral};
        case 5: return {zk::tr(QStringLiteral("admin_ugc_state_5")), T::neutral};
        case 6: return {zk::tr(QStringLiteral("admin_ugc_state_6")), T::critical};
        case 7: return {zk::tr(QStringLiteral("admin_ugc_state_7")), T::critical};
        case 8: return {zk::tr(QStringLiteral("admin_ugc_state_8")), T::critical};
        // An unknown state stays visible by number and takes the neutral tone, so it raises no
        // alarm by colour.
        default: return {admin_ugc_rules_detail::hashNumber(state), T::neutral};
    }
}

QList<AdminUgcBadge> adminUgcFlagBadges(qint64 flags) {
    // The badges come in the fixed order of these tests, which is not the order of the bits: risk
    // goes before misleading. Flags of 0x11 give soft, then risk; bits without a badge are passed
    // over.
    QList<AdminUgcBadge> out;
    if (flags & AdminUgcFlag::soft) out.append({zk::tr(QStringLiteral("admin_ugc_flag_soft")), AdminUgcTone::warn});
    if (flags & AdminUgcFlag::media) out.append({zk::tr(QStringLiteral("admin_ugc_flag_media")), AdminUgcTone::warn});
    if (flags & AdminUgcFlag::risk) out.append({zk::tr(QStringLiteral("admin_ugc_flag_risk")), AdminUgcTone::critical});
    if (flags & AdminUgcFlag::misleading)
        out.append({zk::tr(QStringLiteral("admin_ugc_flag_misleading")), AdminUgcTone::primary});
    return out;
}

QString adminUgcFormKey(int form) { return ugcKindOfForm(form); }

// Works from the settings key, where adminUgcFormLabel works from the form number: "review" shares
// the text of form 3 and "note" that of form 4. An unknown key is returned untranslated.
QString adminUgcFormName(const QString& key) {
    if (key == QLatin1String("comment")) return zk::tr(QStringLiteral("admin_ugc_form_1"));
    if (key == QLatin1String("review")) return zk::tr(QStringLiteral("admin_ugc_form_3"));
    if (key == QLatin1String("note")) return zk::tr(QStringLiteral("admin_ugc_form_4"));
    if (key == QLatin1String("qa")) return zk::tr(QStringLiteral("admin_ugc_form_qa"));
    if (key == QLatin1String("rant")) return zk::tr(QStringLiteral("admin_ugc_form_rant"));
    return key;
}

// Settings come as switches or as limits, so a limit counts as on when above 0: 3 is on, 0 is off.
// Null, text, lists and maps are off, which makes a missing setting deny the capability.
bool adminUgcCapOn(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() > 0;
    return false;
}

bool adminUgcCap(const AdminUgcType& type, int form, const QString& path) {
    // A form without settings makes currentCap return null, and so the answer is false.
    return adminUgcCapOn(type.currentCap(adminUgcFormKey(form), path));
}

bool adminUgcCanPin(const AdminUgcType& type, const UgcPost& post) {
    // Only a post with an empty root qualifies, and both settings must be on: "pin.ops" true with
    // "pin.max" 0 still refuses.
    return post.root.isEmpty() && adminUgcCap(type, post.form, QStringLiteral("pin.ops")) &&
           adminUgcCap(type, post.form, QStringLiteral("pin.max"));
}

bool adminUgcCanFeature(const AdminUgcType& type, const UgcPost& post) {
    return post.root.isEmpty() && adminUgcCap(type, post.form, QStringLiteral("feature"));
}

// Builds the actions in display order from the post's state, its flags and the type's settings.
// type may be null; pin and feature are then left out, while the other actions do not depend on
// it.
QList<AdminUgcAction> adminUgcPostActions(const AdminUgcItem& item, const AdminUgcType* type) {
    using K = AdminUgcAction::Kind;
    const UgcPost& post = item.post;
    // Shared shape of the moderation decisions; the final member stays false for all of them and
    // is true only for pin and feature below.
    const auto judge = [](const char* id, const char* label, K kind, const char* action, bool misleading = false) {
        return AdminUgcAction{QString::fromLatin1(id), QString::fromLatin1(label), kind, QString::fromLatin1(action),
                              misleading, false};
    };
    QList<AdminUgcAction> out;
    switch (post.state) {
        case 1: {
            // A published post offers approval only while one of the soft, media or risk flags is
            // set; misleading alone does not bring it up.
            if (item.flags & AdminUgcFlag::samplePass) out << judge("approve", "admin_ugc_pass_sample", K::primary, "approve");
            if (type && adminUgcCanPin(*type, post)) {
                // Exactly 2 counts as pinned; any other value offers "pin".
                const bool pinned = post.pinned == 2;
                out << AdminUgcAction{pinned ? QStringLiteral("unpin") : QStringLiteral("pin"),
                                      pinned ? QStringLiteral("admin_ugc_unpin") : QStringLiteral("admin_ugc_pin"),
                                      K::plain, {}, false, !pinned};
            }
            if (type && adminUgcCanFeature(*type, post)) {
                out << AdminUgcAction{post.featured ? QStringLiteral("unfeature") : QStringLiteral("feature"),
                                      post.featured ? QStringLiteral("admin_ugc_unfeature") : QStringLiteral("admin_ugc_feature"),
                                      K::plain, {}, false, !post.featured};
            }
            out << judge("remove", "admin_ugc_remove", K::danger, "remove")
                << judge("purge", "admin_ugc_purge", K::danger, "purge");
            break;
        }
        case 2:
            out << judge("approve", "admin_ugc_pass", K::primary, "approve");
            // Sends the same "approve" as the entry before it and differs by id, label and the
            // misleading flag, so that flag must reach whatever builds the request.
            if (post.form == 4) out << judge("misleading", "admin_note_misleading", K::plain, "approve", true);
            out << judge("reject", "admin_reject", K::danger, "reject") << judge("purge", "admin_ugc_purge", K::danger, "purge");
            break;
        case 3:
            out << judge("restore", "admin_ugc_restore", K::primary, "restore")
                << judge("remove", "admin_ugc_remove", K::danger, "remove")
                << judge("purge", "admin_ugc_purge", K::danger, "purge");
            break;
        case 6:
            out << judge("purge", "admin_ugc_purge", K::danger, "purge");
            break;
        // States 4, 5, 7 and 8, like unknown ones, offer no action.
        default:
            break;
    }
    return out;
}

QList<std::pair<QString, QString>> adminUgcFlatten(const Json& map, const QString& prefix) {
    // QMap sorts by key text, so the rows have a stable order, in which "a.10" comes before "a.2".
    QMap<QString, QString> flat;
    admin_ugc_rules_detail::flattenInto(flat, map, prefix);
    QList<std::pair<QString, QString>> out;
    for (auto it = flat.cbegin(); it != flat.cend(); ++it) out.append({it.key(), it.value()});
    return out;
}

QList<AdminUgcCapRow> adminUgcCapRows(const AdminUgcType& type, const QString& form) {
    namespace d = admin_ugc_rules_detail;
    const auto side = [&form](const Json& sideMap) {
        // A form missing on this side gives an empty map, and its cells then fall back to the
        // absent mark. find looks up keys in a map, which is what AdminUgcType::fromJson stores on
        // both sides.
        QMap<QString, QString> flat;
        const auto it = sideMap.find(toStd(form));
        if (it != sideMap.end()) d::flattenInto(flat, *it, {});
        return flat;
    };
    const QMap<QString, QString> ceiling = side(type.ceiling);
    const QMap<QString, QString> current = side(type.current);
    // Serves as a sorted set: the keys of both sides, each once, so a setting found on one side
    // still gets its row.
    QMap<QString, bool> keys;
    for (auto it = ceiling.cbegin(); it != ceiling.cend(); ++it) keys.insert(it.key(), true);
    for (auto it = current.cbegin(); it != current.cend(); ++it) keys.insert(it.key(), true);
    QList<AdminUgcCapRow> rows;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QString& key = it.key();
        const QString c = ceiling.value(key, kAdminUgcAbsent);
        const QString n = current.value(key, kAdminUgcAbsent);
        // The last member compares the raw texts, before shown rewords them, so it does not depend
        // on the language. A ceiling of 5 with a current 3 gives true; a setting that is empty on
        // one side and missing on the other gives false, as both read as absent.
        rows.append({key, d::shown(key, c), d::shown(key, n), c != n});
    }
    return rows;
}

// True at the first role found in the set; an empty list or an empty set gives false.
bool AdminUgcRoles::any(const QList<int>& roles, const QSet<int>& set) {
    for (const int r : roles) {
        if (set.contains(r)) return true;
    }
    return false;
}

// The badge's text is already translated, while the last member is a translation key, empty for
// states without a hint. The number between them is above 0 for states 1 and 3 only.
AdminUgcJobLook adminUgcJobState(qint64 state) {
    using T = AdminUgcTone;
    switch (state) {
        case 1:
            return {{zk::tr(QStringLiteral("admin_ugc_job_state_1")), T::primary}, 15'000, {}};
        case 2:
            return {{zk::tr(QStringLiteral("admin_ugc_job_state_2")), T::success}, 0, {}};
        case 3:
            return {{zk::tr(QStringLiteral("admin_ugc_job_state_3")), T::warn}, 30'000,
                    QStringLiteral("admin_ugc_job_retry_hint")};
        case 4:
            return {{zk::tr(QStringLiteral("admin_ugc_job_state_4")), T::critical}, 0,
                    QStringLiteral("admin_ugc_job_manual_hint")};
        default:
            return {{admin_ugc_rules_detail::hashNumber(state), T::neutral}, 0, {}};
    }
}

QString adminUgcEvidenceFileName(const QString& postId, qint64 ms, const QTimeZone& zone) {
    // The zone decides the stamp: post 42 at 0 ms in UTC gives
    // "ugc-evidence-42-19700101-000000.json".
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, zone);
    return QStringLiteral("ugc-evidence-") + postId + QLatin1Char('-') + at.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".json");
}

QByteArray adminUgcEvidenceBytes(const Json& data, qint64 exportedMs, const QString& tz) {
    // The wrapper is written by hand and the bundle by the library's own writer one level in, as
    // dump(2) of the whole would: a bundle of megabytes is not copied into a wrapper first.
    std::string s = "{\n  \"format\": \"ugc-evidence/1\",\n  \"exported_ms\": ";
    s += std::to_string(exportedMs);
    s += ",\n  \"tz\": ";
    // Written as a JSON value, so the quotes are added and special characters escaped.
    s += Json(toStd(tz)).dump(-1, ' ', false, Json::error_handler_t::strict);
    s += ",\n  \"data\": ";
    // An empty map, or data that is no map, becomes "{}", so "data" is a map in every export.
    if (data.is_object() && !data.empty()) {
        // The library's detail namespace is internal, so an upgrade may change this constructor or
        // dump; check the output against dump(2) then.
        nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(s), ' ',
                                                  Json::error_handler_t::strict);
        // Pretty printing on, ASCII escaping off, a step of 2 and a starting depth of 2: the
        // bundle's own keys stand at four spaces and its closing brace at two, level with "data".
        // Strict handling throws on text that is not valid UTF-8.
        writer.dump(data, true, false, 2, 2);
    } else {
        s += "{}";
    }
    s += "\n}";
    // This constructor copies the bytes, so wiping s afterwards leaves the result intact; a
    // QByteArray that merely pointed at s would be wiped along with it.
    QByteArray out(s.data(), qsizetype(s.size()));
    keybytes::wipe(s);  // the text's only other copy
    return out;
}

}  // namespace zk
