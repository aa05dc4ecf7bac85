/*
 * Reads the replies of the apps endpoints into typed values. Each reader of a whole reply hands
 * its optional JSON to readObject, which checks the shape, runs the reader's lambda and turns an
 * exception into none. Inside the lambda, single values are read leniently, while the record lists
 * go through the fromMap functions, whose exceptions travel up to readObject. A caller therefore
 * gets either a complete value or none, with no partly filled value in between.
 */
#include "models/home/apps/apps_replies.h"

#include "models/common/json_read.h"

#include <QDebug>

namespace zk {

namespace apps_replies_detail {

// A missing reply or one that is not an object gives none silently; only an exception from read is
// logged. The result type is named by the caller, as it cannot be deduced from the arguments.
template <typename T, typename F>
std::optional<T> readObject(const std::optional<Json>& value, F&& read) {
    if (!value || !value->is_object()) return std::nullopt;
    try {
        return read(*value);
    } catch (const std::exception& e) {
        qWarning().noquote() << "apps: reply unreadable:" << e.what();
        return std::nullopt;
    }
}

// Lenient integer of a reply: numbers truncated, else 0.
qint64 integerOf(const Json& map, const char* key) {
    return json_read::truncatedNumber(json_read::at(map, key)).value_or(0);
}

// Exceptions of T::fromMap pass through on purpose of the all-or-nothing rule: one bad record
// among twenty fails the list, and with it the reply that holds it.
template <typename T>
QList<T> readList(const Json& list) {
    QList<T> out;
    if (!list.is_array()) return out;
    for (const Json& e : list) out << T::fromMap(e);
    return out;
}

}  // namespace apps_replies_detail

namespace apps_reply {

QStringList readSupports(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (e.is_null()) continue;
        const QString text = json_read::anyText(e);
        if (!text.isEmpty()) out << text;
    }
    return out;
}

QList<ServiceSort> readSorts(const Json& list) {
    return apps_replies_detail::readList<ServiceSort>(list);
}
QList<PublicApp> readPublicApps(const Json& list) {
    return apps_replies_detail::readList<PublicApp>(list);
}
QList<MiniApp> readMiniApps(const Json& list) {
    return apps_replies_detail::readList<MiniApp>(list);
}

std::optional<AppsCatalogValue> readCatalog(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<AppsCatalogValue>(value, [](const Json& v) {
        AppsCatalogValue out;
        out.support = json_read::anyText(json_read::at(v, "support"));
        out.supports = readSupports(json_read::at(v, "supports"));
        const Json& unchanged = json_read::at(v, "unchanged");
        // The type test must come first, since get<bool> throws on other types. Only a JSON true
        // counts; 1 or "true" leaves it false.
        out.unchanged = unchanged.is_boolean() && unchanged.get<bool>();
        out.version = json_read::anyText(json_read::at(v, "version"));
        out.sorts = readSorts(json_read::at(v, "sorts"));
        return out;
    });
}

std::optional<AppsMineValue> readMine(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<AppsMineValue>(value, [](const Json& v) {
        AppsMineValue out;
        out.ids = record_read::integers(json_read::at(v, "ids"));
        // Only a whole number of at least 1 counts; 1.5, "3" and -1 do not.
        const Json& f = json_read::at(v, "fhidden");
        if (f.is_number_integer()) {
            // Unsigned numbers also pass is_number_integer, so they are capped before the
            // conversion: 9223372036854775808 becomes 9223372036854775807 instead of wrapping to a
            // negative number, which would then read as 0.
            const qint64 n = f.is_number_unsigned() ? qint64(std::min<quint64>(f.get<quint64>(), INT64_MAX))
                                                    : f.get<qint64>();
            out.fhidden = n >= 1 ? n : 0;
        }
        out.apps = readMiniApps(json_read::at(v, "apps"));
        return out;
    });
}

std::optional<AppsOpenValue> readOpen(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<AppsOpenValue>(value, [](const Json& v) {
        AppsOpenValue out;
        const Json& app = json_read::at(v, "app");
        if (app.is_object()) {
            // Caught here and not in readObject, so that an unreadable app leaves app empty while
            // the reply itself still counts as read.
            try {
                out.app = MiniApp::fromMap(app);
            } catch (const std::exception& e) {
                qWarning().noquote() << "apps: opened app unreadable:" << e.what();
            }
        }
        return out;
    });
}

std::optional<AppScore> readScore(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<AppScore>(value, [](const Json& v) {
        AppScore out;
        const Json& avg = json_read::at(v, "avg");
        // A text or null average reads as 0 here, whereas PublicApp::fromMap throws on a text in
        // its own "avg".
        out.avg = avg.is_number() ? avg.get<double>() : 0;
        out.count = apps_replies_detail::integerOf(v, "count");
        out.mine = apps_replies_detail::integerOf(v, "mine");
        return out;
    });
}

std::optional<PublicAppsPage> readPublicPage(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<PublicAppsPage>(value, [](const Json& v) {
        PublicAppsPage out;
        out.apps = readPublicApps(json_read::at(v, "apps"));
        out.total = apps_replies_detail::integerOf(v, "total");
        return out;
    });
}

std::optional<PublicTopValue> readPublicTop(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<PublicTopValue>(value, [](const Json& v) {
        PublicTopValue out;
        out.apps = readPublicApps(json_read::at(v, "apps"));
        out.ttl = apps_replies_detail::integerOf(v, "ttl");
        return out;
    });
}

std::optional<QList<MiniApp>> readAppList(const std::optional<Json>& value) {
    // An object whose "apps" is not a list gives an empty list, which differs from none: none
    // means that the reply could not be read.
    return apps_replies_detail::readObject<QList<MiniApp>>(
        value, [](const Json& v) { return readMiniApps(json_read::at(v, "apps")); });
}

std::optional<AppIconUpload> readIconUpload(const std::optional<Json>& value) {
    return apps_replies_detail::readObject<AppIconUpload>(value, [](const Json& v) {
        // Both members are texts filled by position, so icon must stay before url.
        return AppIconUpload{json_read::anyText(json_read::at(v, "icon")), json_read::anyText(json_read::at(v, "url"))};
    });
}

}  // namespace apps_reply

}  // namespace zk
