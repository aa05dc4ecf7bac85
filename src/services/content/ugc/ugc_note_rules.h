// The rules of notes (a reader's added context on a target, with an optional
// source): what the note sheet accepts and what a note card shows of its source.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// What the note sheet gives: both trimmed; attrs carries "source_url" only when there is one.
struct UgcNoteInput {
    QString text;
    QString sourceUrl;
    QMap<QString, QString> attrs() const;
};

// The note field's limit: the caps' text maximum, 500 when that is below 1.
int ugcNoteMaxLength(int textMax);
// Submit is enabled for a text that is not blank and a source that is empty or starts with "https://".
bool ugcNoteOk(const QString& text, const QString& source);
// The trimmed input, or none when it is not acceptable.
std::optional<UgcNoteInput> ugcNoteInput(const QString& text, const QString& source);
// The host a card shows for a note's "source_url": only an https address with a host; none otherwise.
std::optional<QString> ugcNoteSourceHost(const QString& url);

}  // namespace zk
