// The Qt tests' entry: one QApplication for the whole run (offscreen unless
// QT_QPA_PLATFORM says otherwise), then every test.
//
// Tests that must see a fresh process (the locale is read once per process) run
// this binary again with a helper mode as the first argument:
//   --print-preferred-languages   prints QtEnvironment's languages, one a line.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "platform/qt/qt_environment.h"

int main(int argc, char** argv) {
  // Test discovery runs the binary outside ctest's environment: offscreen there too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 1 && std::strcmp(argv[1], "--print-preferred-languages") == 0) {
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    for (const auto& language : zelvo::QtEnvironment().PreferredLanguages()) {
      std::printf("%s\n", language.c_str());
    }
    return 0;
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
