/*
 * Builds the package, unpublish and notes forms of an app release. ReleaseTargetFrame keeps
 * platform, channel and architecture for the first two and rebuilds the inputs on each choice; the
 * free text fields are read only in collect(). There the texts go through the release checks,
 * errors are shown, and data comes back only when the check gives it. The notes form keeps its
 * language the same way and remembers it in the box once the notes pass.
 */
#include "features/flow/forms/ui/app_release_forms_ui.h"

#include "core/json.h"
#include "core/kv_box.h"
#include "core/translator.h"
#include "features/flow/forms/app_release_forms.h"
#include "features/flow/forms/flow_form_values.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_text_field.h"

namespace zk {

namespace app_release_ui_detail {

// Shared by the three pickers. The prefix keeps their object keys apart, so two pickers in one
// form need different prefixes.
AppSelectField<QString>* choice(const QString& labelKey, AppSelectOptions<QString> options, const QString& errorText,
                                const QString& prefix, std::function<void(const QString&)> onChanged, const QString& value) {
    AppSelectFieldArgs<QString> a;
    a.options = std::move(options);
    // An empty value is left unset, so the picker starts with nothing chosen instead of looking
    // for an option "".
    if (!value.isEmpty()) a.value = value;
    a.onChanged = std::move(onChanged);
    // Read from a.onChanged, as the parameter was moved from on the line above. Callers pass no
    // callback to get a disabled picker.
    a.enabled = bool(a.onChanged);
    a.label = zk::tr(labelKey);
    a.keyPrefix = prefix;
    a.errorKey = prefix + QStringLiteral("error");
    if (!errorText.isEmpty()) a.errorText = errorText;
    return new AppSelectField<QString>(std::move(a));
}

// Copies the texts unchanged into the hash that showErrors takes; it looks nothing up.
QHash<QString, QString> translated(const QMap<QString, QString>& keys) {
    QHash<QString, QString> out;
    for (auto it = keys.begin(); it != keys.end(); ++it) out.insert(it.key(), it.value());
    return out;
}

}  // namespace app_release_ui_detail

AppSelectField<QString>* releasePlatformField(const QString& errorText, const QString& prefix,
                                              std::function<void(const QString&)> onChanged, const QString& value) {
    AppSelectOptions<QString> options;
    for (const ReleasePlatform& p : releasePlatforms()) options.push_back({p.value, p.label});
    return app_release_ui_detail::choice(QStringLiteral("flow_rel_platform"), std::move(options), errorText, prefix,
                                         std::move(onChanged), value);
}

// Takes no error text, unlike its neighbours: the frame falls back to "stable" for an unknown
// channel, so there is always one chosen.
AppSelectField<QString>* releaseChannelField(const QString& prefix, std::function<void(const QString&)> onChanged,
                                             const QString& value) {
    AppSelectOptions<QString> options;
    for (const QString& c : releaseChannels()) options.push_back({c, c});
    return app_release_ui_detail::choice(QStringLiteral("flow_rel_channel"), std::move(options), QString(), prefix,
                                         std::move(onChanged), value);
}

AppSelectField<QString>* releaseArchField(const QString& errorText, const QString& prefix,
                                          std::function<void(const QString&)> onChanged, const QString& value) {
    AppSelectOptions<QString> options;
    // The choices are the windows ones whatever the platform; targetInputs() decides whether the
    // field appears at all.
    for (const QString& a : releaseArchesOf(QStringLiteral("windows"))) options.push_back({a, a});
    return app_release_ui_detail::choice(QStringLiteral("flow_rel_arch"), std::move(options), errorText, prefix,
                                         std::move(onChanged), value);
}

// Takes the starting target from saved data, replacing what the pickers do not offer. It does not
// call rebuild(): the derived buildInputs() cannot be reached from a base constructor, so each
// derived constructor calls it.
ReleaseTargetFrame::ReleaseTargetFrame(const QString& key, const Json& initial, bool busy, QString prefix, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent), m_prefix(std::move(prefix)) {
    // The parameter hides the method of the same name, hence this->.
    const Json& data = this->initial();
    const QString platform = flowText(data, "platform");
    // An unknown platform becomes "no choice", not a default, so staff must pick one.
    m_platform = releasePlatformOk(platform) ? platform : QString();
    const QString channel = flowText(data, "channel");
    m_channel = releaseChannels().contains(channel) ? channel : QStringLiteral("stable");
    // Comes after m_platform, which it depends on.
    m_arch = releaseArchFor(m_platform, flowText(data, "arch"));
}

void ReleaseTargetFrame::choosePlatform(const QString& platform) {
    m_platform = platform;
    // The old architecture is fitted to the new platform before the rebuild, so the inputs are
    // never drawn with a pair that does not belong together.
    m_arch = releaseArchFor(platform, m_arch);
    rebuild();
}

void ReleaseTargetFrame::chooseChannel(const QString& channel) {
    m_channel = channel;
    rebuild();
}

void ReleaseTargetFrame::chooseArch(const QString& arch) {
    m_arch = arch;
    rebuild();
}

QList<QWidget*> ReleaseTargetFrame::targetInputs() {
    const bool idle = !busy();
    QList<QWidget*> out;
    // While busy each picker gets a null callback, which choice() turns into a disabled field.
    out << releasePlatformField(errorOf(QStringLiteral("platform")), m_prefix + QStringLiteral("platform_"),
                                idle ? std::function<void(const QString&)>([this](const QString& v) { choosePlatform(v); }) : nullptr,
                                m_platform);
    out << releaseChannelField(m_prefix + QStringLiteral("channel_"),
                               idle ? std::function<void(const QString&)>([this](const QString& v) { chooseChannel(v); }) : nullptr,
                               m_channel);
    // Asked again on every rebuild, so the field comes and goes with the platform.
    if (releaseArchChoosable(m_platform))
        out << releaseArchField(errorOf(QStringLiteral("arch")), m_prefix + QStringLiteral("arch_"),
                                idle ? std::function<void(const QString&)>([this](const QString& v) { chooseArch(v); }) : nullptr,
                                m_arch);
    return out;
}

ReleasePackageForm::ReleasePackageForm(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : ReleaseTargetFrame(key, initial, busy, QStringLiteral("rel_"), parent) {
    // Only data without the key gets "0"; a saved value, even an empty one, is left alone. The
    // text is set before rebuild() creates the field that shows it.
    if (!this->initial().contains("min_build")) input(QStringLiteral("min_build")).controller().setText(QStringLiteral("0"));
    rebuild();
}

QList<QWidget*> ReleasePackageForm::buildInputs() {
    QList<QWidget*> out = targetInputs();
    out << textField({.key = "version", .valueKey = "rel_version", .labelKey = "flow_rel_version", .maxLength = 32})
        << textField({.key = "build", .valueKey = "rel_build", .labelKey = "flow_rel_build", .keys = FlowKeys::digits});
    // The limit counts UTF-8 bytes, not characters: a name of 100 three-byte characters makes 300
    // bytes and is over 256.
    AppTextField* file =
        textField({.key = "file", .valueKey = "rel_file", .labelKey = "flow_rel_file", .maxLength = 256, .unit = TextUnit::utf8Bytes});
    out << file;
    out << textField({.key = "sha256", .valueKey = "rel_sha256", .labelKey = "flow_rel_sha256", .maxLength = 64})
        << textField({.key = "size", .valueKey = "rel_size", .labelKey = "flow_rel_size", .keys = FlowKeys::digits})
        << textField({.key = "min_build", .valueKey = "rel_min_build", .labelKey = "flow_rel_min_build", .keys = FlowKeys::digits});
    return out;
}

std::optional<Json> ReleasePackageForm::collect() {
    const auto t = [this](const char* k) { return input(QString::fromLatin1(k)).controller().value(); };
    // The values are matched by position. Neighbours such as file and sha256 have the same type,
    // so swapping them would still compile.
    const FormCheck r = collectReleasePackage(
        {platform(), channel(), arch(), t("version"), t("build"), t("file"), t("sha256"), t("size"), t("min_build")});
    // Shown on success too, with an empty map.
    showErrors(app_release_ui_detail::translated(r.errors));
    return r.data;
}

UnpublishTargetForm::UnpublishTargetForm(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : ReleaseTargetFrame(key, initial, busy, QStringLiteral("unp_"), parent) {
    rebuild();
}

QList<QWidget*> UnpublishTargetForm::buildInputs() {
    QList<QWidget*> out = targetInputs();
    out << textField({.key = "build", .valueKey = "unp_build", .labelKey = "flow_unp_build", .keys = FlowKeys::digits})
        << textField({.key = "reason", .valueKey = "unp_reason", .labelKey = "flow_unp_reason", .maxLength = 200,
                      .minLines = 2, .maxLines = 4});
    return out;
}

std::optional<Json> UnpublishTargetForm::collect() {
    // Build and reason are trimmed before the check, so a reason of blanks arrives as an empty
    // one.
    const FormCheck r = collectUnpublishTarget(
        {platform(), channel(), arch(), trimmedText(QStringLiteral("build")), trimmedText(QStringLiteral("reason"))});
    showErrors(app_release_ui_detail::translated(r.errors));
    return r.data;
}

// The starting language comes from the first source that has one: the saved data, then the
// language last remembered under this account's key, then the present app language.
ReleaseNotesForm::ReleaseNotesForm(const QString& key, const Json& initial, bool busy, KvBox* box, QString accountSn,
                                   QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent), m_box(box), m_langKey(releaseNotesLangKey(accountSn)) {
    const Json& lang = this->initial().value("lang", Json());
    if (lang.is_string() && !lang.get<std::string>().empty()) {
        m_lang = toQString(lang.get<std::string>());
    } else if (m_box && !m_langKey.isEmpty() && !m_box->text(m_langKey).isEmpty()) {
        m_lang = m_box->text(m_langKey);
    } else {
        m_lang = presentLanguageCode();
    }
    rebuild();
}

void ReleaseNotesForm::setLang(const QString& lang) {
    // Choosing the same language again stops here and spares a rebuild.
    if (lang.isEmpty() || lang == m_lang) return;
    m_lang = lang;
    rebuild();
}

QList<QWidget*> ReleaseNotesForm::buildInputs() {
    AppLangFieldArgs a;
    a.value = m_lang;
    a.label = zk::tr(QStringLiteral("flow_rel_notes_lang"));
    // Without a callback no choice can reach setLang() while the form is busy.
    if (!busy()) a.onChanged = [this](const QString& code) { setLang(code); };
    auto* lang = new AppLangField(std::move(a));
    lang->setObjectName(QStringLiteral("rel_notes_lang"));
    lang->setEnabled(!busy());
    return {lang, textField({.key = "notes", .valueKey = "rel_notes", .labelKey = "flow_rel_notes", .maxLength = 2000,
                             .minLines = 4, .maxLines = 10})};
}

std::optional<Json> ReleaseNotesForm::collect() {
    const QString notes = trimmedText(QStringLiteral("notes"));
    // Gives a translation key, empty when the notes pass; it is translated just before it is
    // shown.
    const QString error = releaseNotesError(notes);
    QHash<QString, QString> errors;
    if (!error.isEmpty()) errors.insert(QStringLiteral("notes"), zk::tr(error));
    showErrors(errors);
    if (!error.isEmpty() || m_lang.isEmpty()) return std::nullopt;
    // Reached only after the notes have passed, so a refused attempt does not change the language
    // the next form starts with.
    if (m_box && !m_langKey.isEmpty()) m_box->put(m_langKey, m_lang.toStdString());
    return Json{{"notes", notes.toStdString()}, {"lang", m_lang.toStdString()}};
}

}  // namespace zk
