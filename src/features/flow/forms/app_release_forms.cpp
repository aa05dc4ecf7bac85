#include "features/flow/forms/app_release_forms.h"

#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"
#include "locales/lang_table.h"

#include <QRegularExpression>

namespace zk {

namespace app_release_detail {

QString label(const QString& platform) {
    for (const ReleasePlatform& p : releasePlatforms()) {
        if (p.value == platform) return p.label;
    }
    return platform;
}

QString trimmedText(const Json& data, const char* key) { return flowText(data, key).trimmed(); }

std::optional<qint64> intAt(const Json& data, const char* key) {
    return formIntOf(data.is_object() ? data.value(key, Json()) : Json());
}

Json intOrNull(const std::optional<qint64>& v) { return v ? Json(*v) : Json(); }

}  // namespace app_release_detail

const QList<ReleasePlatform>& releasePlatforms() {
    static const QList<ReleasePlatform> all = {
        {QStringLiteral("android"), QStringLiteral("Android")}, {QStringLiteral("ios"), QStringLiteral("iOS")},
        {QStringLiteral("macos"), QStringLiteral("macOS")},     {QStringLiteral("windows"), QStringLiteral("Windows")},
        {QStringLiteral("linux"), QStringLiteral("Linux")},     {QStringLiteral("web"), QStringLiteral("Web")},
    };
    return all;
}

bool releasePlatformOk(const QString& platform) {
    for (const ReleasePlatform& p : releasePlatforms()) {
        if (p.value == platform) return true;
    }
    return false;
}

QStringList releaseChannels() { return {QStringLiteral("stable"), QStringLiteral("beta")}; }

QStringList releaseArchesOf(const QString& platform) {
    if (platform == QLatin1String("windows") || platform == QLatin1String("linux"))
        return {QStringLiteral("x64"), QStringLiteral("arm64")};
    return {QStringLiteral("universal")};
}

bool releaseArchChoosable(const QString& platform) { return releaseArchesOf(platform).size() > 1; }

QString releaseArchFor(const QString& platform, const QString& wanted) {
    const QStringList arches = releaseArchesOf(platform);
    if (arches.size() == 1) return arches.first();
    return arches.contains(wanted) ? wanted : QString();
}

QMap<QString, QString> checkReleasePackage(const Json& data) {
    namespace d = app_release_detail;
    static const QRegularExpression sha(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    QMap<QString, QString> errors;
    const QString platform = d::trimmedText(data, "platform");
    if (releasePlatformOk(platform)) {
        if (!releaseArchesOf(platform).contains(d::trimmedText(data, "arch")))
            errors.insert(QStringLiteral("arch"), zk::tr(QStringLiteral("flow_rel_err_arch")));
    } else {
        errors.insert(QStringLiteral("platform"), zk::tr(QStringLiteral("flow_rel_err_platform")));
    }
    const QString version = d::trimmedText(data, "version");
    if (version.isEmpty() || codePointCount(version) > 32)
        errors.insert(QStringLiteral("version"), zk::tr(QStringLiteral("flow_rel_err_version")));
    const auto build = d::intAt(data, "build");
    if (!build || *build < 1) errors.insert(QStringLiteral("build"), zk::tr(QStringLiteral("flow_rel_err_build")));
    const QString file = d::trimmedText(data, "file");
    if (file.isEmpty() || file.toUtf8().size() > 256 || file.contains(u'/') || file.contains(u'\\') ||
        file == QLatin1String(".") || file == QLatin1String(".."))
        errors.insert(QStringLiteral("file"), zk::tr(QStringLiteral("flow_rel_err_file")));
    if (!sha.match(d::trimmedText(data, "sha256").toLower()).hasMatch())
        errors.insert(QStringLiteral("sha256"), QStringLiteral("flow_rel_err_sha256"));
    const auto size = d::intAt(data, "size");
    if (!size || *size < 1) errors.insert(QStringLiteral("size"), zk::tr(QStringLiteral("flow_rel_err_size")));
    const qint64 minBuild = d::intAt(data, "min_build").value_or(0);
    if (minBuild < 0 || (build && minBuild > *build))
        errors.insert(QStringLiteral("min_build"), zk::tr(QStringLiteral("flow_rel_err_min_build")));
    return errors;
}

FormCheck collectReleasePackage(const ReleasePackageInput& in) {
    namespace d = app_release_detail;
    Json data{{"platform", in.platform.toStdString()},
              {"channel", in.channel.toStdString()},
              {"arch", releaseArchFor(in.platform, in.arch).toStdString()},
              {"version", in.version.trimmed().toStdString()},
              {"build", d::intOrNull(formIntOfText(in.build))},
              {"file", in.file.trimmed().toStdString()},
              {"size", d::intOrNull(formIntOfText(in.size))},
              {"sha256", in.sha256.trimmed().toLower().toStdString()},
              {"min_build", formIntOfText(in.minBuild).value_or(0)}};
    FormCheck out;
    out.errors = checkReleasePackage(data);
    if (out.errors.isEmpty()) out.data = std::move(data);
    return out;
}

QString releaseNotesError(const QString& notes) {
    const QString t = notes.trimmed();
    if (t.isEmpty()) return QStringLiteral("flow_rel_err_notes");
    if (codePointCount(t) > 2000) return QStringLiteral("flow_rel_err_notes_long");
    return {};
}

QString releaseNotesLangKey(const QString& accountSn) {
    return accountSn.isEmpty() ? QString() : QStringLiteral("flow_notes_lang:") + accountSn;
}

FormCheck collectUnpublishTarget(const UnpublishTargetInput& in) {
    FormCheck out;
    const auto build = formIntOfText(in.build);
    const QString reason = in.reason.trimmed();
    const QString arch = releaseArchFor(in.platform, in.arch);
    if (!releasePlatformOk(in.platform)) {
        out.errors.insert(QStringLiteral("platform"), zk::tr(QStringLiteral("flow_rel_err_platform")));
    } else if (arch.isEmpty()) {
        out.errors.insert(QStringLiteral("arch"), zk::tr(QStringLiteral("flow_rel_err_arch")));
    }
    if (!build || *build < 1) out.errors.insert(QStringLiteral("build"), zk::tr(QStringLiteral("flow_rel_err_build")));
    if (reason.isEmpty() || codePointCount(reason) > 200)
        out.errors.insert(QStringLiteral("reason"), zk::tr(QStringLiteral("flow_unp_err_reason")));
    if (out.errors.isEmpty()) {
        out.data = Json{{"platform", in.platform.toStdString()}, {"channel", in.channel.toStdString()},
                        {"arch", arch.toStdString()},            {"build", *build},
                        {"reason", reason.toStdString()}};
    }
    return out;
}

QList<FlowField> releasePackageView(const Json& data) {
    const auto t = [](const char* key) { return tr(QString::fromLatin1(key)); };
    const QString minBuild = flowText(data, "min_build");
    return {
        {t("flow_rel_platform"), app_release_detail::label(flowText(data, "platform"))},
        {t("flow_rel_channel"), flowText(data, "channel")},
        {t("flow_rel_arch"), flowText(data, "arch")},
        {t("flow_rel_version"), flowText(data, "version")},
        {t("flow_rel_build"), flowText(data, "build")},
        {t("flow_rel_file"), flowText(data, "file"), false, true},
        {t("flow_rel_size"), flowText(data, "size")},
        {t("flow_rel_sha256"), flowText(data, "sha256"), true, true},
        {t("flow_rel_min_build"), minBuild.isEmpty() ? QStringLiteral("0") : minBuild},
    };
}

QList<FlowField> releaseNotesView(const Json& data) {
    const QString lang = flowText(data, "lang");
    return {
        {tr(QStringLiteral("flow_rel_notes")), flowText(data, "notes"), true},
        {tr(QStringLiteral("flow_rel_notes_lang")), lang.isEmpty() ? QString() : langNativeName(lang)},
    };
}

QList<FlowField> unpublishTargetView(const Json& data) {
    return {
        {tr(QStringLiteral("flow_rel_platform")), app_release_detail::label(flowText(data, "platform"))},
        {tr(QStringLiteral("flow_rel_channel")), flowText(data, "channel")},
        {tr(QStringLiteral("flow_rel_arch")), flowText(data, "arch")},
        {tr(QStringLiteral("flow_unp_build")), flowText(data, "build")},
        {tr(QStringLiteral("flow_unp_reason")), flowText(data, "reason"), true},
    };
}

}  // namespace zk
