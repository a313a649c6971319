#ifndef ZELVO_PLATFORM_QT_APP_MENU_TRANSLATOR_H_
#define ZELVO_PLATFORM_QT_APP_MENU_TRANSLATOR_H_

#include <QString>
#include <QTranslator>

namespace zelvo {

// On macOS Qt's Cocoa menu puts the About and Quit items (by their menu roles)
// into the native application menu and titles them itself: it asks the
// application's translators for "About %1" and "Quit %1" in the context
// "MAC_APPLICATION_MENU" and puts the application's name for %1, each time
// the item is synced. Installed on the application, this answers those two
// with the titles the installer's menu was given, so the merged items read as
// the menu's language; every other text is left to Qt.
class AppMenuTranslator final : public QTranslator {
 public:
  static constexpr char kContext[] = "MAC_APPLICATION_MENU";
  static constexpr char kAbout[] = "About %1";
  static constexpr char kQuit[] = "Quit %1";

  // `app_name` is the name Qt puts for %1 (the bundle's name).
  explicit AppMenuTranslator(QString app_name);

  // The titles of the menu's About and Quit items; empty for none.
  void SetTitles(const QString& about, const QString& quit);

  QString translate(const char* context, const char* source_text, const char* disambiguation,
                    int n) const override;
  bool isEmpty() const override { return false; }

 private:
  // `title` as a text whose %1 is the application's name.
  QString Template(const QString& title) const;

  const QString app_name_;
  QString about_;
  QString quit_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_APP_MENU_TRANSLATOR_H_
