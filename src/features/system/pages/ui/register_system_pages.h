// The system pages' routes ("/main/system", "/languages", "/themes",
// "/text_scale", "/content_width", "/feedback") and the language picker the
// kit's language fields open.
#pragma once

#include "features/system/pages/languages_controller.h"
#include "widgets/fiat_picker.h"

namespace zk {

class AppRepository;
class ContentWidthService;
class ErrorReportService;
class FileService;
class Locales;
class Registry;
class ShellSlot;
class RootNavigator;
class TextScaleService;
class Themes;
class UpdateService;
class WebPageHost;
struct SystemPageParts;

// What the pages are built over; every one outlives the pages. A page whose
// service is missing is not set (its route shows the fallback page).
struct SystemPagesDeps {
    Locales* locales = nullptr;              // the languages page
    Themes* themes = nullptr;                // the themes page; the system page's icons follow the skin
    TextScaleService* textScale = nullptr;   // the text size page
    ContentWidthService* contentWidth = nullptr;  // the content width page
    ErrorReportService* reports = nullptr;   // the error-report switch and the log rows
    UpdateService* updates = nullptr;        // the installed version (system page, feedback)
    AppRepository* app = nullptr;            // posts the feedback
    FileService* files = nullptr;            // uploads the feedback's pictures
    WebPageHost* web = nullptr;              // shows the public documents
    const ShellSlot* shell = nullptr;        // the "/main" shell the system page's bar goes to
};

// parts: what other areas put into the system page (the app's bag).
void registerSystemPages(SystemPageParts& parts, SystemPagesDeps deps);

// The language pick page as the kit's fields open it: each pick registers its
// controller in reg under a free "lang-pick" tag, released with the page, and
// answers the tapped code (none when left).
class LanguagePickService : public LanguagePicker {
public:
    LanguagePickService(Locales& locales, RootNavigator& nav, Registry& reg);
    QCoro::Task<std::optional<QString>> pickLanguage(QString value, std::optional<QStringList> only,
                                                     QString title) override;

private:
    Locales& m_locales;
    RootNavigator& m_nav;
    Registry& m_reg;
};

}  // namespace zk
