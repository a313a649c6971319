#include "platform/qt/qt_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <string>

namespace zelvo {
namespace {

// The locale is read once per process, so each case runs this binary afresh.
std::string LanguagesUnder(const QProcessEnvironment& env) {
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--print-preferred-languages"});
  if (!child.waitForFinished(60000)) return "<hung>";
  return QString::fromUtf8(child.readAllStandardOutput())
      .trimmed()
      .replace('\n', ' ')
      .toStdString();
}

struct LocaleCase {
  const char* language;  // LANGUAGE, or null to leave it unset
  const char* lang;
  const char* expected_first;
};

TEST(QtEnvironmentTest, PreferredLanguagesFollowLanguageAndLang) {
  const LocaleCase cases[] = {
      {nullptr, "zh_CN.UTF-8", "zh-CN"},
      {nullptr, "en_GB.UTF-8", "en-GB"},
      {"zh_TW:en", "en_US.UTF-8", "zh-TW"},
      {nullptr, "C.UTF-8", ""},  // the C locale names no language
  };
  for (const auto& c : cases) {
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANG", c.lang);
    if (c.language != nullptr) env.insert("LANGUAGE", c.language);
    const std::string languages = LanguagesUnder(env);
    EXPECT_EQ(languages.substr(0, languages.find(' ')), c.expected_first) << c.lang;
    EXPECT_EQ(languages.find('_'), std::string::npos) << languages;
  }
}

TEST(QtEnvironmentTest, HomeIsTheHomeVariable) {
  const QByteArray saved = qgetenv("HOME");
  qputenv("HOME", "/home/someone/");
  EXPECT_EQ(QtEnvironment().HomeDirectory(), "/home/someone");
  qputenv("HOME", saved);
}

}  // namespace
}  // namespace zelvo
