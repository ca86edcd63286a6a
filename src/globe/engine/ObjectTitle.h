#pragma once
// The title of a map object, in one word. Most titles of a large layer are never shown, so a title read from a
// layer file stays where it was read (a short string, its length byte in front, in memory that outlives the
// object: the file's bytes or a copy in the object's arena) until it is first asked for; only then, or when
// the title is set, does it become a string of its own on the heap.
#include <cstdint>
#include <string>
#include <string_view>

namespace skyloom {

class TObjectTitle {
 public:
  TObjectTitle() = default;
  ~TObjectTitle();
  TObjectTitle(const TObjectTitle&) = delete;
  TObjectTitle& operator=(const TObjectTitle&) = delete;

  const std::string& Get() const;
  // The same text without making a string of it (for walks over every object of a layer).
  std::string_view View() const;
  bool Empty() const;
  void Set(std::string_view text);
  void Set(std::string&& text);
  // Takes the short string at `lengthByte` (its length, then as many bytes) as the title without copying it;
  // the bytes must stay as they are as long as the title may be asked for.
  void Refer(const unsigned char* lengthByte);
  // Empty again; a string of its own keeps its buffer for the next title.
  void Clear();

 private:
  // The top bit marks a short string held elsewhere (user-space addresses never have it); without it the word
  // is the title's own string, or 0 for none.
  static constexpr std::uintptr_t kReferred = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 1);
  std::string& Own() const;
  mutable std::uintptr_t word_ = 0;
};

}  // namespace skyloom
