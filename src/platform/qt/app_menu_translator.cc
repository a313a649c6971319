#include "platform/qt/app_menu_translator.h"

#include <cstring>
#include <utility>

namespace zelvo {

AppMenuTranslator::AppMenuTranslator(QString app_name) : app_name_(std::move(app_name)) {}

void AppMenuTranslator::SetTitles(const QString& about, const QString& quit) {
  about_ = about;
  quit_ = quit;
}

QString AppMenuTranslator::Template(const QString& title) const {
  // The name becomes %1 again; a title without it (or with a '%' of its own,
  // which QString::arg would read) is not answered: Qt's own text stays.
  const qsizetype at = app_name_.isEmpty() ? -1 : title.indexOf(app_name_);
  if (at < 0 || title.contains(QLatin1Char('%'))) return QString();
  QString text = title;
  text.replace(at, app_name_.size(), QStringLiteral("%1"));
  return text;
}

QString AppMenuTranslator::translate(const char* context, const char* source_text,
                                     const char* /*disambiguation*/, int /*n*/) const {
  if (context == nullptr || source_text == nullptr || std::strcmp(context, kContext) != 0) {
    return QString();
  }
  if (std::strcmp(source_text, kAbout) == 0 && !about_.isEmpty()) return Template(about_);
  if (std::strcmp(source_text, kQuit) == 0 && !quit_.isEmpty()) return Template(quit_);
  return QString();
}

}  // namespace zelvo
