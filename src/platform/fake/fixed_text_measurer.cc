#include "platform/fake/fixed_text_measurer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelvo {
namespace {

// Splits UTF-8 into code points, each kept as its bytes.
std::vector<std::string> CodePoints(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    out.emplace_back(text.substr(i, len));
    i += len;
  }
  return out;
}

bool IsWide(const std::string& cp) { return cp.size() >= 3; }  // CJK and other 3-byte scripts

}  // namespace

view::TextMetrics FixedTextMeasurer::Measure(std::string_view text, const view::Font& font,
                                             double max_width) const {
  ++calls_;
  const double glyph = font.size * 0.5 + font.kerning;
  view::TextMetrics m;
  m.line_height = font.size * 1.2;
  m.ascent = font.size * 0.9;

  auto width_of = [&](size_t glyphs) { return glyph * static_cast<double>(glyphs); };
  auto fits = [&](size_t glyphs) { return width_of(glyphs) <= max_width + 1e-9; };

  // Paragraphs split at "\n"; each is broken into words (a CJK character is a
  // word of its own and needs no space after it).
  std::vector<std::string> cps = CodePoints(text);
  std::vector<std::vector<std::string>> line_cps(1);
  std::vector<std::string> word;
  bool word_glued = false;  // the word follows its predecessor without a space

  auto flush_word = [&]() {
    if (word.empty()) return;
    std::vector<std::string>& line = line_cps.back();
    size_t needed = line.size() + (line.empty() || word_glued ? 0 : 1) + word.size();
    if (!line.empty() && !fits(needed)) line_cps.emplace_back();
    std::vector<std::string>* current = &line_cps.back();
    if (!current->empty() && !word_glued) current->push_back(" ");
    for (const std::string& cp : word) {
      if (!current->empty() && !fits(current->size() + 1)) {
        line_cps.emplace_back();
        current = &line_cps.back();
      }
      current->push_back(cp);
    }
    word.clear();
  };

  bool space_before = false;
  for (const std::string& cp : cps) {
    if (cp == "\n") {
      flush_word();
      line_cps.emplace_back();
      space_before = false;
    } else if (cp == " ") {
      flush_word();
      space_before = true;
    } else if (IsWide(cp)) {
      flush_word();
      word.push_back(cp);
      word_glued = !space_before;
      flush_word();
      space_before = false;
    } else {
      if (word.empty()) word_glued = !space_before;
      word.push_back(cp);
      space_before = false;
    }
  }
  flush_word();

  for (const auto& line : line_cps) {
    view::TextLine out;
    for (const std::string& cp : line) out.text += cp;
    out.width = width_of(line.size());
    m.width = std::max(m.width, out.width);
    m.lines.push_back(std::move(out));
  }
  m.height = m.line_height * static_cast<double>(m.lines.size());
  return m;
}

}  // namespace zelvo
