#include "platform/qt/qt_display_failure_guard.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zelvo {
namespace {

struct Held {
  QtMsgType type;
  QByteArray category;
  QString text;
};

std::string* g_line = nullptr;
int g_status = 1;
std::vector<Held>* g_held = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", g_line->c_str());
    std::fflush(stderr);
    std::_Exit(g_status);
  }
  g_held->push_back(
      Held{type, QByteArray(context.category != nullptr ? context.category : ""), text});
}

}  // namespace

QtDisplayFailureGuard::QtDisplayFailureGuard(std::string line, int status) {
  g_line = new std::string(std::move(line));
  g_status = status;
  g_held = new std::vector<Held>();
  previous_ = qInstallMessageHandler(HoldMessage);
}

QtDisplayFailureGuard::~QtDisplayFailureGuard() {
  qInstallMessageHandler(previous_);
  for (const Held& held : *g_held) {
    const QByteArray category = held.category;
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     category.isEmpty() ? "default" : category.constData());
    qt_message_output(held.type, context, held.text);
  }
  delete g_held;
  g_held = nullptr;
  delete g_line;
  g_line = nullptr;
}

}  // namespace zelvo
