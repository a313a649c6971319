#include "platform/qt/qt_environment.h"

#include <QLocale>
#include <QString>

#include "platform/home_directory.h"

namespace zelvo {

std::vector<std::string> QtEnvironment::PreferredLanguages() const {
  std::vector<std::string> languages;
  for (QString language : QLocale::system().uiLanguages()) {
    language.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (language.isEmpty() || language == QLatin1String("C") ||
        language == QLatin1String("POSIX")) {
      continue;
    }
    languages.push_back(language.toStdString());
  }
  return languages;
}

std::string QtEnvironment::HomeDirectory() const { return zelvo::HomeDirectory(); }

}  // namespace zelvo
