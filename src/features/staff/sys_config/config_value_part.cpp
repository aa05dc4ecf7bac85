/*
 * Keeps one item's edited value beside what the server holds, and derives the value to send, the
 * changes and the check results from the two. A detail comes in through apply(), which replaces
 * the edits, or through rebase(), which swaps the baseline beneath them. Whether m_doc exists
 * steers the rest: with a document the value is rendered from the tree, without one it is
 * valueText or, for a secret item, secret.
 */
#include "features/staff/sys_config/config_value_part.h"

namespace zk {

void ConfigValuePart::apply(const SysConfigDetail& detail) {
    m_detail = detail;
    ++m_generation;
    m_doc.reset();
    m_orig.reset();
    if (detail.item.format == ConfigFormat::json && !detail.value.trimmed().isEmpty()) {
        m_doc = parseJsonDocument(detail.value, detail.secretPaths(), nullptr);
        if (m_doc) m_orig = m_doc->clone();
    }
    valueText = detail.value;
    secret = detail.value;
}

// valueText is left alone here: a scalar edit survives because changes() compares it with the new
// m_detail from now on.
void ConfigValuePart::rebase(const SysConfigDetail& fresh) {
    const bool hadDoc = m_doc != nullptr;
    const bool secretKept = isKeepMarker(secret);
    m_detail = fresh;
    ++m_rebases;
    m_orig.reset();
    if (hadDoc) {
        if (auto base = parseJsonDocument(fresh.value, fresh.secretPaths(), nullptr)) {
            // Secrets still kept take the server's new markers, so they stay unchanged against it.
            for (const QString& path : fresh.secretPaths()) {
                JNode* mine = m_doc->at(path);
                const JNode* theirs = base->at(path);
                if (!mine || !theirs) continue;
                mine->secret = true;
                if (mine->kept() && theirs->kept()) mine->text = theirs->text;
            }
            m_orig = std::move(base);
        } else {
            // The server now holds something that is no document: everything edited is a change.
            m_orig = std::make_unique<JNode>(JKind::string, fresh.value);
        }
    }
    // Only a secret that still was a keep marker follows the server; any other content stays as
    // the edit.
    if (secretKept) secret = fresh.value;
}

// A json item holding "{a" gets no document from apply(), so it answers text and scalarError()
// then runs the JSON check on it.
ConfigFormat ConfigValuePart::format() const {
    if (m_doc) return ConfigFormat::json;
    if (!m_detail) return ConfigFormat::text;
    return m_detail->item.format == ConfigFormat::json ? ConfigFormat::text : m_detail->item.format;
}

QString ConfigValuePart::value() const {
    switch (format()) {
    case ConfigFormat::json: return m_doc->render();
    case ConfigFormat::secret: return secret;
    default: return valueText;
    }
}

// Without both trees the whole value counts as one change with an empty path: an int item edited
// from 5 to 6 gives a single modified entry. This also covers a json item that was blank when
// loaded and got its document through replaceDoc(), since m_orig is null then.
QList<JsonChange> ConfigValuePart::changes() const {
    if (m_doc && m_orig) return diffJson(*m_orig, *m_doc);
    if (!m_detail || value() == m_detail->value) return {};
    return {JsonChange{QString(), ChangeKind::modified}};
}

std::optional<JsonError> ConfigValuePart::textJsonError() const {
    if (!m_detail || m_detail->item.format != ConfigFormat::json || m_doc || valueText.trimmed().isEmpty()) {
        return std::nullopt;
    }
    JsonError error;
    if (parseJsonDocument(valueText, {}, &error)) return std::nullopt;
    return error;
}

QString ConfigValuePart::scalarError() const {
    const QString t = valueText.trimmed();
    switch (format()) {
    case ConfigFormat::int_: return isValidConfigInt(t) ? QString() : QStringLiteral("sys_config_bad_int");
    case ConfigFormat::float_: return isValidConfigFloat(t) ? QString() : QStringLiteral("sys_config_bad_float");
    case ConfigFormat::date: return isValidConfigDate(t) ? QString() : QStringLiteral("sys_config_bad_date");
    case ConfigFormat::time: return isValidConfigTime(t) ? QString() : QStringLiteral("sys_config_bad_time");
    case ConfigFormat::text: return textJsonError() ? QStringLiteral("sys_config_bad_json") : QString();
    default: return {};
    }
}

ConfigSecretState ConfigValuePart::secretState() const {
    return configSecretState(secret, m_detail ? m_detail->value : QString());
}

void ConfigValuePart::secretTyped(const QString& text) {
    secret = text.isEmpty() && m_detail ? m_detail->value : text;
}

void ConfigValuePart::secretRestore() {
    if (m_detail) secret = m_detail->value;
}

// Unlike empty input to secretTyped(), which brings the stored value back, this leaves the secret
// really empty.
void ConfigValuePart::secretClear() { secret.clear(); }

}  // namespace zk
