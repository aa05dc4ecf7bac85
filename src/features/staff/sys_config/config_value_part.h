// The value section of the configuration editor: the loaded detail, the
// document of a json item (and its baseline) or the text of any other format,
// the secret of a secret item, the checks and the changes against what the
// server holds.
#pragma once

#include "core/json_doc/json_doc.h"
#include "features/staff/sys_config/sys_config_rules.h"
#include "models/staff/admin/sys_config_records.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class ConfigValuePart {
public:
    // Takes a detail in: a json value that parses becomes the document (its
    // secrets flagged) with a copy as the baseline; anything else is text.
    void apply(const SysConfigDetail& detail);
    // After a refusal for an outdated version: the server's detail becomes the
    // baseline, version and secret list; what was edited stays current.
    void rebase(const SysConfigDetail& fresh);

    const std::optional<SysConfigDetail>& detail() const { return m_detail; }
    JNode* doc() const { return m_doc.get(); }
    const JNode* baseline() const { return m_orig.get(); }
    // The tree editor's own document after raw text that parses.
    void replaceDoc(std::unique_ptr<JNode> doc) { m_doc = std::move(doc); }
    bool readOnly() const { return m_detail && m_detail->item.readonly; }
    // Moves with every detail taken in by apply.
    quint64 generation() const { return m_generation; }
    // Moves with every rebase: the baseline (and its secrets' markers) changed under the same document.
    quint64 rebases() const { return m_rebases; }

    // json only with a document; text for a json item that is not one.
    ConfigFormat format() const;

    QString valueText;  // the text of every format but json and secret
    QString secret;     // the secret item's value: its marker, new text or empty

    // What a save sends.
    QString value() const;
    QList<JsonChange> changes() const;
    // The message key of a failed check; empty when the value passes.
    QString scalarError() const;
    // A json item edited as text only takes text that parses, or blank text.
    std::optional<JsonError> textJsonError() const;
    ConfigSecretState secretState() const;

    // The secret item's input: typed text replaces, empty input goes back to the stored value.
    void secretTyped(const QString& text);
    void secretRestore();
    void secretClear();

private:
    std::optional<SysConfigDetail> m_detail;
    std::unique_ptr<JNode> m_doc;
    std::unique_ptr<JNode> m_orig;
    quint64 m_generation = 0;
    quint64 m_rebases = 0;
};

}  // namespace zk
