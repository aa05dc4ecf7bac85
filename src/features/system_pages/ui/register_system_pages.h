// The system pages' routes ("/main/system", "/languages", "/themes",
// "/text_scale", "/content_width", "/feedback") and the language picker the
// kit's language fields open.
#pragma once

#include "features/system_pages/languages_controller.h"
#include "widgets/fiat_picker.h"

namespace zk {

void registerSystemPages();

// The language pick page: registers its controller under a free "lang-pick"
// tag and answers the tapped code (none when left).
QCoro::Task<std::optional<QString>> pickLanguage(LangPickArgs args);

class LanguagePickService : public LanguagePicker {
public:
    QCoro::Task<std::optional<QString>> pickLanguage(QString value, std::optional<QStringList> only,
                                                     QString title) override;
};

}  // namespace zk
