// The sensitive words tab: a search submitted with Enter, an add button, one
// row per entry with its level, language and remark and a switch; and the
// sheet that adds a word or changes an entry's level.
#pragma once

#include "models/staff/admin/admin_words.h"

#include <QWidget>

#include <optional>

namespace zk {

class AdminWordsController;
class AppFormSheet;

class AdminWordsTab : public QWidget {
    Q_OBJECT
public:
    explicit AdminWordsTab(AdminWordsController& controller, QWidget* parent = nullptr);
};

// Closes with an AdminWordEdit (the trimmed word and its level); "save" stays
// off while the word is blank. An entry's word cannot be changed.
AppFormSheet* makeAdminWordSheet(const std::optional<SensitiveWord>& entry);

}  // namespace zk
