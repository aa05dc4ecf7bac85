// Saving a post's evidence bundle for the record. The file carries reporters'
// serial numbers and moderation logs, so only its owner may read it (0600); it
// is written under a temporary name and moved into place, never over an
// existing file (" (n)" is added instead).
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

// The folder exports go to: the downloads folder, else the documents folder.
QString adminUgcEvidenceDir();

// Writes the export of data (fetched at fetchedMs, named by that local time) under dir and
// gives the saved path. buffer receives the bytes written and is zero-filled afterwards,
// whether the write succeeded or not. Throws FileSystemError.
QCoro::Task<QString> adminUgcSaveEvidence(QString dir, QString postId, qint64 fetchedMs, Json data, QString tz,
                                          std::shared_ptr<QByteArray> buffer);

}  // namespace zk
