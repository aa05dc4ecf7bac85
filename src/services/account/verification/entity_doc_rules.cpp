/*
 * Checks the entity document form and builds the body of its save. Both halves ask keepFiles and
 * keepAuth, so an image list that passes as kept is also left out of the body. The messages depend
 * on showErrors: while it is false firstError finds nothing, so it must be set before firstError
 * can decide whether a save may go ahead.
 */
#include "services/account/verification/entity_doc_rules.h"

#include "core/translator.h"

namespace zk {

namespace entity_doc_rules_detail {

// Keys are copied as they are, including the "" of an image not yet uploaded, so uploads have to
// finish before the body is built.
Json keysOf(const QStringList& keys) {
    Json out = Json::array();
    for (const QString& k : keys) out.push_back(toStd(k));
    return out;
}

}  // namespace entity_doc_rules_detail

const QStringList& entityFormKeys() {
    static const QStringList keys = {"etype", "doctype", "country", "name", "regno",
                                     "rep",   "addr",    "expire",  "files", "auth"};
    return keys;
}

bool EntityDocForm::keepFiles() const { return files.isEmpty() && args.app && args.app->filesN > 0; }

// Stored authorisation images count only if the stored application already had another
// representative. With a stored repSelf of 1, switching repSelf off asks for new images even when
// authFilesN is 2.
bool EntityDocForm::keepAuth() const {
    return authFiles.isEmpty() && args.app && args.app->repSelf == 0 && args.app->authFilesN > 0;
}

std::optional<QString> EntityDocForm::fieldError(const QString& key) const {
    if (!showErrors) return std::nullopt;
    // An existing application holds only masked texts, so a blank text field there means unchanged
    // and is no error. For a new one it is a missing value.
    const bool fresh = !args.app;
    auto msg = [](const char* k) { return std::optional<QString>(tr(QString::fromLatin1(k))); };
    if (key == QLatin1String("etype")) return etype < 2 ? msg("entity_err_kind") : std::nullopt;
    if (key == QLatin1String("doctype")) return doctype.isEmpty() ? msg("entity_err_doctype") : std::nullopt;
    if (key == QLatin1String("country")) return country.isEmpty() ? msg("entity_err_country") : std::nullopt;
    const QString* text = key == QLatin1String("name")    ? &name
                          : key == QLatin1String("regno") ? &regno
                          : key == QLatin1String("rep")   ? &rep
                          : key == QLatin1String("addr")  ? &addr
                                                          : nullptr;
    if (text) return fresh && text->trimmed().isEmpty() ? msg("required") : std::nullopt;
    // A ticked noExpire excuses the date only while the chosen document type allows it; after a
    // switch to another type the date is needed again.
    if (key == QLatin1String("expire")) return !longTerm() && expire.isEmpty() ? msg("entity_err_expire") : std::nullopt;
    if (key == QLatin1String("files")) return files.isEmpty() && !keepFiles() ? msg("entity_err_files") : std::nullopt;
    if (key == QLatin1String("auth"))
        return !repSelf && authFiles.isEmpty() && !keepAuth() ? msg("entity_err_auth") : std::nullopt;
    return std::nullopt;
}

std::optional<QString> EntityDocForm::firstError() const {
    for (const QString& k : entityFormKeys())
        if (fieldError(k)) return k;
    return std::nullopt;
}

QString EntityDocForm::lineidForSave() const {
    const QString id = args.app ? args.app->lineid : args.lineid;
    for (const EntityLine& l : args.lines)
        if (l.lineid == id) return id;
    return QStringLiteral("0");
}

Json EntityDocForm::payload() const {
    using entity_doc_rules_detail::keysOf;
    Json out = Json::object();
    out["entityid"] = toStd(args.app ? args.app->entityid : QStringLiteral("0"));
    out["lineid"] = toStd(lineidForSave());
    out["etype"] = etype;
    out["doctype"] = toStd(doctype);
    out["country"] = toStd(country);
    if (!name.trimmed().isEmpty()) out["name"] = toStd(name.trimmed());
    // The number goes out only with a new application. Unlike the other texts it is written even
    // when blank.
    if (!args.app) out["regno"] = toStd(regno.trimmed());
    if (!rep.trimmed().isEmpty()) out["rep"] = toStd(rep.trimmed());
    out["rep_self"] = repSelf;
    if (!addr.trimmed().isEmpty()) out["addr"] = toStd(addr.trimmed());
    // Long term is sent as an empty date, even if a date is still held in the form.
    out["expire"] = toStd(longTerm() ? QString() : expire);
    if (!keepFiles()) out["files"] = keysOf(files);
    // Three cases: representing oneself sends an empty list, kept images leave the key out, and
    // otherwise the picked keys are sent.
    if (repSelf)
        out["auth_files"] = Json::array();
    else if (!keepAuth())
        out["auth_files"] = keysOf(authFiles);
    return out;
}

}  // namespace zk
