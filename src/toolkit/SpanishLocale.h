#pragma once

class QCoreApplication;

// The program speaks Spanish whatever the system's language: month and day names, dates and numbers
// in every widget (the calendar among them), and the texts of Qt's own dialogs and menus.
namespace SpanishLocale {

// Sets the default locale to Spanish (Spain) and installs Qt's own Spanish texts when the system
// has them (Debian's qt6-translations-l10n). Call once, after the application object exists and
// before any window is made. True when Qt's texts were found.
bool apply(QCoreApplication &app);

} // namespace SpanishLocale
