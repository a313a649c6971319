#ifndef ZELVO_VIEW_HASHER_H_
#define ZELVO_VIEW_HASHER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "view/color.h"

namespace zelvo::view {

// 64-bit FNV-1a, fed value by value: the one hash of the code base, for keys
// that only need to differ between the things one process compares (tree
// identities, looks, kept pictures). Not for anything an adversary chooses.
// Numbers are fed as their eight bytes, lowest first, whatever the machine.
class Hasher {
 public:
  Hasher() = default;
  // Goes on from a value an earlier hasher gave: Hasher::From(a.value()).Int(x)
  // equals a.Int(x).
  static Hasher From(std::uint64_t value) {
    Hasher h;
    h.value_ = value;
    return h;
  }

  Hasher& Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) Byte(bytes[i]);
    return *this;
  }
  Hasher& Int(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(v >> (i * 8)));
    return *this;
  }
  Hasher& Double(double d) { return Int(std::bit_cast<std::uint64_t>(d)); }
  // The length first, so that "ab" + "c" and "a" + "bc" differ.
  Hasher& String(std::string_view s) {
    Int(s.size());
    return Bytes(s.data(), s.size());
  }
  Hasher& Color(const view::Color& c) {
    return Double(c.red).Double(c.green).Double(c.blue).Double(c.alpha);
  }
  Hasher& Fill(const view::Fill& f) {
    if (const view::Color* c = f.color()) return Int(1).Color(*c);
    if (const LinearGradient* g = f.linear()) {
      Int(2);
      for (const view::Color& c : g->colors) Color(c);
      return Double(g->start.x).Double(g->start.y).Double(g->end.x).Double(g->end.y);
    }
    const RadialGradient* g = f.radial();
    Int(3);
    for (const view::Color& c : g->colors) Color(c);
    return Double(g->center.x).Double(g->center.y).Double(g->start_radius).Double(g->end_radius);
  }

  std::uint64_t value() const { return value_; }

 private:
  void Byte(unsigned char b) {
    value_ ^= b;
    value_ *= 1099511628211ull;
  }

  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_HASHER_H_
